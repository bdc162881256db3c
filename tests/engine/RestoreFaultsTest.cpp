/*
 * Checks that Unsplit refuses damaged part sets and passes open, read, write and destination
 * failures out as messages in German and English. Each test builds a part set through the fixture
 * and restores it into RestoreDir. It then compares the text that ErrorOf takes from the failing
 * Unsplit. Every message is a heading, then the path, then the cause, each separated by a newline.
 * Some tests also check that a refusal or failure leaves the restored file, or the destination, as
 * it was.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "SplitterFixture.h"
#include "platform/StreamErrors.h"
#include "support/ErrorOf.h"
#include "support/TTmpfs.h"

namespace quarzel::test {
namespace {

using TRestoreFaults = TSplitterTest;

// Turns the error of a failing Unsplit into its message text, so each test can compare plain
// strings.
std::string UnsplitError(TFileSplitter& Splitter) {
    return ErrorOf([&] { return Splitter.Unsplit(); });
}

TEST_F(TRestoreFaults, DamagedSetsAreRefusedNamingThePart) {
    // Each case is a hand-built set: part 000 starts with the count byte, and a last part without
    // its checksum byte is too short.
    const struct {
        std::string Name;
        std::vector<TBytes> Parts;
        int Damaged;  // the part named in the message
        std::string German;
        std::string English;
    } cases[] = {
        {"count byte 0",
         {{0, 1, 2, 3}},
         0,
         "Die Anzahl der Teile ist 0: die Teilung wurde nicht beendet.",
         "The number of parts is 0: the split was not finished."},
        {"empty part 000", {{}}, 0, "Die Datei ist leer.", "The file is empty."},
        {"single part without checksum byte",
         {{1}},
         0,
         "Die Datei ist zu kurz.",
         "The file is too short."},
        {"last part without checksum byte",
         {{2, 7, 7}, {}},
         1,
         "Die Datei ist zu kurz.",
         "The file is too short."},
        {"last of three without checksum byte",
         {{3, 7}, {8}, {}},
         2,
         "Die Datei ist zu kurz.",
         "The file is too short."},
    };
    // The parts are looked for under the data.bin name in DestDir, and the restored file goes into
    // RestoreDir.
    Splitter.SetSourceFile(DestDir + "/data.bin");
    Splitter.SetDestDir(RestoreDir);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Every case starts from an empty DestDir, so no part written for an earlier case can join
        // this set.
        std::filesystem::remove_all(DestDir);
        std::filesystem::create_directory(DestDir);
        for (std::size_t i = 0; i < c.Parts.size(); ++i) {
            WriteFile(Part(static_cast<int>(i)), c.Parts[i]);
        }
        // A restored file with known content is put in place first, to show whether a refusal
        // touches it.
        WriteFile(Restored(), {1, 2, 3});
        for (const auto language : {lanDE, lanEN}) {
            Splitter.SetLanguage(language);
            const bool de = language == lanDE;
            EXPECT_EQ(UnsplitError(Splitter),
                      (de ? "Die Teildatei ist beschädigt: \n" : "The part file is damaged: \n") +
                          Part(c.Damaged) + "\n" + (de ? c.German : c.English));
        }
        // Only a fault in part 000 is sure to come before anything is joined, so the old content
        // is checked only then.
        if (c.Damaged == 0) {  // refused before the restored file is touched
            EXPECT_EQ(ReadFile(Restored()), (TBytes{1, 2, 3}));
        }
    }
}

TEST_F(TRestoreFaults, PartShrinkingDuringTheCopyIsAReadError) {
    // Three parts of 12288 bytes each.
    MakePartSet(Pattern(3 * 12288), 12288);
    Log.OnEvent = [&](const std::string& event) {
        // The cut comes while part 1 is being copied, so its next read comes up short and is
        // reported as a read error that names part 1.
        if (event == "Block 1 33") {
            std::filesystem::resize_file(Part(1), 5000);
        }
    };
    Log.Attach(Splitter);
    Splitter.SetLanguage(lanEN);
    EXPECT_EQ(UnsplitError(Splitter),
              "Unable to read the file: \n" + Part(1) + "\nThe file is shorter than expected.");
}

// Another run holds a part: it is named as in use, before anything is written.
TEST_F(TRestoreFaults, HeldPartPassesTheOpenErrorOut) {
    MakePartSet(Pattern(3000), 1000);
    // The stream stays open for the whole test, so part 1 is held during both attempts.
    const TFileStream holder(Part(1), fmOpenRead);
    for (const auto language : {lanDE, lanEN}) {
        Splitter.SetLanguage(language);
        try {
            Splitter.Unsplit();
            FAIL() << "a held part was opened";
        } catch (const EFOpenError& e) {
            EXPECT_EQ(std::string(e.what()),
                      language == lanDE ? "Die Datei konnte nicht geöffnet werden: \n" + Part(1) +
                                              "\nDie Datei wird von einem anderen Programm benutzt."
                                        : "Unable to open the file: \n" + Part(1) +
                                              "\nThe file is in use by another program.");
        }
    }
    // Neither refused attempt leaves anything in RestoreDir.
    EXPECT_TRUE(std::filesystem::is_empty(RestoreDir));
}

TEST_F(TRestoreFaults, MissingOrEmptyDestinationIsRefused) {
    MakePartSet(Pattern(3000), 1000);
    // A directory that does not exist and an empty name get the same message; for the empty name
    // nothing follows the heading's newline.
    for (const std::string& destination : {Dir / "missing", std::string()}) {
        Splitter.SetDestDir(destination);
        Splitter.SetLanguage(lanEN);
        EXPECT_EQ(UnsplitError(Splitter), "The destination directory not exists: \n" + destination);
        Splitter.SetLanguage(lanDE);
        EXPECT_EQ(UnsplitError(Splitter), "Das Zielverzeichnis existiert nicht: \n" + destination);
    }
}

TEST_F(TRestoreFaults, FullDiskIsAWriteErrorNeverSuccess) {
    // A 256 KiB tmpfs lets the disk run full; the test is skipped where it cannot be mounted.
    const TTmpfs disk(Dir / "media", "256k");
    if (!disk.Mounted()) {
        GTEST_SKIP() << disk.SkipReason();
    }
    // 400 KiB of data cannot fit on the 256 KiB disk.
    MakePartSet(Pattern(400 * 1024), 100 * 1024);
    Splitter.SetDestDir(disk.Path());
    // The data go into a file of their own beside the restored one, which names the fault.
    const std::string scratch = disk.Path() + "/.data.bin.";
    for (const auto language : {lanDE, lanEN}) {
        Splitter.SetLanguage(language);
        const std::string error = UnsplitError(Splitter);
        const std::string start =
            (language == lanDE ? "Die Datei konnte nicht geschrieben werden: \n"
                               : "Unable to write the file: \n") +
            scratch;
        EXPECT_EQ(error.substr(0, start.size()), start);
        EXPECT_TRUE(error.ends_with("\nNo space left on device")) << error;
        // Once the write fails, the scratch file is gone and nothing else is left on the disk.
        EXPECT_TRUE(std::filesystem::is_empty(disk.Path()));
    }
}

}  // namespace
}  // namespace quarzel::test
