/*
 * Splits a sparse file of 5 GiB plus 17 bytes into 2 GiB parts and joins it back. Marked bytes
 * check the part layout on the way. Part 000 begins with one count byte, and the last part ends
 * with one checksum byte. Every data byte sits one place later in part 000 than in the source, and
 * at its own offset within each later part.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "SplitterFixture.h"

namespace quarzel::test {
namespace {

using TLargeFile = TSplitterTest;

constexpr std::int64_t GiB = std::int64_t{1} << 30;

// Opens for both input and output, so the existing file keeps its length and only one byte
// changes.
void Poke(const std::string& Path, std::int64_t Offset, unsigned char Byte) {
    std::fstream file(Path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(Offset);
    file.put(static_cast<char>(Byte));
    ASSERT_TRUE(file.good()) << Path;
}

unsigned char Peek(const std::string& Path, std::int64_t Offset) {
    std::ifstream file(Path, std::ios::binary);
    file.seekg(Offset);
    return static_cast<unsigned char>(file.get());
}

// Writes 10 GiB; run it with QUARZEL_LARGE_TESTS=1 (and TMPDIR on a disk with room).
TEST_F(TLargeFile, FiveGiBInTwoGiBPartsAndBack) {
    if (std::getenv("QUARZEL_LARGE_TESTS") == nullptr) {
        GTEST_SKIP() << "set QUARZEL_LARGE_TESTS=1 to write 10 GiB";
    }
    const std::string source = SourceDir + "/data.bin";
    const std::int64_t size = 5 * GiB + 17;
    WriteFile(source, {});
    // Extends the empty file to the full size without writing data, so the disk holds little more
    // than the marks.
    ASSERT_EQ(::truncate(source.c_str(), size), 0);
    // Bytes on both sides of each part boundary, so that a shifted copy shows.
    const std::pair<std::int64_t, unsigned char> marks[] = {
        {0, 0x11}, {2 * GiB - 1, 0x22}, {2 * GiB, 0x33}, {4 * GiB + 5, 0x44}, {size - 1, 0x55}};
    // All other bytes are zero, so the XOR of the marks alone is the value expected in the
    // checksum byte.
    unsigned char sum = 0;
    for (const auto& [offset, byte] : marks) {
        Poke(source, offset, byte);
        sum ^= byte;
    }
    Splitter.SetSplitSizeK(2097152);
    Splitter.SetSourceFile(source);
    Splitter.SetDestDir(DestDir);
    // 5 GiB + 17 over 2 GiB rounds up to 3 parts.
    ASSERT_EQ(Splitter.SplitCount(), 3);
    ASSERT_TRUE(Splitter.Split());
    EXPECT_EQ(Splitter.GetFileSize(Part(0)), 2 * GiB + 1);
    EXPECT_EQ(Splitter.GetFileSize(Part(1)), 2 * GiB);
    // The remaining 1 GiB + 17 data bytes plus the trailing checksum byte.
    EXPECT_EQ(Splitter.GetFileSize(Part(2)), GiB + 17 + 1);
    EXPECT_EQ(Peek(Part(0), 0), 3);
    EXPECT_EQ(Peek(Part(0), 1), 0x11);
    // Source offset 2 GiB - 1 moves to 2 GiB in part 000 because of the leading count byte.
    EXPECT_EQ(Peek(Part(0), 2 * GiB), 0x22);
    EXPECT_EQ(Peek(Part(1), 0), 0x33);
    // Source offset 4 GiB + 5 minus the 4 GiB held in parts 000 and 001.
    EXPECT_EQ(Peek(Part(2), 5), 0x44);
    EXPECT_EQ(Peek(Part(2), GiB + 16), 0x55);
    EXPECT_EQ(Peek(Part(2), GiB + 17), sum);

    std::filesystem::remove(source);  // room for the restored file
    // The restore is given the set's base name in the parts folder.
    Splitter.SetSourceFile(DestDir + "/data.bin");
    Splitter.SetDestDir(RestoreDir);
    ASSERT_TRUE(Splitter.Unsplit());
    EXPECT_TRUE(Splitter.SumCheck());
    EXPECT_EQ(Splitter.GetFileSize(Restored()), size);
    for (const auto& [offset, byte] : marks) {
        EXPECT_EQ(Peek(Restored(), offset), byte) << offset;
    }
}

}  // namespace
}  // namespace quarzel::test
