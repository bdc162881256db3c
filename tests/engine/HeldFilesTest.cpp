#include <gtest/gtest.h>

#include <filesystem>

#include "SplitterFixture.h"
#include "platform/Paths.h"
#include "support/ErrorOf.h"

namespace quarzel::test {
namespace {

using THeldFiles = TSplitterTest;

const std::string InUseDE = "\nDie Datei wird von einem anderen Programm benutzt.";

// A second run starts while the first one writes part 000 of a set of the same name.
TEST_F(THeldFiles, SplitOfTheSameNameIntoTheSameFolderIsRefusedWhileTheFirstWrites) {
    const TBytes first = Pattern(3 * 12288, 1);
    UseSource(first, 12288);
    std::filesystem::create_directory(Dir / "other");
    WriteFile(Dir / "other/data.bin", Pattern(2 * 12288, 2));
    std::string second;
    Log.OnEvent = [&](const std::string& event) {
        if (event == "Block 0 33") {
            TFileSplitter other;
            other.SetSplitSize(12288);
            other.SetSourceFile(Dir / "other/data.bin");
            other.SetDestDir(DestDir);
            second = ErrorOf([&] { return other.Split(); });
        }
    };
    Log.Attach(Splitter);
    ASSERT_TRUE(Splitter.Split());
    EXPECT_EQ(second, "Die Datei konnte nicht erstellt werden: \n" + Part(0) + InUseDE);
    ExpectPartSet(first, 12288);
}

// The second run starts once the first has finished part 000 and writes part 001: the parts
// written stay the first run's until it ends, unless their medium was to be taken out.
TEST_F(THeldFiles, SplitHoldsEveryPartItWroteUntilItEnds) {
    const TBytes first = Pattern(3 * 12288, 1);
    UseSource(first, 12288);
    std::filesystem::create_directory(Dir / "other");
    WriteFile(Dir / "other/data.bin", Pattern(2 * 12288, 2));
    TFileSplitter other;
    other.SetSplitSize(12288);
    other.SetSourceFile(Dir / "other/data.bin");
    other.SetDestDir(DestDir);
    for (const bool diskRequest : {false, true}) {
        SCOPED_TRACE(diskRequest ? "a medium for each part" : "one medium");
        Splitter.SetDiskRequest(diskRequest);
        Splitter.SetManifest(true);
        // The other run writes over a part that was let go with its medium, which a read-back
        // would find; here only the holding counts.
        Splitter.SetReadBack(TReadBackChoice::Never);
        std::string second = "not run";
        Log = TEventLog();
        Log.OnEvent = [&](const std::string& event) {
            if (event == "Block 1 33") {
                second = ErrorOf([&] { return other.Split(); });
            }
        };
        Log.Attach(Splitter);
        ASSERT_TRUE(Splitter.Split());
        // A part taken out with its medium cannot be held; the part being written is.
        EXPECT_EQ(second, "Die Datei konnte nicht erstellt werden: \n" + Part(diskRequest ? 1 : 0) +
                              InUseDE);
        if (!diskRequest) {
            ExpectPartSet(first, 12288);
            EXPECT_EQ(ErrorOf([&] { return other.Split(); }), "(true)") << "free once it ended";
        }
    }
}

// A second restore of another set of the same name into the same folder, while the first
// restore copies part 001.
TEST_F(THeldFiles, RestoreIntoTheSameFolderNeverSpoilsTheFirstRun) {
    const TBytes source = Pattern(3 * 12288 - 5);
    MakePartSet(source, 12288);
    std::filesystem::create_directory(Dir / "copy");
    for (int i = 0; i < 3; ++i) {
        std::filesystem::copy_file(Part(i),
                                   Dir / ("copy/data.bin." + TFileSplitter::GetNumString(i)));
    }
    for (const bool existed : {true, false}) {
        SCOPED_TRACE(existed ? "restored file there before" : "no restored file before");
        std::filesystem::remove(Restored());
        if (existed) {
            WriteFile(Restored(), {1, 2, 3});
        }
        std::string second;
        Log = TEventLog();
        Log.OnEvent = [&](const std::string& event) {
            if (event == "Block 1 33") {
                TFileSplitter other;
                other.SetSourceFile(Dir / "copy/data.bin");
                other.SetDestDir(RestoreDir);
                second = ErrorOf([&] { return other.Unsplit() && other.SumCheck(); });
            }
        };
        Log.Attach(Splitter, false);
        ASSERT_TRUE(Splitter.Unsplit());
        EXPECT_TRUE(Splitter.SumCheck());
        EXPECT_EQ(ReadFile(Restored()), source);
        EXPECT_EQ(second, existed
                              ? "Die Datei konnte nicht geöffnet werden: \n" + Restored() + InUseDE
                              : "(true)");
    }
}

// A part name that leads to the source: writing it would cut the source itself.
TEST_F(THeldFiles, PartThatIsTheSourceIsRefusedUntouched) {
    const TBytes source = Pattern(3000);
    const std::string path = SourceDir + "/data.bin";
    const struct {
        const char* Name;
        int Part;
        bool HardLink;
    } cases[] = {{"hard link as part 000", 0, true}, {"symbolic link as part 001", 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove_all(DestDir);
        std::filesystem::create_directory(DestDir);
        UseSource(source, 1000);
        if (c.HardLink) {
            std::filesystem::create_hard_link(path, Part(c.Part));
        } else {
            std::filesystem::create_symlink(path, Part(c.Part));
        }
        for (const auto language : {lanDE, lanEN}) {
            Splitter.SetLanguage(language);
            EXPECT_EQ(ErrorOf([&] { return Splitter.Split(); }),
                      (language == lanDE
                           ? "Die Datei wird in diesem Lauf gelesen und darf nicht überschrieben "
                             "werden: \n"
                           : "The file is read in this run and must not be overwritten: \n") +
                          Part(c.Part));
            EXPECT_EQ(ReadFile(path), source);
        }
    }
}

// A symbolic link at the name of any file of a set, perhaps planted on a shared folder, is
// replaced itself: the file that it leads to is neither written nor created.
TEST_F(THeldFiles, SymbolicLinksAtTheSetsNamesAreReplacedNeverFollowed) {
    const TBytes source = Pattern(3000);
    const std::string outside = Dir / "outside";
    for (const std::string ending : {"000", "002", "sha256", "rec00"}) {
        for (const bool existing : {true, false}) {
            SCOPED_TRACE(ending + (existing ? ", a link to a file" : ", a link to nowhere"));
            std::filesystem::remove_all(DestDir);
            std::filesystem::create_directory(DestDir);
            std::filesystem::remove(outside);
            if (existing) {
                WriteFile(outside, {1, 2, 3});
            }
            UseSource(source, 1000);
            Splitter.SetManifest(true);
            Splitter.SetRecoveryParts(1);
            const std::string name = DestDir + "/data.bin." + ending;
            std::filesystem::create_symlink(outside, name);
            ASSERT_TRUE(Splitter.Split());
            EXPECT_FALSE(std::filesystem::is_symlink(name));
            EXPECT_FALSE(ReadFile(name).empty());
            ExpectPartSet(source, 1000);
            EXPECT_EQ(Exists(outside), existing);
            if (existing) {
                EXPECT_EQ(ReadFile(outside), (TBytes{1, 2, 3}));
            }
        }
    }
}

TEST_F(THeldFiles, RestoredNameThatLeadsToAPartIsRefusedUntouched) {
    MakePartSet(Pattern(3000), 1000);
    const TBytes part = ReadFile(Part(1));
    std::filesystem::create_symlink(Part(1), Restored());
    Splitter.SetLanguage(lanEN);
    EXPECT_EQ(ErrorOf([&] { return Splitter.Unsplit(); }),
              "The file is read in this run and must not be overwritten: \n" + Restored());
    EXPECT_EQ(ReadFile(Part(1)), part);
    EXPECT_TRUE(std::filesystem::is_symlink(Restored()));
}

}  // namespace
}  // namespace quarzel::test
