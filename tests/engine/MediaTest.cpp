// A split that asks for media follows the sticks that the user takes in and out, and a
// restore finds the parts on whichever stick is in. Sticks are tmpfs mounts (root only).
#include <gtest/gtest.h>

#include <functional>

#include "SplitterFixture.h"
#include "engine/text/MediumTexts.h"
#include "platform/Paths.h"
#include "support/TStickShelf.h"

namespace quarzel::test {
namespace {

constexpr std::int64_t PartSize = 300 * 1024;

class TMediaTest : public TSplitterTest {
  protected:
    TMediaTest() : Shelf(Dir / "m") {}

    void SetUp() override {
        if (!Shelf.SkipReason().empty()) {
            GTEST_SKIP() << Shelf.SkipReason();
        }
        Splitter.SetLanguage(lanEN);
        Splitter.SetDiskRequest(true);
        Splitter.SetManifest(true);
        App.OnMediumPrompt = [this](TMediumPrompt& Prompt) {
            Prompts.push_back(Prompt.Text);
            const std::size_t step = Prompts.size() - 1;
            if (step < Steps.size() && Steps[step]) {
                Steps[step]();
            }
        };
        Splitter.OnPartPlaced = [this](int, const std::string& filename, bool&) {
            Placed.push_back(filename);
        };
    }

    // Splits Source from STICK1 on: three parts of PartSize.
    void SplitOnto(const std::string& Dest) {
        UseSource(Source, PartSize);
        Splitter.SetDestDir(Dest);
        Splitter.SetMediaSource(Shelf.Source());
    }
    void AnswerOk(int Times) {
        for (int i = 0; i < Times; ++i) {
            App.Answer(IDOK);
        }
    }
    std::function<void()> Swap(const std::string& Out, const std::string& In) {
        return [this, Out, In] {
            Shelf.Pull(Out);
            Shelf.Insert(In);
        };
    }
    std::string PartName(int No) const { return BaseName + "." + TFileSplitter::GetNumString(No); }

    TStickShelf Shelf;
    TBytes Source = Pattern(3 * PartSize - 1000);
    std::vector<std::function<void()>> Steps;
    std::vector<std::string> Prompts;
    std::vector<std::string> Placed;
};

TEST_F(TMediaTest, EachPartGoesToTheStickInsertedWhateverItsLabelAndComesBack) {
    for (const char* name : {"STICK1", "STICK2", "STICK3"}) {
        Shelf.Make(name);
    }
    SplitOnto(Shelf.Insert("STICK1"));
    Steps = {{}, Swap("STICK1", "STICK2"), Swap("STICK2", "STICK3")};
    AnswerOk(3);
    ASSERT_TRUE(Splitter.Split());
    const std::string media = Shelf.MediaDir();
    EXPECT_EQ(Placed, (std::vector<std::string>{media + "/STICK1/" + PartName(0),
                                                media + "/STICK2/" + PartName(1),
                                                media + "/STICK3/" + PartName(2)}));
    for (int no = 0; no < 3; ++no) {
        EXPECT_TRUE(FileExists(Shelf.OnStick("STICK" + std::to_string(no + 1), PartName(no))));
    }
    // The manifest goes with the last part.
    EXPECT_TRUE(FileExists(Shelf.OnStick("STICK3", BaseName + ".sha256")));

    // The restore begins where the set began and asks for each part that is not there.
    Shelf.Pull("STICK3");
    Shelf.Insert("STICK1");
    Prompts.clear();
    Steps = {Swap("STICK1", "STICK2"), Swap("STICK2", "STICK3")};
    AnswerOk(2);
    Splitter.SetSourceFile(JoinPath(media + "/STICK1", BaseName));
    Splitter.SetDestDir(RestoreDir);
    ASSERT_TRUE(Splitter.Unsplit());
    ASSERT_TRUE(Splitter.SumCheck());
    EXPECT_EQ(ReadFile(Restored()), Source);
    EXPECT_EQ(Prompts.size(), 2u);
}

TEST_F(TMediaTest, AnotherStickOfTheSameLabelIsWrittenWhereTheFirstWas) {
    Shelf.Make("A");
    Shelf.Make("B");
    const std::string stick = Shelf.Insert("A", Shelf.MediaDir() + "/STICK");
    SplitOnto(stick);
    Steps = {{},
             [this, stick] {
                 Shelf.Pull("A");
                 Shelf.Insert("B", stick);
             },
             [this, stick] {
                 Shelf.Pull("B");
                 Shelf.Insert("A", stick);
             }};
    AnswerOk(3);
    ASSERT_TRUE(Splitter.Split());
    EXPECT_TRUE(FileExists(Shelf.OnStick("A", PartName(0))));
    EXPECT_TRUE(FileExists(Shelf.OnStick("B", PartName(1))));
    EXPECT_TRUE(FileExists(Shelf.OnStick("A", PartName(2))));
}

TEST_F(TMediaTest, NothingLandsUnderAMountPointWhoseMediumIsGone) {
    // A stick that the user mounts by hand at a folder of the internal disk.
    Shelf.Make("A");
    Shelf.Make("B");
    const std::string usb = Dir / "mnt-usb";
    SplitOnto(Shelf.Insert("A", usb));
    Steps = {{}, [this] { Shelf.Pull("A", true); }, [this, usb] { Shelf.Insert("B", usb); }};
    AnswerOk(4);
    Steps.push_back([this, usb] {
        Shelf.Pull("B", true);
        Shelf.Insert("A", usb);
    });
    ASSERT_TRUE(Splitter.Split());
    ASSERT_GE(App.Boxes().size(), 3u);
    EXPECT_EQ(App.Boxes()[2].Text,
              MediumGoneText(lanEN, usb, usb) +
                  "\n\nPlease insert disk 2 / 3.\nFile: " + JoinPath(usb, PartName(1)));
    EXPECT_TRUE(FileExists(Shelf.OnStick("B", PartName(1))));
    Shelf.Pull("A", true);
    EXPECT_TRUE(std::filesystem::is_empty(usb)) << "a part went to the internal disk";
}

TEST_F(TMediaTest, TheSameStickTakesAnotherPartWhenTheUserSaysSo) {
    Shelf.Make("BIG", "4m");
    SplitOnto(Shelf.Insert("BIG"));
    // OK with the stick left in: asked whether it is to take the part too.
    App.Answer(IDOK);
    App.Answer(IDOK);
    App.Answer(IDYES);
    App.Answer(IDOK);
    App.Answer(IDYES);
    ASSERT_TRUE(Splitter.Split());
    for (int no = 0; no < 3; ++no) {
        EXPECT_TRUE(FileExists(Shelf.OnStick("BIG", PartName(no))));
    }
    EXPECT_EQ(App.Boxes()[2].Caption, "Medium");
    EXPECT_TRUE(App.Boxes()[2].Text.starts_with("This is still the medium of part 000: BIG at "))
        << App.Boxes()[2].Text;
    EXPECT_EQ(App.Boxes()[2].Flags, MB_YESNO | MB_ICONQUESTION);
}

TEST_F(TMediaTest, SeveralNewSticksAreOfferedToChooseFrom) {
    for (const char* name : {"STICK1", "STICK2", "STICK3"}) {
        Shelf.Make(name);
    }
    SplitOnto(Shelf.Insert("STICK1"));
    Steps = {{}, [this] {
                 Shelf.Pull("STICK1");
                 Shelf.Insert("STICK2");
                 Shelf.Insert("STICK3");
             }};
    AnswerOk(4);
    App.Choose(1);
    Splitter.SetRecoveryParts(0);
    // The third part goes to the one stick not written yet.
    ASSERT_TRUE(Splitter.Split());
    ASSERT_EQ(App.MediumChoices().size(), 4u);
    EXPECT_EQ(App.MediumChoices()[2].size(), 2u);
    EXPECT_EQ(App.Boxes()[2].Text, ChooseMediumText(lanEN, true));
    EXPECT_TRUE(FileExists(Shelf.OnStick("STICK3", PartName(1))));
    EXPECT_TRUE(FileExists(Shelf.OnStick("STICK2", PartName(2))));
}

TEST_F(TMediaTest, NoNewStickIsSaidAndAskedAgain) {
    Shelf.Make("STICK1");
    Shelf.Make("STICK2");
    Shelf.Make("STICK3");
    SplitOnto(Shelf.Insert("STICK1"));
    Steps = {{},
             [this] { Shelf.Pull("STICK1"); },
             [this] { Shelf.Insert("STICK2"); },
             Swap("STICK2", "STICK3")};
    AnswerOk(4);
    ASSERT_TRUE(Splitter.Split());
    EXPECT_EQ(App.Boxes()[2].Text, std::string(NoNewMediumText(lanEN)) +
                                       "\n\nPlease insert disk 2 / 3.\nFile: " +
                                       JoinPath(Shelf.MediaDir() + "/STICK1", PartName(1)));
    EXPECT_TRUE(FileExists(Shelf.OnStick("STICK2", PartName(1))));
}

TEST_F(TMediaTest, AFullStickAsksForSpaceOnThatStick) {
    Shelf.Make("STICK1");
    Shelf.Make("SMALL", "200k");
    SplitOnto(Shelf.Insert("STICK1"));
    Steps = {{}, Swap("STICK1", "SMALL")};
    AnswerOk(2);
    App.Answer(IDCANCEL);
    EXPECT_FALSE(Splitter.Split());
    EXPECT_EQ(Splitter.Outcome().Question, TQuestion::NoDiskSpace);
    EXPECT_EQ(Splitter.Outcome().FileName, JoinPath(Shelf.MediaDir() + "/SMALL", PartName(1)));
}

TEST_F(TMediaTest, APartOverTheFat32LimitIsRefusedBeforeItIsWritten) {
    Shelf.Make("FAT");
    const std::string stick = Shelf.Insert("FAT");
    const std::int64_t splitSize = std::int64_t{5} << 30;
    // A sparse source of two such parts: nothing of it is read.
    const std::string source = JoinPath(SourceDir, BaseName);
    WriteFile(source, {});
    std::filesystem::resize_file(source, 2 * splitSize);
    Splitter.SetSplitSize(splitSize);
    Splitter.SetSourceFile(source);
    Splitter.SetDestDir(stick);
    Splitter.SetMediaSource(Shelf.Source({"FAT"}));
    Splitter.SetDiskRequest(false);
    try {
        Splitter.Split();
        FAIL() << "the split went on";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(),
                  Fat32LimitText(lanEN, JoinPath(stick, PartName(0)), splitSize + 1));
    }
    EXPECT_TRUE(std::filesystem::is_empty(stick));
}

TEST_F(TMediaTest, ALostStickIsRebuiltFromTheRecoveryPartsOnTheOthers) {
    for (const char* name : {"STICK1", "STICK2", "STICK3", "STICK4"}) {
        Shelf.Make(name);
    }
    SplitOnto(Shelf.Insert("STICK1"));
    Splitter.SetRecoveryParts(1);
    Steps = {{}, Swap("STICK1", "STICK2"), Swap("STICK2", "STICK3"), Swap("STICK3", "STICK4")};
    AnswerOk(4);
    ASSERT_TRUE(Splitter.Split());
    EXPECT_TRUE(FileExists(Shelf.OnStick("STICK4", BaseName + ".sha256")));

    // STICK2 is lost; the others are in at once.
    Shelf.Insert("STICK1");
    Shelf.Insert("STICK3");
    Prompts.clear();
    Steps.clear();
    App.Answer(IDCANCEL);
    Splitter.SetSourceFile(JoinPath(Shelf.MediaDir() + "/STICK1", BaseName));
    Splitter.SetDestDir(RestoreDir);
    ASSERT_TRUE(Splitter.Unsplit());
    ASSERT_TRUE(Splitter.SumCheck());
    EXPECT_EQ(ReadFile(Restored()), Source);
}

}  // namespace
}  // namespace quarzel::test
