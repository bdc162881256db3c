/*
 * Checks ordinary restores: round trips over many sizes and split sizes, the order of the events
 * Unsplit reports, and questions for missing parts. It also covers the built-in message boxes in
 * both languages, stops at each kind of event, and parts beyond the count. Log.Attach turns the
 * splitter's events into strings such as "Block 1 33" or "Missing 1 data.bin.001". OnEvent lets a
 * test act on one of them, and AbortOn makes the log stop the run at the named event. Each
 * successful restore is followed by SumCheck, which must pass before the restored file holds the
 * source.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "SplitterFixture.h"

namespace quarzel::test {
namespace {

using TRestore = TSplitterTest;
using TStrings = std::vector<std::string>;

TEST_F(TRestore, RoundTrips) {
    std::vector<std::pair<std::size_t, std::int64_t>> cases;
    // For each split size s, the sizes cover empty and one-byte sources, both sides of 4096, and
    // both sides of s and of 3 s.
    for (const std::size_t s : {1000u, 4096u, 10000u}) {
        for (const std::size_t size :
             {std::size_t{0}, std::size_t{1}, std::size_t{4095}, std::size_t{4096},
              std::size_t{4097}, s - 1, s, s + 1, 3 * s, 3 * s + 1}) {
            cases.emplace_back(size, static_cast<std::int64_t>(s));
        }
    }
    // 255 full parts, as many as one count byte can hold.
    cases.emplace_back(255 * 1000, 1000);
    for (const auto& [size, splitSize] : cases) {
        SCOPED_TRACE(std::to_string(size) + " bytes at " + std::to_string(splitSize));
        // The seed depends on both sizes, so cases also differ in content.
        const TBytes source = Pattern(size, static_cast<unsigned>(size + splitSize));
        // DestDir is emptied each round, so no parts from a longer earlier set stay behind.
        std::filesystem::remove_all(DestDir);
        std::filesystem::create_directory(DestDir);
        MakePartSet(source, splitSize);
        ASSERT_TRUE(Splitter.Unsplit());
        // The checksum is the XOR of all source bytes.
        EXPECT_EQ(Splitter.CheckSum(), Xor(source));
        EXPECT_TRUE(Splitter.SumCheck());
        // -1 is what CompareFiles gives for these two files of equal content.
        EXPECT_EQ(Splitter.CompareFiles(SourceDir + "/data.bin", Restored()), -1);
        EXPECT_EQ(ReadFile(Restored()), source);
    }
}

TEST_F(TRestore, EventOrder) {
    MakePartSet(Pattern(3 * 12288 - 5), 12288);
    WriteFile(Restored(), Pattern(99999));  // longer than the result: must be cut
    Log.Attach(Splitter);
    ASSERT_TRUE(Splitter.Unsplit());
    // Block percents count within a part, and the 100 comes twice. File percents count the parts
    // done of three, so one of three is 33 and two of three is 66.
    const TStrings expected = {
        "Exists data.bin", "Block 0 33", "Block 0 66",  "Block 0 100", "Block 0 100",
        "File 0 33",       "Block 1 33", "Block 1 66",  "Block 1 100", "Block 1 100",
        "File 1 66",       "Block 2 50", "Block 2 100", "Block 2 100", "File 2 100",
    };
    EXPECT_EQ(Log.Events, expected);
    ASSERT_TRUE(Splitter.SumCheck());
    EXPECT_EQ(ReadFile(Restored()), Pattern(3 * 12288 - 5));
    EXPECT_EQ(Splitter.SplitCount(), 3);
}

TEST_F(TRestore, SmallPartsGiveOnlyTheFinalHundred) {
    MakePartSet(Pattern(2500), 1000);
    Log.Attach(Splitter);
    // A disk request would ask for each part, but every part is there, so no box comes.
    Splitter.SetDiskRequest(true);  // every part is there: no request
    ASSERT_TRUE(Splitter.Unsplit());
    // Parts this small give one Block event each, at 100.
    const TStrings expected = {"Block 0 100", "File 0 33",   "Block 1 100",
                               "File 1 66",   "Block 2 100", "File 2 100"};
    EXPECT_EQ(Log.Events, expected);
}

TEST_F(TRestore, MissingPartIsAskedForAgainUntilItComes) {
    MakePartSet(Pattern(2500), 1000);
    const TBytes part1 = ReadFile(Part(1));
    std::filesystem::remove(Part(1));
    int rounds = 0;
    Log.OnEvent = [&](const std::string& event) {
        // On the third report that part 1 is missing, it is written back, and the next attempt
        // finds it.
        if (event == "Missing 1 data.bin.001" && ++rounds == 3) {
            WriteFile(Part(1), part1);
        }
    };
    Log.Attach(Splitter);
    ASSERT_TRUE(Splitter.Unsplit());
    const TStrings expected = {"Block 0 100",
                               "File 0 33",
                               "Missing 1 data.bin.001",
                               "Missing 1 data.bin.001",
                               "Missing 1 data.bin.001",
                               "Block 1 100",
                               "File 1 66",
                               "Block 2 100",
                               "File 2 100"};
    EXPECT_EQ(Log.Events, expected);
    ASSERT_TRUE(Splitter.SumCheck());
    EXPECT_EQ(ReadFile(Restored()), Pattern(2500));
}

TEST_F(TRestore, BuiltInBoxesInBothLanguages) {
    MakePartSet(Pattern(2500), 1000);
    std::filesystem::rename(Part(0), Part(0) + ".away");
    std::filesystem::rename(Part(2), Part(2) + ".away");
    // No medium in, whatever the machine has mounted.
    TMediaSource noMedia = TMediaSource::System();
    // No mount counts as a user medium, so the repeated question says that no medium is in.
    noMedia.IsUserMedium = [](const TMountEntry&) { return false; };
    Splitter.SetMediaSource(noMedia);
    for (const auto language : {lanDE, lanEN}) {
        const bool de = language == lanDE;
        Splitter.SetLanguage(language);
        for (const bool diskRequest : {true, false}) {
            SCOPED_TRACE(std::string(de ? "de" : "en") + (diskRequest ? " disk" : " missing"));
            Splitter.SetDiskRequest(diskRequest);
            TScriptedApplication app;
            // The second box is still shown without part 0. Part 0 is back before the third
            // question, which asks for part 2.
            app.OnMessageBox = [&](const TScriptedApplication::TBox&) {
                if (app.Boxes().size() == 2) {  // the part comes after the second question
                    std::filesystem::rename(Part(0) + ".away", Part(0));
                }
            };
            // OK, OK and OK pass the first three boxes; Cancel on the fourth, the second question
            // for part 2, stops the run. Part 1 is there, so it needs no box.
            for (const int answer : {IDOK, IDOK, IDOK, IDCANCEL}) {
                app.Answer(answer);
            }
            EXPECT_FALSE(Splitter.Unsplit());
            EXPECT_TRUE(Splitter.Aborted());
            const auto box = [&](int no, int count, const std::string& path, bool again) {
                // Without a disk request, a missing part gives only an error box naming its path.
                if (!diskRequest) {
                    return TScriptedApplication::TBox{
                        (de ? "Datei nicht gefunden:\n\n" : "File not exists:\n\n") + path,
                        de ? "Fehler" : "Error", MB_OKCANCEL};
                }
                // Before part 000 is read the count is not known and shows as 1; afterwards it is
                // 3.
                const std::string numbers = std::to_string(no) + " / " + std::to_string(count);
                // Once the count is known, the question says what is still missing.
                const std::string missing =
                    count == 1 ? "" : (de ? "\nnoch fehlend: 3 von 3" : "\nstill missing: 3 of 3");
                const std::string text =
                    (de ? "Bitte legen Sie den Datenträger " + numbers + " ein.\nDatei: " + path
                        : "Please insert disk no " + numbers + ".\nFile: " + path) +
                    missing;
                // Asked again after OK, the question first says what the media in hold.
                if (again) {
                    return TScriptedApplication::TBox{
                        (de ? "Es ist kein Datenträger eingelegt.\n\n" : "No medium is in.\n\n") +
                            text,
                        de ? "Datenträger" : "Medium", MB_OKCANCEL};
                }
                // The first question has the caption "Bestätigung" in German and an empty one in
                // English.
                return TScriptedApplication::TBox{text, de ? "Bestätigung" : "", MB_OKCANCEL};
            };
            const std::vector<TScriptedApplication::TBox> expected = {
                box(1, 1, Part(0), false), box(1, 1, Part(0), true), box(3, 3, Part(2), false),
                box(3, 3, Part(2), true)};
            EXPECT_EQ(app.Boxes(), expected);
            // The stopped run leaves RestoreDir empty.
            EXPECT_TRUE(std::filesystem::is_empty(RestoreDir));
            // Part 0 goes away again, so the next round asks for it once more.
            std::filesystem::rename(Part(0), Part(0) + ".away");
        }
    }
}

// Wherever a restore stops, also after all parts or during the verification, a file of the
// restored name that was there before stays untouched and the run leaves nothing behind.
TEST_F(TRestore, StopsLeaveTheExistingFileAndNoScratch) {
    const TBytes source = Pattern(3 * 12288 - 5);
    MakePartSet(source, 12288);
    for (const std::string abortOn :
         {"Missing 0 data.bin.000", "Exists data.bin", "Missing 1 data.bin.001", "Block 1 33",
          "Block 1 100", "File 1 66", "Block 2 100", "File 2 100", "SumCheck 50"}) {
        SCOPED_TRACE(abortOn);
        WriteFile(Restored(), {1, 2, 3});
        // The prefix "Missing N " is ten characters long, so substr(10) leaves the part's file
        // name.
        const std::string missing = abortOn.rfind("Missing", 0) == 0 ? abortOn.substr(10) : "";
        if (!missing.empty()) {
            std::filesystem::rename(DestDir + "/" + missing, Dir / "away");
        }
        Log = TEventLog();
        Log.AbortOn = abortOn;
        Log.Attach(Splitter);
        // The stop may come in Unsplit or in SumCheck; either way the pair must not succeed.
        EXPECT_FALSE(Splitter.Unsplit() && Splitter.SumCheck());
        EXPECT_TRUE(Splitter.Aborted());
        EXPECT_EQ(Log.Events.back(), abortOn);
        EXPECT_EQ(ReadFile(Restored()), (TBytes{1, 2, 3}));
        // Only the file that was there before is left in RestoreDir.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(RestoreDir),
                                std::filesystem::directory_iterator()),
                  1);
        if (!missing.empty()) {
            std::filesystem::rename(Dir / "away", DestDir + "/" + missing);
        }
    }
    // The last case stops at SumCheck 50, after Unsplit has read the checksum byte, so CheckSum is
    // already set.
    EXPECT_EQ(Splitter.CheckSum(), Xor(source));  // the last stop came after the checksum byte
}

TEST_F(TRestore, OnePartSetWithoutAnyHandler) {
    MakePartSet({'a', 'b', 'c'}, 100);
    WriteFile(Restored(), Pattern(50));
    ASSERT_TRUE(Splitter.Unsplit());
    ASSERT_TRUE(Splitter.SumCheck());
    EXPECT_EQ(ReadFile(Restored()), (TBytes{'a', 'b', 'c'}));
    // 'a' ^ 'b' ^ 'c' is 0x61 ^ 0x62 ^ 0x63: 0x61 ^ 0x62 gives 0x03, and 0x03 ^ 0x63 gives 0x60.
    EXPECT_EQ(Splitter.CheckSum(), 0x60);
    EXPECT_EQ(Splitter.SplitCount(), 1);
    EXPECT_FALSE(Splitter.Aborted());
}

TEST_F(TRestore, PartsBeyondTheCountAreIgnored) {
    MakePartSet(Pattern(1500), 1000);
    // 1500 bytes at 1000 give two parts, so parts 2 and 7 lie beyond the count.
    WriteFile(Part(2), Pattern(10));
    WriteFile(Part(7), Pattern(10));
    ASSERT_TRUE(Splitter.Unsplit());
    ASSERT_TRUE(Splitter.SumCheck());
    EXPECT_EQ(ReadFile(Restored()), Pattern(1500));
}

}  // namespace
}  // namespace quarzel::test
