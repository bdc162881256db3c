/*
 * Checks the bytes and names of a part set. Part 000 starts with the number of parts. Each part
 * carries up to the split size of source bytes, and the last part ends with one checksum byte, the
 * XOR of all source bytes. Parts are named with three digits from .000, at most 255 of them, and
 * TPartSetFormat::SetNamedBy maps any part path back to its set. ExpectPartSet is used to compare
 * each written set with a source and split size.
 */
#include <gtest/gtest.h>

#include "SplitterFixture.h"
#include "support/ErrorOf.h"

namespace quarzel::test {
namespace {

using TSplitFormat = TSplitterTest;

TEST_F(TSplitFormat, ThreeBytesGiveOnePartOfFiveBytes) {
    UseSource({'a', 'b', 'c'}, 3);
    ASSERT_TRUE(Splitter.Split());
    // 0x61 ^ 0x62 = 0x03 and 0x03 ^ 0x63 = 0x60, so the part is a count of 1, the three bytes and
    // then the checksum.
    EXPECT_EQ(ReadFile(Part(0)), (TBytes{0x01, 0x61, 0x62, 0x63, 0x60}));
    EXPECT_FALSE(Exists(Part(1)));
    EXPECT_EQ(Splitter.CheckSum(), 0x60);
}

TEST_F(TSplitFormat, EmptySourceGivesOnePartOfTwoBytes) {
    UseSource({}, 1024);
    ASSERT_TRUE(Splitter.Split());
    // The count is 1, and the checksum of no bytes is 0.
    EXPECT_EQ(ReadFile(Part(0)), (TBytes{0x01, 0x00}));
    EXPECT_FALSE(Exists(Part(1)));
}

TEST_F(TSplitFormat, ThreeMillionBytesAt1380K) {
    const TBytes source = Pattern(3000000);
    WriteFile(SourceDir + "/quarzel.mp3", source);
    // 1380 K is 1413120 bytes. Part 000 holds that and the count byte, 1413121. Part 002 holds the
    // remaining 173760 and the checksum, 173761.
    Splitter.SetSplitSizeK(1380);
    Splitter.SetSourceFile(SourceDir + "/quarzel.mp3");
    Splitter.SetDestDir(DestDir + "/");
    BaseName = "quarzel.mp3";
    ASSERT_TRUE(Splitter.Split());
    EXPECT_EQ(ReadFile(Part(0)).size(), 1413121u);
    EXPECT_EQ(ReadFile(Part(1)).size(), 1413120u);
    EXPECT_EQ(ReadFile(Part(2)).size(), 173761u);
    ExpectPartSet(source, 1413120);
}

TEST_F(TSplitFormat, LayoutForSizesAroundTheSplitSize) {
    // Sizes fall just under, at and over a multiple of the split size. A multiple such as 12288 at
    // 4096 gives exactly 3 parts, with no empty fourth. 255 * 10 at 10 reaches the part limit.
    const struct {
        std::size_t Size;
        std::int64_t SplitSize;
    } cases[] = {
        {1, 1},
        {4095, 4096},
        {4096, 4096},
        {4097, 4096},
        {12288, 4096},
        {3 * 5000, 5000},
        {5001, 5000},
        {10000, 3000},
        {999, 1000},
        {1000, 1000},
        {100 * 1024, 1024},
        {3 * 1413120 + 1, 1413120},
        {255 * 10, 10},
        {2 * 4096 * 3 + 100, 4096 * 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Size) + " bytes at " + std::to_string(c.SplitSize));
        const TBytes source = Pattern(c.Size, static_cast<unsigned>(c.Size));
        UseSource(source, c.SplitSize, std::to_string(c.Size) + ".bin");
        ASSERT_TRUE(Splitter.Split());
        ExpectPartSet(source, c.SplitSize);
        EXPECT_EQ(Splitter.CheckSum(), Xor(source));
    }
}

TEST_F(TSplitFormat, TwoHundredFiftyFivePartsAndNotOneMore) {
    UseSource(Pattern(255 * 10), 10);
    ASSERT_TRUE(Splitter.Split());
    // 255 parts give a count byte of 0xFF and a last part of .254. One byte more needs 256 parts
    // and is refused before the new set's part 000 is made.
    EXPECT_EQ(ReadFile(Part(0)).front(), 0xFF);
    EXPECT_TRUE(Exists(Part(254)));

    UseSource(Pattern(255 * 10 + 1), 10, "g");
    EXPECT_EQ(Splitter.SplitCount(), 256);
    EXPECT_EQ(ErrorOf([&] { Splitter.Split(); }), "Zu viele Dateien: 256 (max. 255).");
    EXPECT_FALSE(Exists(Part(0)));
}

TEST_F(TSplitFormat, PartNamesCarryThreeDigits) {
    // 101 bytes at 1 byte a part make parts .000 to .100.
    UseSource(Pattern(101), 1);
    ASSERT_TRUE(Splitter.Split());
    for (const char* ending : {".000", ".009", ".010", ".099", ".100"}) {
        EXPECT_TRUE(Exists(DestDir + "/data.bin" + ending)) << ending;
    }
    EXPECT_FALSE(Exists(DestDir + "/data.bin.101"));
}

// Any part names its set, as the media holding them come in any order.
TEST_F(TSplitFormat, AnyPartNamesItsSet) {
    // Only an ending of a dot and three digits from 000 to 254 is taken off. A .255 ending,
    // shorter or non-digit endings, an ending with no name before it and a dot in a directory name
    // all leave the path as it is.
    const struct {
        std::string Path;
        std::string Set;
    } cases[] = {
        {"/m/film.bin.000", "/m/film.bin"},
        {"/m/film.bin.002", "/m/film.bin"},
        {"/m/film.bin.254", "/m/film.bin"},
        {"/m/film.bin.255", "/m/film.bin.255"},
        {"/m/film.bin.rec00", "/m/film.bin.rec00"},
        {"/m/film.bin.01", "/m/film.bin.01"},
        {"/m/film.bin.0a1", "/m/film.bin.0a1"},
        {"/m/.000", "/m/.000"},
        {"/m/film.bin", "/m/film.bin"},
        {"/m.001/film", "/m.001/film"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TPartSetFormat::SetNamedBy(c.Path), c.Set) << c.Path;
    }
    // A part file that was split itself names its own set.
    WriteFile(DestDir + "/data.bin.001", {1});
    WriteFile(DestDir + "/data.bin.001.000", {1});
    EXPECT_EQ(TPartSetFormat::SetNamedBy(DestDir + "/data.bin.001"), DestDir + "/data.bin.001");
    EXPECT_EQ(TPartSetFormat::SetNamedBy(DestDir + "/data.bin.001.000"), DestDir + "/data.bin.001");
}

TEST_F(TSplitFormat, ExistingPartIsCutBeforeItIsWritten) {
    // Both old files are far longer than the new parts of 1001 and 501 bytes. The set would not
    // match if their tails stayed.
    WriteFile(DestDir + "/data.bin.000", Pattern(50000));
    WriteFile(DestDir + "/data.bin.001", Pattern(50000));
    const TBytes source = Pattern(1500);
    UseSource(source, 1000);
    ASSERT_TRUE(Splitter.Split());
    ExpectPartSet(source, 1000);
}

}  // namespace
}  // namespace quarzel::test
