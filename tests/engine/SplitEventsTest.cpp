/*
 * Records the events Split raises through the fixture's Log and checks their order and numbers.
 * Before is raised per part. NextDisk carries the 0-based part number, name and count. Block
 * carries the percent of the part's blocks copied. File carries the percent of parts finished.
 * Exists is raised for a part already on disk. For every part but the last, Before precedes the
 * disk request; for the last, it follows. Further cases abort at each kind of event and check the
 * built-in boxes answered by TScriptedApplication.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "SplitterFixture.h"

namespace quarzel::test {
namespace {

using TSplitEvents = TSplitterTest;
using TStrings = std::vector<std::string>;

TEST_F(TSplitEvents, ThreePartsWithDiskRequestAndFullBlocks) {
    // Parts 000 and 001 each raise Block 33, 66 and 100 for full blocks, then a closing 100. The
    // last part holds 12283 bytes and shows 50 and 100. File gives 33, 66 and 100 as one, two and
    // three of the three parts are done.
    UseSource(Pattern(3 * 12288 - 5), 12288);  // three blocks a part, two in the last
    Log.Attach(Splitter);
    Splitter.SetDiskRequest(true);
    ASSERT_TRUE(Splitter.Split());
    const TStrings expected = {
        "Before 0 0",
        "NextDisk 0 data.bin.000 / 3",
        "Block 0 33",
        "Block 0 66",
        "Block 0 100",
        "Block 0 100",
        "File 0 33",
        "Before 1 100",
        "NextDisk 1 data.bin.001 / 3",
        "Block 1 33",
        "Block 1 66",
        "Block 1 100",
        "Block 1 100",
        "File 1 66",
        "NextDisk 2 data.bin.002 / 3",
        "Before 2 0",
        "Block 2 50",
        "Block 2 100",
        "Block 2 100",
        "File 2 100",
    };
    EXPECT_EQ(Log.Events, expected);
    EXPECT_FALSE(Splitter.Aborted());
}

TEST_F(TSplitEvents, ThreeSmallPartsWithoutDiskRequest) {
    UseSource(Pattern(2500), 1000);  // below one block: only the final 100 of each part
    Log.Attach(Splitter);
    ASSERT_TRUE(Splitter.Split());
    const TStrings expected = {
        "Before 0 0", "Block 0 100", "File 0 33",   "Before 1 0", "Block 1 100",
        "File 1 66",  "Before 2 0",  "Block 2 100", "File 2 100",
    };
    EXPECT_EQ(Log.Events, expected);
}

TEST_F(TSplitEvents, OnePartHasItsBeforeEventAfterTheDiskRequest) {
    // An empty source still makes one part. Being the last part, its Before event follows
    // NextDisk.
    UseSource({}, 1000);
    Log.Attach(Splitter);
    Splitter.SetDiskRequest(true);
    ASSERT_TRUE(Splitter.Split());
    const TStrings expected = {"NextDisk 0 data.bin.000 / 1", "Before 0 0", "Block 0 100",
                               "File 0 100"};
    EXPECT_EQ(Log.Events, expected);
}

TEST_F(TSplitEvents, EveryPercentOnceForManyBlocks) {
    // Part 000 holds 345 full blocks and part 001 the last 10 bytes. Several blocks fall on one
    // percent, yet each percent from 1 to 100 is reported once, in order. The closing 100 makes
    // 101 events.
    UseSource(Pattern(345 * 4096 + 10), 345 * 4096);
    Log.Attach(Splitter);
    ASSERT_TRUE(Splitter.Split());
    TStrings part0;
    for (const auto& event : Log.Events) {
        // rfind from position 0 keeps only events that begin with the prefix.
        if (event.rfind("Block 0 ", 0) == 0) {
            part0.push_back(event);
        }
    }
    ASSERT_EQ(part0.size(), 101u);
    for (int p = 1; p <= 100; ++p) {
        EXPECT_EQ(part0[static_cast<std::size_t>(p - 1)], "Block 0 " + std::to_string(p));
    }
    EXPECT_EQ(part0.back(), "Block 0 100");
}

TEST_F(TSplitEvents, ExistingPartIsAskedAboutBetweenDiskRequestAndCopy) {
    // Part 001 already exists, so Exists comes after its disk request and before its Before event,
    // and the run still succeeds.
    WriteFile(DestDir + "/data.bin.001", {1, 2, 3});
    UseSource(Pattern(2000), 1000);
    Log.Attach(Splitter);
    Splitter.SetDiskRequest(true);
    ASSERT_TRUE(Splitter.Split());
    const TStrings expected = {"Before 0 0",
                               "NextDisk 0 data.bin.000 / 2",
                               "Block 0 100",
                               "File 0 50",
                               "NextDisk 1 data.bin.001 / 2",
                               "Exists data.bin.001",
                               "Before 1 0",
                               "Block 1 100",
                               "File 1 100"};
    EXPECT_EQ(Log.Events, expected);
}

// Where an event answers Abort, the run stops at once: the parts finished so far and the
// one being written stay, closed at their current length. Part 001 is there before the run.
TEST_F(TSplitEvents, AbortAtEachKindOfEvent) {
    // The first matching event aborts. Block 0 33 leaves 4097 bytes: the count byte and one block.
    // Part 001 keeps its 3 bytes through its Exists event. Part 002 exists with 0 bytes at its
    // Before event and reaches 12288 at its closing Block 100. It gains the checksum byte before
    // File 2 100. Part 000 does not yet exist at its Before or NextDisk event.
    const struct {
        std::string AbortOn;
        std::vector<std::int64_t> Sizes;  // lengths of parts 000 to 002 afterwards, -1: none
    } cases[] = {
        {"Before 0 0", {-1, 3, -1}},
        {"NextDisk 0 data.bin.000 / 3", {-1, 3, -1}},
        {"Block 0 33", {4097, 3, -1}},
        {"Block 0 100", {12289, 3, -1}},
        {"File 0 33", {12289, 3, -1}},
        {"Before 1 100", {12289, 3, -1}},
        {"NextDisk 1 data.bin.001 / 3", {12289, 3, -1}},
        {"Exists data.bin.001", {12289, 3, -1}},
        {"Block 1 66", {12289, 8192, -1}},
        {"Before 2 0", {12289, 12288, 0}},
        {"Block 2 100", {12289, 12288, 12288}},
        {"File 2 100", {12289, 12288, 12289}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.AbortOn);
        std::filesystem::remove_all(DestDir);
        std::filesystem::create_directory(DestDir);
        WriteFile(Part(1), {7, 7, 7});
        UseSource(Pattern(3 * 12288), 12288);
        // A new log drops the events and abort setting of the previous case.
        Log = TEventLog();
        Log.AbortOn = c.AbortOn;
        Log.Attach(Splitter);
        Splitter.SetDiskRequest(true);
        EXPECT_FALSE(Splitter.Split());
        EXPECT_TRUE(Splitter.Aborted());
        // No event is raised after the one that aborted.
        EXPECT_EQ(Log.Events.back(), c.AbortOn);
        for (int i = 0; i < 3; ++i) {
            const std::int64_t expected = c.Sizes[static_cast<std::size_t>(i)];
            if (expected == -1) {
                EXPECT_FALSE(Exists(Part(i))) << Part(i);
            } else {
                EXPECT_EQ(static_cast<std::int64_t>(ReadFile(Part(i)).size()), expected) << Part(i);
            }
        }
    }
}

// OK at the first box lets part 000 be written in full, 1001 bytes. Cancel at the second stops the
// run before part 001 is created. The boxes number disks from 1, while NextDisk numbers them from
// 0.
TEST_F(TSplitEvents, BuiltInBoxesInBothLanguages) {
    for (const auto language : {lanDE, lanEN}) {
        const bool de = language == lanDE;
        TScriptedApplication app;
        UseSource(Pattern(2000), 1000);
        Splitter.SetLanguage(language);
        Splitter.SetDiskRequest(true);
        app.Answer(IDOK);
        app.Answer(IDCANCEL);
        EXPECT_FALSE(Splitter.Split());
        EXPECT_TRUE(Splitter.Aborted());
        const std::vector<TScriptedApplication::TBox> expected = {
            {(de ? "Bitte legen Sie den Datenträger 1 / 2 ein.\nDatei: "
                 : "Please insert disk 1 / 2.\nFile: ") +
                 Part(0),
             de ? "Bestätigung" : "Confirmation", MB_OKCANCEL},
            {(de ? "Bitte legen Sie den Datenträger 2 / 2 ein.\nDatei: "
                 : "Please insert disk 2 / 2.\nFile: ") +
                 Part(1),
             de ? "Bestätigung" : "Confirmation", MB_OKCANCEL},
        };
        EXPECT_EQ(app.Boxes(), expected);
        EXPECT_EQ(ReadFile(Part(0)).size(), 1001u);
        EXPECT_FALSE(Exists(Part(1)));
        EXPECT_TRUE(app.Unexpected().empty());
        // Removing part 000 lets the English round start with no part on disk.
        std::filesystem::remove(Part(0));
    }
}

// Cancel at the only disk box stops the run before part 000 is created. The text is German, the
// default language.
TEST_F(TSplitEvents, CancelInTheFirstDiskBoxWritesNothing) {
    UseSource({}, 1000);
    Splitter.SetDiskRequest(true);
    App.Answer(IDCANCEL);
    EXPECT_FALSE(Splitter.Split());
    EXPECT_TRUE(Splitter.Aborted());
    ASSERT_EQ(App.Boxes().size(), 1u);
    EXPECT_EQ(App.Boxes()[0].Text, "Bitte legen Sie den Datenträger 1 / 1 ein.\nDatei: " + Part(0));
    EXPECT_FALSE(Exists(Part(0)));
}

TEST_F(TSplitEvents, WithoutDiskRequestNothingIsAsked) {
    UseSource(Pattern(5000), 1000);
    ASSERT_TRUE(Splitter.Split());
    EXPECT_TRUE(App.Boxes().empty());
}

}  // namespace
}  // namespace quarzel::test
