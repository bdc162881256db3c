/*
 * Writes and reads a split set by its byte layout alone. WritePartSet cuts Data into SplitSize
 * pieces, puts the part count as one byte before part 0 and appends the XOR of all data to the
 * last part. ReadPartSet reverses this: it takes the count from part 0, reads that many numbered
 * parts through PartPath and strips both framing bytes.
 */
#include "PartSetFormat.h"

#include <sys/stat.h>

#include <algorithm>

#include "engine/FileSplitter.h"

namespace quarzel::test {

namespace {

// The bytes of a regular file (links followed), nothing for anything else.
std::optional<TBytes> RegularFile(const std::string& Path) {
    struct stat info {};
    if (::stat(Path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    return ReadFile(Path);
}

}  // namespace

std::string PartPath(const std::string& Dir, const std::string& BaseName, int No) {
    return Dir + "/" + BaseName + "." + TFileSplitter::GetNumString(No);
}

int WritePartSet(const std::string& Dir, const std::string& BaseName, const TBytes& Data,
                 std::int64_t SplitSize) {
    const auto size = static_cast<std::size_t>(SplitSize);
    // Rounds up: 10 bytes at SplitSize 4 give 3 parts holding 4, 4 and 2 data bytes. Empty data
    // still gets one part to carry both framing bytes, and SplitSize must be positive.
    const int count = Data.empty() ? 1 : static_cast<int>((Data.size() + size - 1) / size);
    for (int no = 0; no < count; ++no) {
        const std::size_t begin = static_cast<std::size_t>(no) * size;
        TBytes part(
            Data.begin() + static_cast<std::ptrdiff_t>(begin),
            Data.begin() + static_cast<std::ptrdiff_t>(std::min(begin + size, Data.size())));
        if (no == 0) {
            part.insert(part.begin(), static_cast<unsigned char>(count));
        }
        if (no == count - 1) {
            part.push_back(Xor(Data));
        }
        WriteFile(PartPath(Dir, BaseName, no), part);
    }
    return count;
}

std::optional<TSetContents> ReadPartSet(const std::string& Dir, const std::string& BaseName) {
    TSetContents contents;
    // Starts at 1 so that part 0 is read; its first byte then sets how many parts the loop reads.
    int count = 1;
    for (int no = 0; no < count; ++no) {
        const auto part = RegularFile(PartPath(Dir, BaseName, no));
        if (!part) {
            return std::nullopt;
        }
        auto begin = part->begin();
        auto end = part->end();
        if (no == 0) {
            if (begin == end || *begin == 0) {
                return std::nullopt;
            }
            count = *begin++;
        }
        // With a count of 1, part 0 is also the last, so it must hold at least the count byte and
        // the checksum byte.
        if (no == count - 1) {
            if (begin == end) {
                return std::nullopt;
            }
            contents.CheckSum = *--end;
        }
        contents.Data.insert(contents.Data.end(), begin, end);
    }
    return contents;
}

}  // namespace quarzel::test
