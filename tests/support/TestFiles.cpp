/*
 * Implements the shared test helpers: a temporary directory that removes itself, a guard that
 * makes TReplacementFile create named files for as long as the guard lives, a repeatable byte
 * pattern, and whole-file reading and writing. Read and write failures are reported through gtest
 * and do not throw.
 */
#include "support/TestFiles.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>

#include "platform/TReplacementFile.h"
#include "platform/TSha256.h"

namespace quarzel::test {

TTempDir::TTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quarzel-test-XXXXXX").string();
    // mkdtemp replaces the six X in place inside the buffer it is given, so the string's own data
    // is passed and the filled-in string then becomes the path.
    if (::mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot make a temporary directory";
    }
    FPath = pattern;
}

TTempDir::~TTempDir() {
    std::error_code ignored;
    // Owner read, write and search rights are put back on the top folder first, in case a test
    // took them away, so that remove_all can enter it. Errors are ignored, so the destructor never
    // throws.
    std::filesystem::permissions(FPath, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(FPath, ignored);
}

TNamedReplacements::TNamedReplacements() {
    TReplacementFile::SetUnnamedFiles(false);
}

TNamedReplacements::~TNamedReplacements() {
    TReplacementFile::SetUnnamedFiles(true);
}

TBytes Pattern(std::size_t Size, unsigned Seed) {
    TBytes bytes(Size);
    // The seed is mixed into the start state. Each step is a 32-bit linear congruential update
    // that wraps modulo 2^32. Each byte is bits 16 to 23 of the new state, because the cast keeps
    // only the low eight bits of state >> 16. The same Size and Seed always give the same bytes.
    std::uint32_t state = Seed * 2654435761u + 12345u;
    for (auto& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<unsigned char>(state >> 16);
    }
    return bytes;
}

void WriteFile(const std::string& Path, const TBytes& Bytes) {
    std::ofstream file(Path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(Bytes.data()),
               static_cast<std::streamsize>(Bytes.size()));
    // ASSERT_TRUE in a void helper returns from this helper only; the calling test goes on running
    // unless it checks for fatal failures.
    ASSERT_TRUE(file.good()) << "cannot write " << Path;
}

TBytes ReadFile(const std::string& Path) {
    std::ifstream file(Path, std::ios::binary);
    EXPECT_TRUE(file.good()) << "cannot read " << Path;
    TBytes bytes;
    char chunk[4096];
    // The condition also takes the last partial chunk. A short read sets failbit, so read() is
    // false, but gcount() still holds the bytes it got. A file that cannot be opened gives an
    // empty vector after the failed expectation.
    while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
        bytes.insert(bytes.end(), chunk, chunk + file.gcount());
    }
    return bytes;
}

std::string ReadText(const std::string& Path) {
    std::ifstream file(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteText(const std::string& Path, const std::string& Text) {
    WriteFile(Path, TBytes(Text.begin(), Text.end()));
}

std::string Sha256(const TBytes& Bytes) {
    TSha256 sha;
    sha.Update(Bytes.data(), Bytes.size());
    return sha.Final();
}

std::uint8_t Xor(const TBytes& Bytes) {
    std::uint8_t sum = 0;
    for (const auto byte : Bytes) {
        sum ^= byte;
    }
    return sum;
}

bool Exists(const std::string& Path) {
    return std::filesystem::exists(Path);
}

}  // namespace quarzel::test
