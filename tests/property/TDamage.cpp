/*
 * Draws one random damage to a set's files and carries it out on disk. Random picks a kind from
 * Kinds and a file, and draws the kind's details up front. Apply then only carries them out, and
 * Describe names them in a test message. Paths lists the files a damage touches, which is two for
 * a swap.
 */
#include "TDamage.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace quarzel::test {

namespace {

namespace fs = std::filesystem;

template <class T>
T Uniform(std::mt19937_64& Rng, T Low, T High) {
    return std::uniform_int_distribution<T>(Low, High)(Rng);
}

// Mostly a byte or three off, as a medium cut short; sometimes anywhere.
std::int64_t TruncatedLength(std::mt19937_64& Rng, std::int64_t Size) {
    // Half the draws cut 1 to 3 bytes off the end, clamped at 0; the rest pick any shorter length.
    // For example, a 10-byte file becomes 7 to 9 bytes, or 0 to 9.
    if (Uniform(Rng, 0, 1) == 0) {
        return std::max<std::int64_t>(0, Size - Uniform<std::int64_t>(Rng, 1, 3));
    }
    return Uniform<std::int64_t>(Rng, 0, Size - 1);
}

TBytes AddedBytes(std::mt19937_64& Rng, bool Zeros) {
    // 1 to 16 bytes, all zero unless Zeros is false; otherwise each byte is drawn on its own.
    TBytes bytes(Uniform<std::size_t>(Rng, 1, 16));
    if (!Zeros) {
        for (auto& byte : bytes) {
            byte = static_cast<unsigned char>(Uniform(Rng, 0, 255));
        }
    }
    return bytes;
}

// Up to three flips; half the time all in one bit column, where two of them cancel.
std::vector<std::pair<std::int64_t, int>> Flips(std::mt19937_64& Rng, std::int64_t Size) {
    std::vector<std::pair<std::int64_t, int>> flips;
    const int column = Uniform(Rng, 0, 7);
    // Two flips in the same bit column leave the XOR of the bytes unchanged, and two at the same
    // offset also leave the file unchanged.
    const bool oneColumn = Uniform(Rng, 0, 1) == 0;
    for (int i = Uniform(Rng, 1, 3); i > 0; --i) {
        flips.emplace_back(Uniform<std::int64_t>(Rng, 0, Size - 1),
                           oneColumn ? column : Uniform(Rng, 0, 7));
    }
    return flips;
}

void Replace(const std::string& Path, const std::function<void(const std::string&)>& Make) {
    // Removing first lets Make put a folder, pipe or link where a file stood.
    fs::remove(Path);
    Make(Path);
}

void FlipBits(const std::string& Path, const std::vector<std::pair<std::int64_t, int>>& Flips) {
    TBytes bytes = ReadFile(Path);
    for (const auto& [offset, bit] : Flips) {
        // Offsets are drawn below the size listed in Files, so the file must still have that size
        // when Apply runs.
        bytes[static_cast<std::size_t>(offset)] ^= static_cast<unsigned char>(1u << bit);
    }
    WriteFile(Path, bytes);
}

void Append(const std::string& Path, const TBytes& Bytes) {
    std::ofstream file(Path, std::ios::binary | std::ios::app);
    file.write(reinterpret_cast<const char*>(Bytes.data()),
               static_cast<std::streamsize>(Bytes.size()));
    // A failed write leaves the stream failed, so the check on flush covers the write as well.
    ASSERT_TRUE(file.flush()) << "cannot extend " << Path;
}

}  // namespace

TDamage TDamage::Random(std::mt19937_64& Rng, const std::vector<TSetFile>& Files, bool ZeroData,
                        const std::vector<TDamageKind>& Kinds) {
    TDamage damage;
    const int files = static_cast<int>(Files.size());
    // Swap needs a second file, so it is redrawn while there is only one; with one file, Kinds
    // must then hold some other kind.
    do {
        damage.FKind = Kinds[Uniform<std::size_t>(Rng, 0, Kinds.size() - 1)];
    } while (damage.FKind == TDamageKind::Swap && files < 2);
    const int part = Uniform(Rng, 0, files - 1);
    damage.FPath = Files[static_cast<std::size_t>(part)].Path;
    const std::int64_t size = Files[static_cast<std::size_t>(part)].Size;
    switch (damage.FKind) {
        case TDamageKind::Truncate:
            damage.FLength = TruncatedLength(Rng, size);
            break;
        case TDamageKind::Extend:
            // The added bytes are always zeros with ZeroData, and otherwise zeros half the time.
            damage.FAdded = AddedBytes(Rng, ZeroData || Uniform(Rng, 0, 1) == 0);
            break;
        case TDamageKind::FlipBits:
            damage.FFlips = Flips(Rng, size);
            break;
        case TDamageKind::Swap: {
            int other = part;
            // Redraws until a different file comes up; the loop above ensures there are at least
            // 2.
            while (other == part) {
                other = Uniform(Rng, 0, files - 1);
            }
            damage.FOtherPath = Files[static_cast<std::size_t>(other)].Path;
            break;
        }
        // None, Remove and the kinds that replace the file need nothing drawn.
        default:
            break;
    }
    return damage;
}

void TDamage::Apply() const {
    const std::string& path = FPath;
    switch (FKind) {
        case TDamageKind::None:
            break;
        case TDamageKind::Truncate:
            fs::resize_file(path, static_cast<std::uintmax_t>(FLength));
            break;
        case TDamageKind::Extend:
            Append(path, FAdded);
            break;
        case TDamageKind::FlipBits:
            FlipBits(path, FFlips);
            break;
        case TDamageKind::Swap: {
            // Three renames through a temporary name exchange the two files; that temporary name
            // must be free.
            const std::string swapping = path + ".swapping";
            fs::rename(path, swapping);
            fs::rename(FOtherPath, path);
            fs::rename(swapping, FOtherPath);
            break;
        }
        case TDamageKind::Remove:
            fs::remove(path);
            break;
        case TDamageKind::Empty:
            Replace(path, [](const std::string& P) { WriteFile(P, {}); });
            break;
        case TDamageKind::Directory:
            Replace(path, [](const std::string& P) { fs::create_directory(P); });
            break;
        case TDamageKind::Fifo:
            // On failure, the assertion returns only from this lambda.
            Replace(path, [](const std::string& P) { ASSERT_EQ(::mkfifo(P.c_str(), 0644), 0); });
            break;
        case TDamageKind::DevZeroLink:
            // Readers that follow the link find a character device, not a regular file.
            Replace(path, [](const std::string& P) { fs::create_symlink("/dev/zero", P); });
            break;
    }
}

// Both paths for a swap, since each file then holds the other's bytes.
std::vector<std::string> TDamage::Paths() const {
    if (FKind == TDamageKind::Swap) {
        return {FPath, FOtherPath};
    }
    return {FPath};
}

std::string TDamage::Describe() const {
    const std::string part = fs::path(FPath).filename();
    const std::string name = DamageName(FKind);
    switch (FKind) {
        case TDamageKind::None:
            return name;
        case TDamageKind::Truncate:
            return name + " " + part + " to " + std::to_string(FLength) + " bytes";
        case TDamageKind::Extend:
            return name + " " + part + " by " + std::to_string(FAdded.size()) + " bytes";
        case TDamageKind::FlipBits: {
            std::string text = name + " in " + part + ":";
            for (const auto& [offset, bit] : FFlips) {
                text += " bit " + std::to_string(bit) + " of byte " + std::to_string(offset);
            }
            return text;
        }
        case TDamageKind::Swap:
            return name + " " + part + " and " + fs::path(FOtherPath).filename().string();
        case TDamageKind::Remove:
            return name + " " + part;
        // Empty, Directory, Fifo and DevZeroLink read as the kind's name in place of the part.
        default:
            return name + " in place of " + part;
    }
}

const char* DamageName(TDamageKind Kind) {
    switch (Kind) {
        case TDamageKind::None:
            return "none";
        case TDamageKind::Truncate:
            return "truncate";
        case TDamageKind::Extend:
            return "extend";
        case TDamageKind::FlipBits:
            return "flip bits";
        case TDamageKind::Swap:
            return "swap";
        case TDamageKind::Remove:
            return "remove";
        case TDamageKind::Empty:
            return "empty file";
        case TDamageKind::Directory:
            return "folder";
        case TDamageKind::Fifo:
            return "named pipe";
        case TDamageKind::DevZeroLink:
            return "link to /dev/zero";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

}  // namespace quarzel::test
