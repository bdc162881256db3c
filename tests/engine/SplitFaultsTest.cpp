#include <gtest/gtest.h>

#include <filesystem>

#include "SplitterFixture.h"
#include "platform/StreamErrors.h"
#include "support/TTmpfs.h"

namespace quarzel::test {
namespace {

using TSplitFaults = TSplitterTest;

TEST_F(TSplitFaults, SourceShrinkingDuringTheRunIsAReadError) {
    const std::string source = SourceDir + "/data.bin";
    UseSource(Pattern(3 * 8192), 8192);
    Log.OnEvent = [&](const std::string& event) {
        if (event == "File 0 33") {
            std::filesystem::resize_file(source, 10000);
        }
    };
    Log.Attach(Splitter);
    try {
        Splitter.Split();
        FAIL() << "a short source passed";
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()), "Die Datei konnte nicht gelesen werden: \n" + source +
                                             "\nDie Datei ist kürzer als erwartet.");
    }
    EXPECT_EQ(ReadFile(Part(0)).size(), 8193u);
    EXPECT_TRUE(Exists(Part(1)));
    EXPECT_FALSE(Exists(Part(2)));
}

TEST_F(TSplitFaults, UnopenableSourcePassesTheOpenErrorOut) {
    UseSource(Pattern(3000), 1000);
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
        if (!Disk.Mounted()) {
            GTEST_SKIP() << Disk.SkipReason();
        }
        DestDir = Disk.Path();
    }

    TTmpfs Disk{Dir / "media", "256k"};
};

TEST_F(TFullDisk, HandlerMakesRoomAndTheRunCompletes) {
    const TBytes source = Pattern(3 * 65536);
    UseSource(source, 65536);
    Disk.FillUpTo(16384);
    const std::int64_t missing = 65536 - 16384;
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
    UseSource(Pattern(1000), 65536);
    Disk.FillUpTo(16384);
    for (const auto language : {lanDE, lanEN}) {
        TScriptedApplication app;
        Splitter.SetLanguage(language);
        app.Answer(IDOK);
        app.Answer(IDCANCEL);
        EXPECT_FALSE(Splitter.Split());
        EXPECT_TRUE(Splitter.Aborted());
        const TScriptedApplication::TBox box{
            (language == lanDE ? "Nicht genug Speicherplatz.\nDatei: "
                               : "Not enough disk space.\nFile: ") +
                Part(0),
            language == lanDE ? "Fehler" : "Error", MB_OKCANCEL};
        EXPECT_EQ(app.Boxes(), (std::vector<TScriptedApplication::TBox>{box, box}));
        EXPECT_FALSE(Exists(Part(0)));
    }
}

// The space test asks for the split size, but part 000 is one byte longer: with exactly the
// split size free the medium fills during the copy, and that must not pass unnoticed.
TEST_F(TFullDisk, MediumFillingDuringTheCopyIsAWriteError) {
    UseSource(Pattern(2 * 65536), 65536);
    Disk.FillUpTo(65536);
    for (const auto language : {lanDE, lanEN}) {
        Splitter.SetLanguage(language);
        try {
            Splitter.Split();
            FAIL() << "a full medium passed";
        } catch (const EWriteError& e) {
            EXPECT_EQ(std::string(e.what()),
                      (language == lanDE ? "Die Datei konnte nicht geschrieben werden: \n"
                                         : "Unable to write the file: \n") +
                          Part(0) + "\nNo space left on device");
        }
        EXPECT_EQ(ReadFile(Part(0)).size(), 65536u);  // what was written stays
        EXPECT_FALSE(Exists(Part(1)));
        std::filesystem::remove(Part(0));  // the space test counts no file it would replace
    }
}

}  // namespace
}  // namespace quarzel::test
