/*
 * Tests SumCheck on a restored file: its progress events, stopping midway, the empty file, and a
 * restored file that is missing or held open. It also tests CompareFiles, which returns the offset
 * of the first differing byte or −1 when the files are equal.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "SplitterFixture.h"
#include "platform/StreamErrors.h"

namespace quarzel::test {
namespace {

using TSumCheck = TSplitterTest;
using TStrings = std::vector<std::string>;

TEST_F(TSumCheck, ReportsOnlyRisesAndChecksTheTail) {
    // These tests take SumCheck's progress step as 4096 bytes. Three full steps give
    // TBlockPercent's 33, 66 and 100 for three blocks, and the 100-byte tail raises no event of
    // its own.
    const TBytes source = Pattern(3 * 4096 + 100);
    MakePartSet(source, 100000);
    ASSERT_TRUE(Splitter.Unsplit());
    Log.Attach(Splitter);
    EXPECT_TRUE(Splitter.SumCheck());
    EXPECT_EQ(Log.Events, (TStrings{"SumCheck 33", "SumCheck 66", "SumCheck 100"}));

    TBytes changed = source;
    changed.back() ^= 0x01;  // in the tail, after the last event
    WriteFile(Restored(), changed);
    Log.Events.clear();
    // The changed tail byte is still read, so the sum fails. This is a mismatch, not an abort, and
    // the same three events come.
    EXPECT_FALSE(Splitter.SumCheck());
    EXPECT_FALSE(Splitter.Aborted());
    EXPECT_EQ(Log.Events.size(), 3u);
}

TEST_F(TSumCheck, SmallFileRaisesNoEvent) {
    // 4095 bytes are less than one 4096-byte step, so no percent is ever reported.
    MakePartSet(Pattern(4095), 100000);
    ASSERT_TRUE(Splitter.Unsplit());
    Log.Attach(Splitter);
    EXPECT_TRUE(Splitter.SumCheck());
    EXPECT_TRUE(Log.Events.empty());
}

TEST_F(TSumCheck, StopReturnsFalseWithAborted) {
    MakePartSet(Pattern(3 * 4096), 100000);
    ASSERT_TRUE(Splitter.Unsplit());
    // Stopping at 66 skips the third step. Aborted tells this false apart from a mismatch.
    Log.AbortOn = "SumCheck 66";
    Log.Attach(Splitter);
    EXPECT_FALSE(Splitter.SumCheck());
    EXPECT_TRUE(Splitter.Aborted());
    EXPECT_EQ(Log.Events, (TStrings{"SumCheck 33", "SumCheck 66"}));
}

TEST_F(TSumCheck, EmptyFilePassesExactlyWhenTheChecksumIsZero) {
    MakePartSet({}, 1000);
    ASSERT_TRUE(Splitter.Unsplit());
    EXPECT_EQ(Splitter.CheckSum(), 0);
    EXPECT_TRUE(Splitter.SumCheck());

    // "abc" gives 0x61 ^ 0x62 ^ 0x63 = 0x60, which is not 0, so an emptied restored file must fail
    // against it.
    MakePartSet({'a', 'b', 'c'}, 1000);
    ASSERT_TRUE(Splitter.Unsplit() && Splitter.SumCheck());
    WriteFile(Restored(), {});
    EXPECT_FALSE(Splitter.SumCheck());
}

TEST_F(TSumCheck, MissingOrHeldRestoredFile) {
    MakePartSet(Pattern(10), 1000);
    ASSERT_TRUE(Splitter.Unsplit() && Splitter.SumCheck());
    Log.Attach(Splitter);
    {
        // While holder has Restored open, SumCheck's open fails with EFOpenError instead of
        // returning false.
        const TFileStream holder(Restored(), fmOpenRead);
        EXPECT_THROW(Splitter.SumCheck(), EFOpenError);
    }
    std::filesystem::remove(Restored());
    // A missing restored file gives false without throwing and without progress events.
    EXPECT_FALSE(Splitter.SumCheck());
    EXPECT_TRUE(Log.Events.empty());
}

TEST_F(TSumCheck, CompareFiles) {
    const struct {
        TBytes First;
        TBytes Second;
        std::int64_t Result;
    } cases[] = {
        {{}, {}, -1},           {{}, {1}, 0},           {{1, 2, 3}, {1, 2, 4}, 2},
        {{1, 2}, {1, 2, 3}, 2}, {{1, 2, 3}, {1, 2}, 2}, {{1, 2, 3}, {1, 2, 3}, -1},
        {{9}, {1, 2, 3}, 0},
    };
    for (const auto& c : cases) {
        WriteFile(Dir / "a", c.First);
        WriteFile(Dir / "b", c.Second);
        EXPECT_EQ(Splitter.CompareFiles(Dir / "a", Dir / "b"), c.Result);
    }
    TBytes big = Pattern(3 << 20);
    WriteFile(Dir / "a", big);
    big[2500000] ^= 0x80;  // past the first buffer's worth
    WriteFile(Dir / "b", big);
    EXPECT_EQ(Splitter.CompareFiles(Dir / "a", Dir / "b"), 2500000);
}

TEST_F(TSumCheck, CompareFilesNeedsTwoOpenableFiles) {
    WriteFile(Dir / "a", {1});
    // Opening the same path twice fails just as with holder above, so comparing a file with itself
    // throws.
    EXPECT_THROW(Splitter.CompareFiles(Dir / "a", Dir / "a"), EFOpenError);
    EXPECT_THROW(Splitter.CompareFiles(Dir / "a", Dir / "missing"), EFOpenError);
}

}  // namespace
}  // namespace quarzel::test
