/*
 * Checks Split when the file system fails it: a source that shrinks during the run, a source held
 * open elsewhere, a part path taken by a directory, and a small tmpfs that is full before or
 * during the copy. Each failure leaves Split as an exception whose text joins the localized
 * message, the path and the system's reason. A run stopped by a handler returns false and reports
 * Aborted. TFullDisk needs a 256k tmpfs under Dir and skips itself without one. FillUpTo leaves
 * the given number of bytes free.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "SplitterFixture.h"
#include "platform/StreamErrors.h"
#include "support/ErrorOf.h"
#include "support/TTmpfs.h"

namespace quarzel::test {
namespace {

using TSplitFaults = TSplitterTest;

TEST_F(TSplitFaults, SourceShrinkingDuringTheRunIsAReadError) {
    const std::string source = SourceDir + "/data.bin";
    UseSource(Pattern(3 * 8192), 8192);
    // Once part 000 is finished, the source is cut to 10000 bytes, so part 001 can read only 1808
    // of its 8192 bytes.
    Log.OnEvent = [&](const std::string& event) {
        if (event == "File 0 33") {
            std::filesystem::resize_file(source, 10000);
        }
    };
    Log.Attach(Splitter);
    EXPECT_EQ(ErrorOf([&] { Splitter.Split(); }), "Die Datei konnte nicht gelesen werden: \n" +
                                                      source +
                                                      "\nDie Datei ist kürzer als erwartet.");
    // What was read before the fault is written, as it would be at a stop.
    EXPECT_EQ(ReadFile(Part(0)).size(), 8193u);
    EXPECT_EQ(ReadFile(Part(1)).size(), 10000u - 8192u);
    EXPECT_FALSE(Exists(Part(2)));
}

TEST_F(TSplitFaults, UnopenableSourcePassesTheOpenErrorOut) {
    UseSource(Pattern(3000), 1000);
    // The holder keeps the source open without sharing for the whole case. Split's own open
    // therefore fails, and the error leaves Split before any part is made.
    const TFileStream holder(SourceDir + "/data.bin", fmOpenRead);  // no sharing
    Splitter.SetLanguage(lanEN);
    try {
        Splitter.Split();
        FAIL() << "a held source was opened";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to open the file: \n" + SourceDir +
                                             "/data.bin\nThe file is in use by another program.");
    }
    EXPECT_TRUE(std::filesystem::is_empty(DestDir));
}

TEST_F(TSplitFaults, UncreatablePartIsAnError) {
    UseSource(Pattern(2000), 1000);
    // Part 000 is finished before creating part 001 fails. The failure is thrown, not reported as
    // an abort, and each language round rewrites part 000 first.
    std::filesystem::create_directory(Part(1));  // a directory cannot be cut to length 0
    for (const auto language : {lanDE, lanEN}) {
        Splitter.SetLanguage(language);
        try {
            Splitter.Split();
            FAIL() << "a part was written over a directory";
        } catch (const EFCreateError& e) {
            EXPECT_EQ(std::string(e.what()),
                      (language == lanDE ? "Die Datei konnte nicht erstellt werden: \n"
                                         : "Unable to create the file: \n") +
                          Part(1) + "\nIs a directory");
        }
        EXPECT_FALSE(Splitter.Aborted());
        EXPECT_EQ(ReadFile(Part(0)).size(), 1001u);
    }
}

class TFullDisk : public TSplitterTest {
  protected:
    void SetUp() override {
        // Without a mounted tmpfs, every case of this class is skipped. Otherwise the parts go
        // onto the mount.
        if (!Disk.Mounted()) {
            GTEST_SKIP() << Disk.SkipReason();
        }
        DestDir = Disk.Path();
    }

    // Built with the fixture before SetUp runs, so SetUp can ask whether the mount worked.
    TTmpfs Disk{Dir / "media", "256k"};
};

TEST_F(TFullDisk, HandlerMakesRoomAndTheRunCompletes) {
    const TBytes source = Pattern(3 * 65536);
    UseSource(source, 65536);
    Disk.FillUpTo(16384);
    // Part 000 holds 65536 bytes plus the count byte, 65537 in all. With 16384 free, 49153 are
    // missing. The handler frees the filler without setting Abort, so the run goes on and no later
    // part is asked about.
    const std::int64_t missing = 65536 + 1 - 16384;
    std::vector<std::int64_t> asked;
    Splitter.OnNoDiskSpace = [&](int no, const std::string& filename, std::int64_t reqSpace,
                                 bool&) {
        asked.push_back(reqSpace);
        EXPECT_EQ(no, 0);
        EXPECT_EQ(filename, Part(0));
        std::filesystem::remove(Disk.Path() + "/filler");
    };
    ASSERT_TRUE(Splitter.Split());
    EXPECT_EQ(asked, std::vector<std::int64_t>{missing});
    ExpectPartSet(source, 65536);
}

TEST_F(TFullDisk, NoSpaceBoxAsksAgainUntilCancelled) {
    // 1000 bytes make one part of 1002 bytes: the count byte, the data and the checksum. With
    // nothing free, all 1002 bytes are missing. OK brings up the same box again, and Cancel stops
    // the run before part 000 is created.
    UseSource(Pattern(1000), 65536);
    Disk.FillUpTo(0);
    for (const auto language : {lanDE, lanEN}) {
        TScriptedApplication app;
        Splitter.SetLanguage(language);
        app.Answer(IDOK);
        app.Answer(IDCANCEL);
        EXPECT_FALSE(Splitter.Split());
        EXPECT_TRUE(Splitter.Aborted());
        const TScriptedApplication::TBox box{
            language == lanDE
                ? "Nicht genug Speicherplatz.\nDatei: " + Part(0) + "\nEs fehlen 1002 Bytes."
                : "Not enough disk space.\nFile: " + Part(0) + "\n1002 bytes are missing.",
            language == lanDE ? "Fehler" : "Error", MB_OKCANCEL};
        EXPECT_EQ(app.Boxes(), (std::vector<TScriptedApplication::TBox>{box, box}));
        EXPECT_FALSE(Exists(Part(0)));
    }
}

// Notes each space question as "no missing" and stops there.
void StopAtNoSpace(TFileSplitter& Splitter, std::vector<std::string>& Asked) {
    // Setting Abort stops the run at the first question.
    Splitter.OnNoDiskSpace = [&Asked](int no, const std::string&, std::int64_t reqSpace,
                                      bool& Abort) {
        Asked.push_back(std::to_string(no) + " " + std::to_string(reqSpace));
        Abort = true;
    };
}

// The space test asks for the bytes that the part will hold: the count byte in part 000,
// the checksum byte and only the rest of the source in the last part.
TEST_F(TFullDisk, SpaceTestAsksForWhatThePartHolds) {
    constexpr std::int64_t size = 65536;
    constexpr std::int64_t partZeroPages = 17 * 4096;  // 65,537 bytes in pages of 4 KiB
    // Left is what stays free, and the question carries the missing bytes counted exactly, not in
    // pages. Middle part: part 000 takes 69632, leaving 61440 for 65536, so 4096 are missing. Last
    // part: 1000 bytes plus the checksum, with nothing left after part 000, so 1001 are missing.
    // Part 000 of two parts: 65537 needed with 65536 free, so 1 is missing.
    const struct {
        const char* Name;
        std::int64_t SourceBytes;
        std::int64_t Left;  // free before the run
        std::vector<std::string> Asked;
    } cases[] = {
        {"one part in less than the split size", 1000, 4096, {}},
        {"one part: data, count and checksum", 1000, 0, {"0 1002"}},
        {"part 000: split size and count", 2 * size, size, {"0 1"}},
        {"middle part: split size", 2 * size + 1000, partZeroPages + size - 4096, {"1 4096"}},
        {"last part: rest and checksum", size + 1000, partZeroPages, {"1 1001"}},
        {"last part in less than the split size", size + 1000, partZeroPages + 4096, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The parts and filler of the previous case are cleared, so Left is measured on an empty
        // medium.
        for (const auto& entry : std::filesystem::directory_iterator(Disk.Path())) {
            std::filesystem::remove(entry.path());
        }
        const TBytes source = Pattern(static_cast<std::size_t>(c.SourceBytes));
        UseSource(source, size);
        Disk.FillUpTo(c.Left);
        std::vector<std::string> asked;
        StopAtNoSpace(Splitter, asked);
        // Split succeeds exactly when no question was asked, since the handler aborts at the first
        // one.
        EXPECT_EQ(Splitter.Split(), c.Asked.empty());
        EXPECT_EQ(asked, c.Asked);
        if (c.Asked.empty()) {
            ExpectPartSet(source, size);
        }
    }
}

// Another program may fill the medium between the space test and the copy: that must not
// pass unnoticed.
TEST_F(TFullDisk, MediumFillingDuringTheCopyIsAWriteError) {
    UseSource(Pattern(2 * 65536), 65536);
    Log.OnEvent = [&](const std::string& event) {
        // The last part's space test has passed by now. Filling the medium makes its next write
        // fail with the system's no-space reason, and the part stays on disk.
        if (event == "Before 1 0") {  // the last part, just created
            Disk.FillUpTo(0);
        }
    };
    Log.Attach(Splitter, false);
    try {
        Splitter.Split();
        FAIL() << "a full medium passed";
    } catch (const EWriteError& e) {
        EXPECT_EQ(std::string(e.what()), "Die Datei konnte nicht geschrieben werden: \n" + Part(1) +
                                             "\nNo space left on device");
    }
    EXPECT_TRUE(Exists(Part(1)));
}

// A tmpfs without a size limit reports no blocks at all: its free space cannot be judged,
// so it is not asked about.
TEST_F(TSplitFaults, FileSystemWithoutBlocksIsNotAskedAbout) {
    const TTmpfs unlimited(Dir / "unlimited", "0");
    if (!unlimited.Mounted()) {
        GTEST_SKIP() << unlimited.SkipReason();
    }
    const TBytes source = Pattern(3000);
    UseSource(source, 1000);
    // DestDir is pointed at the mount, so the parts and the checks below use it.
    DestDir = unlimited.Path();
    Splitter.SetDestDir(DestDir);
    std::vector<std::string> asked;
    StopAtNoSpace(Splitter, asked);
    EXPECT_TRUE(Splitter.Split());
    EXPECT_EQ(asked, std::vector<std::string>{});
    ExpectPartSet(source, 1000);
}

}  // namespace
}  // namespace quarzel::test
