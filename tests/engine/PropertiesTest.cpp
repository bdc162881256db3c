/*
 * Tests the property side of TFileSplitter through the TSplitterTest fixture, which supplies
 * Splitter, the scratch directories and file helpers. The split size can be set in bytes or in
 * KiB, and the two readings must agree. SplitCount is taken from the source file's size on disk.
 * The tests check when that count is recomputed: the source or split size changing refreshes it,
 * and the destination changing does not. Path setters, part-number formatting, the XOR checksum
 * and disk-space queries are checked against chosen edge values.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>

#include "SplitterFixture.h"
#include "platform/FileSystem.h"
#include "support/TTmpfs.h"

namespace quarzel::test {
namespace {

using TProperties = TSplitterTest;

TEST_F(TProperties, DefaultsAfterConstruction) {
    TFileSplitter fresh;
    EXPECT_EQ(fresh.Language(), lanDE);
    EXPECT_EQ(fresh.SourceFile(), "");
    EXPECT_EQ(fresh.DestDir(), "");
    EXPECT_EQ(fresh.SplitSize(), 0);
    EXPECT_EQ(fresh.SplitSizeK(), 0);
    EXPECT_FALSE(fresh.DiskRequest());
    EXPECT_EQ(fresh.Info(), "TFileSplitter 1.0.1");
    EXPECT_EQ(fresh.SplitCount(), 0);
    EXPECT_EQ(fresh.BaseName(), "");
    EXPECT_EQ(fresh.CheckSum(), 0);
    EXPECT_FALSE(fresh.Aborted());
    EXPECT_FALSE(fresh.OnFileProgress || fresh.OnBeforeFileProgress || fresh.OnMissingFile ||
                 fresh.OnNoDiskSpace || fresh.OnNextDisk || fresh.OnBlockProgress ||
                 fresh.OnSumCheckProgress || fresh.OnFileExists);
    // Info is fixed, so SetInfo leaves the version text unchanged.
    fresh.SetInfo("something else");
    EXPECT_EQ(fresh.Info(), "TFileSplitter 1.0.1");
}

// Bytes round down to whole KiB, so 1500 bytes gives 1 K. Negative values clamp to 0. A byte size
// beyond INT_MAX KiB caps at INT_MAX*1024+1023, which keeps the K reading within int.
TEST_F(TProperties, SplitSizeSettersKeepBothUnitsInStep) {
    const struct {
        bool InKByte;
        std::int64_t Value;
        std::int64_t Bytes;
        int KBytes;
    } cases[] = {
        {false, 1500, 1500, 1},
        {true, 1, 1024, 1},
        {false, -5, 0, 0},
        {true, 0, 0, 0},
        {true, -3, 0, 0},
        {true, 1380, 1413120, 1380},
        {true, 2097152, std::int64_t{2097152} * 1024, 2097152},  // 2 GiB parts
        {true, INT_MAX, std::int64_t{INT_MAX} * 1024, INT_MAX},
        {false, std::int64_t{1} << 50, std::int64_t{INT_MAX} * 1024 + 1023, INT_MAX},
    };
    for (const auto& c : cases) {
        if (c.InKByte) {
            Splitter.SetSplitSizeK(static_cast<int>(c.Value));
        } else {
            Splitter.SetSplitSize(c.Value);
        }
        EXPECT_EQ(Splitter.SplitSize(), c.Bytes) << c.Value;
        EXPECT_EQ(Splitter.SplitSizeK(), c.KBytes) << c.Value;
    }
}

// The count is the size divided by SplitSizeK*1024, rounded up. For example 2826240 = 2*1380*1024
// gives 2, and one byte more gives 3. An empty file still counts one part, and a split size of 0
// gives 0.
TEST_F(TProperties, CountsPartsFromTheFileOnDisk) {
    const struct {
        std::int64_t Size;
        int SplitSizeK;
        std::int64_t Count;
    } cases[] = {
        {0, 1, 1},    {2826240, 1380, 2}, {2826241, 1380, 3}, {3000000, 1380, 3},
        {1024, 1, 1}, {1025, 1, 2},       {5000, 0, 0},
    };
    for (const auto& c : cases) {
        WriteFile(SourceDir + "/f", Pattern(static_cast<std::size_t>(c.Size)));
        Splitter.SetSourceFile(SourceDir + "/f");
        Splitter.SetSplitSizeK(c.SplitSizeK);
        EXPECT_EQ(Splitter.SplitCount(), c.Count) << c.Size << " at " << c.SplitSizeK << " K";
    }
    // A missing source and a directory both give a count of 0 rather than an error.
    Splitter.SetSourceFile(SourceDir + "/missing");
    EXPECT_EQ(Splitter.SplitCount(), 0);
    Splitter.SetSourceFile(SourceDir);  // a directory is no source
    EXPECT_EQ(Splitter.SplitCount(), 0);
}

// The count is fixed when set. After the file grows to 5000 bytes, SetDestDir keeps 3, and only
// SetSplitSize recounts, giving 5000/1000 = 5.
TEST_F(TProperties, CountIsNotRedoneByDestDirNorByLaterChanges) {
    UseSource(Pattern(3000), 1000);
    EXPECT_EQ(Splitter.SplitCount(), 3);
    WriteFile(SourceDir + "/data.bin", Pattern(5000));
    Splitter.SetDestDir(DestDir);
    EXPECT_EQ(Splitter.SplitCount(), 3);
    Splitter.SetSplitSize(1000);
    EXPECT_EQ(Splitter.SplitCount(), 5);
}

TEST_F(TProperties, SourceFileSplitsIntoDirectoryAndBaseName) {
    // SourceFile() reports only the file name, without its directory, and BaseName matches it.
    Splitter.SetSourceFile("/tmp/quarzel.mp3");
    EXPECT_EQ(Splitter.SourceFile(), "quarzel.mp3");
    EXPECT_EQ(Splitter.BaseName(), "quarzel.mp3");
    Splitter.SetSourceFile("quarzel.mp3");
    EXPECT_EQ(Splitter.SourceFile(), "quarzel.mp3");
}

TEST_F(TProperties, DestDirLosesOneTrailingSlash) {
    // Only one trailing slash is dropped, so "/tmp//" keeps one, and the root "/" stays as it is.
    const std::pair<std::string, std::string> cases[] = {
        {"/tmp/", "/tmp"}, {"/tmp//", "/tmp/"}, {"/", "/"}, {"/tmp", "/tmp"}, {"", ""}};
    for (const auto& [value, stored] : cases) {
        Splitter.SetDestDir(value);
        EXPECT_EQ(Splitter.DestDir(), stored) << value;
    }
}

TEST_F(TProperties, GetNumStringPadsToThreeDigits) {
    // Numbers are zero-padded to at least three digits, and wider numbers keep all their digits.
    const std::pair<int, std::string> cases[] = {{0, "000"},   {7, "007"},   {9, "009"},
                                                 {10, "010"},  {42, "042"},  {99, "099"},
                                                 {100, "100"}, {254, "254"}, {1000, "1000"}};
    for (const auto& [n, text] : cases) {
        EXPECT_EQ(TFileSplitter::GetNumString(n), text);
    }
}

TEST_F(TProperties, ExDirectory) {
    WriteFile(Dir / "file", {1});
    EXPECT_TRUE(Splitter.ExDirectory("/"));
    EXPECT_TRUE(Splitter.ExDirectory(Dir.Path()));
    EXPECT_FALSE(Splitter.ExDirectory(""));
    EXPECT_FALSE(Splitter.ExDirectory(Dir / "file"));
    EXPECT_FALSE(Splitter.ExDirectory(Dir / "missing"));
}

TEST_F(TProperties, CalcCheckSumXorsTheFirstCountBytes) {
    // A Split first leaves FCheckSum at some value, so the last check can show that CalcCheckSum
    // XORs onto it rather than resetting it.
    UseSource(Pattern(3), 10);
    ASSERT_TRUE(Splitter.Split());  // FCheckSum starts from a known value
    const std::uint8_t start = Splitter.CheckSum();
    const TBytes bytes = Pattern(1003, 7);
    // A fresh splitter starts at 0, so its checksum equals the XOR of the first count bytes. A
    // negative count reads nothing.
    for (const std::int64_t count : {-1, 0, 1, 7, 8, 9, 127, 128, 129, 255, 256, 257, 1003}) {
        TFileSplitter splitter;
        splitter.CalcCheckSum(bytes.data(), count);
        const TBytes head(bytes.begin(), bytes.begin() + std::max<std::int64_t>(count, 0));
        EXPECT_EQ(splitter.CheckSum(), Xor(head)) << count;
    }
    Splitter.CalcCheckSum(bytes.data(), 8);
    EXPECT_EQ(Splitter.CheckSum(), start ^ Xor(TBytes(bytes.begin(), bytes.begin() + 8)));
}

TEST_F(TProperties, FileSystemQueries) {
    WriteFile(Dir / "f", Pattern(777));
    EXPECT_EQ(Splitter.GetFileSize(Dir / "f"), 777);
    EXPECT_EQ(Splitter.GetFileSize(Dir / "missing"), -1);
    EXPECT_TRUE(Splitter.IsDriveWritable("/dev/shm"));
    EXPECT_FALSE(Splitter.IsDriveRemovable("/dev/shm"));
    // An empty path yields 0 even for the largest request.
    EXPECT_EQ(Splitter.ProofDiskSpace("", INT64_MAX), 0);  // no root: never reported full
}

// On a disk of its own, so that no other writer moves the free space between the two looks.
TEST_F(TProperties, ProofDiskSpaceCountsWhatIsMissing) {
    const TTmpfs disk(Dir / "media", "1m");
    if (!disk.Mounted())
        GTEST_SKIP() << disk.SkipReason();
    const std::int64_t free = *DiskFreeSpace(disk.Path());
    const std::string part = disk.Path() + "/x.000";
    // The result is how many bytes the request exceeds the free space by: free+5000 asks 5000 too
    // many.
    EXPECT_EQ(Splitter.ProofDiskSpace(part, 1), 0);
    EXPECT_EQ(Splitter.ProofDiskSpace(part, free), 0);
    EXPECT_EQ(Splitter.ProofDiskSpace(part, free + 5000), 5000);
}

TEST_F(TProperties, SizesBeyondTwoGiBFromASparseSource) {
    const std::string path = SourceDir + "/big.iso";
    WriteFile(path, {});
    // Truncating an empty file to 5 GiB + 17 bytes makes a sparse source without writing the data.
    const std::int64_t size = (std::int64_t{5} << 30) + 17;
    ASSERT_EQ(::truncate(path.c_str(), size), 0);
    EXPECT_EQ(Splitter.GetFileSize(path), size);
    Splitter.SetSourceFile(path);
    Splitter.SetSplitSizeK(2097152);
    // With 2 GiB parts, 5 GiB + 17 bytes needs 3 parts. With 1 K parts the count is the size in
    // KiB, rounded up.
    EXPECT_EQ(Splitter.SplitCount(), 3);
    Splitter.SetSplitSizeK(1);
    EXPECT_EQ(Splitter.SplitCount(), (size + 1023) / 1024);
}

}  // namespace
}  // namespace quarzel::test
