/*
 * Compares two files byte for byte, reading both in chunks into the two halves of the TBlockCopy
 * mover's one buffer. It returns -1 for identical files, the offset of the first differing byte,
 * or, where one file is a prefix of the other, the shorter length.
 */
#include "engine/verify/TFileComparison.h"

#include <algorithm>

#include "engine/run/TBlockCopy.h"
#include "platform/TFileStream.h"

namespace quarzel {

std::int64_t TFileComparison::Compare(const std::string& First, const std::string& Second) {
    TFileStream one(First, fmOpenRead);
    TFileStream two(Second, fmOpenRead);
    const std::int64_t sizeOne = one.Size();
    const std::int64_t sizeTwo = two.Size();
    const std::int64_t common = std::min(sizeOne, sizeTwo);
    constexpr std::size_t Half = TDataMover::BufferSize / 2;
    unsigned char* const left = FCopy.Mover().Buffer();
    // Each file gets half of the shared buffer, so one chunk is at most Half bytes and no memory
    // is allocated.
    unsigned char* const right = FCopy.Mover().Buffer() + Half;
    std::int64_t offset = 0;
    while (offset < common) {
        const auto chunk = static_cast<std::size_t>(std::min<std::int64_t>(common - offset, Half));
        FCopy.ReadExactly(one, left, chunk);
        FCopy.ReadExactly(two, right, chunk);
        const auto differ = std::mismatch(left, left + chunk, right).first;
        if (differ != left + chunk) {
            // differ - left is the index inside this chunk. A chunk read at offset 8192 that
            // differs at index 10 returns 8202.
            offset += differ - left;
            one.Close();
            two.Close();
            return offset;
        }
        offset += static_cast<std::int64_t>(chunk);
    }
    one.Close();
    two.Close();
    // Sizes 100 and 150 that agree over the first 100 bytes give 100; two equal 100-byte files
    // give -1.
    return sizeOne == sizeTwo ? -1 : common;
}

}  // namespace quarzel
