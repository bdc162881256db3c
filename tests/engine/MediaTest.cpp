// A split that asks for media follows the sticks that the user takes in and out, and a
// restore finds the parts on whichever stick is in. Sticks are tmpfs mounts (root only).
#include <gtest/gtest.h>

#include <functional>

#include "SplitterFixture.h"
#include "engine/format/EPartDamaged.h"
#include "engine/format/EPartMissing.h"
#include "engine/text/MediumTexts.h"
#include "engine/text/OutcomeTexts.h"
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
    std::string At(const std::string& Stick) const { return Shelf.MediaDir() + "/" + Stick; }
    // How a question for the next stick names File, which goes to the stick's root.
    static std::string Place(const std::string& File) {
        return File + ", into the top folder of the medium put in";
    }
    // Pulls Stick, leaving its folder, while the first box for which Is holds is shown.
    void PullDuring(const std::string& Stick,
                    std::function<bool(const TScriptedApplication::TBox&)> Is) {
        App.OnMessageBox = [this, Stick, Is, pulled = false](const auto& Box) mutable {
            if (!pulled && Is(Box)) {
                pulled = true;
                Shelf.Pull(Stick, true);
            }
        };
    }
    // After a split: question Prompt said that Stick, chosen for File, was gone, and asked for
    // disk Disk with Asked; the folder Stick left holds nothing of the set.
    void ExpectAskedAgain(std::size_t Prompt, const std::string& Stick, const std::string& File,
                          int Disk, const std::string& Asked) {
        EXPECT_EQ(App.Unexpected().size(), 0u);
        TMedium medium;
        medium.Label = Stick;
        medium.MountPoint = At(Stick);
        ASSERT_GT(Prompts.size(), Prompt);
        EXPECT_EQ(Prompts[Prompt], MediumLeftText(lanEN, medium, JoinPath(At(Stick), File)) +
                                       "\n\nPlease insert disk " + std::to_string(Disk) +
                                       " / 3.\nFile: " + Asked);
        EXPECT_TRUE(std::filesystem::is_empty(At(Stick))) << "a file went to the internal disk";
    }
    // Splits Source with one recovery part into a folder, without media, and puts a part onto
    // each of STICK1 to STICK3, the manifest with the last; the folder.
    std::string SplitWithRecoveryPart() {
        for (const char* name : {"STICK1", "STICK2", "STICK3"}) {
            Shelf.Make(name);
        }
        const std::string parts = Dir / "parts";
        std::filesystem::create_directories(parts);
        Splitter.SetDiskRequest(false);
        Splitter.SetRecoveryParts(1);
        UseSource(Source, PartSize);
        Splitter.SetDestDir(parts);
        EXPECT_TRUE(Splitter.Split());
        for (int no = 0; no < 3; ++no) {
            CopyOnto("STICK" + std::to_string(no + 1), parts, PartName(no));
        }
        CopyOnto("STICK3", parts, BaseName + ".sha256");
        Splitter.SetDiskRequest(true);
        Splitter.SetMediaSource(Shelf.Source());
        return parts;
    }
    // How a question's path to part No ends. Appended, not prefixed: GCC 12 at -O3 warns about
    // a literal put in front of a temporary string.
    std::string PathEnd(int No) const { return std::string("/").append(PartName(No)); }
    // The set split onto the new sticks STICK1 to STICK3, a part on each, with STICK3 left in.
    bool SplitOntoThreeSticks() {
        for (const char* name : {"STICK1", "STICK2", "STICK3"}) {
            Shelf.Make(name);
        }
        SplitOnto(Shelf.Insert("STICK1"));
        Steps = {{}, Swap("STICK1", "STICK2"), Swap("STICK2", "STICK3")};
        AnswerOk(3);
        return Splitter.Split();
    }
    // Copies File of the set in folder From onto Stick.
    void CopyOnto(const std::string& Stick, const std::string& From, const std::string& File) {
        std::filesystem::copy_file(JoinPath(From, File), Shelf.OnStick(Stick, File));
    }

    TStickShelf Shelf;
    TBytes Source = Pattern(3 * PartSize - 1000);
    std::vector<std::function<void()>> Steps;
    std::vector<std::string> Prompts;
    std::vector<std::string> Placed;
};

TEST_F(TMediaTest, EachPartGoesToTheStickInsertedWhateverItsLabelAndComesBack) {
    ASSERT_TRUE(SplitOntoThreeSticks());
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

// Each question counts the media the run needs, the recovery part's among them, and names the
// file that goes onto the medium put in and its folder there, not the folder on the last one.
TEST_F(TMediaTest, TheQuestionsCountTheRecoveryPartAndNameWhereEachFileGoes) {
    for (const char* name : {"STICK1", "STICK2", "STICK3", "STICK4"}) {
        Shelf.Make(name);
    }
    const std::string films = Shelf.Insert("STICK1") + "/Filme";
    std::filesystem::create_directory(films);
    SplitOnto(films);
    Splitter.SetRecoveryParts(1);
    Steps = {{}, Swap("STICK1", "STICK2"), Swap("STICK2", "STICK3"), Swap("STICK3", "STICK4")};
    AnswerOk(4);
    ASSERT_TRUE(Splitter.Split());
    const auto asked = [](int Disk, const std::string& File) {
        return "Please insert disk " + std::to_string(Disk) + " / 4.\nFile: " + File +
               ", into the folder Filme of the medium put in";
    };
    EXPECT_EQ(Prompts,
              (std::vector<std::string>{asked(1, PartName(0)), asked(2, PartName(1)),
                                        asked(3, PartName(2)), asked(4, BaseName + ".rec00")}));
    EXPECT_TRUE(FileExists(Shelf.OnStick("STICK4", "Filme/" + BaseName + ".rec00")));
}

TEST_F(TMediaTest, TheQuestionsOfTheEventCountAsTheBuiltInOnes) {
    for (const char* name : {"STICK1", "STICK2", "STICK3", "STICK4"}) {
        Shelf.Make(name);
    }
    SplitOnto(Shelf.Insert("STICK1"));
    Splitter.SetRecoveryParts(1);
    std::vector<std::string> asked;
    Splitter.OnNextDisk = [&](int No, const std::string& FileName, int Total, bool&) {
        asked.push_back(std::to_string(No + 1) + " / " + std::to_string(Total) + " " + FileName);
        const char* const sticks[] = {"STICK1", "STICK2", "STICK3", "STICK4"};
        if (No > 0) {
            Swap(sticks[No - 1], sticks[No])();
        }
    };
    ASSERT_TRUE(Splitter.Split());
    const std::string place = ", into the top folder of the medium put in";
    EXPECT_EQ(asked, (std::vector<std::string>{
                         "1 / 4 " + PartName(0) + place, "2 / 4 " + PartName(1) + place,
                         "3 / 4 " + PartName(2) + place, "4 / 4 " + BaseName + ".rec00" + place}));
    EXPECT_TRUE(FileExists(Shelf.OnStick("STICK4", BaseName + ".rec00")));
    EXPECT_TRUE(App.Boxes().empty());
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
    EXPECT_EQ(App.Boxes()[2].Text,
              std::string(NoNewMediumText(lanEN)) +
                  "\n\nPlease insert disk 2 / 3.\nFile: " + Place(PartName(1)));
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

TEST_F(TMediaTest, AStickPulledWhileTheSpaceQuestionIsShownIsAskedForAgain) {
    for (const char* name : {"STICK1", "SMALL", "STICK2", "STICK3"}) {
        Shelf.Make(name, name == std::string("SMALL") ? "200k" : "2m");
    }
    SplitOnto(Shelf.Insert("STICK1"));
    Steps = {
        {}, Swap("STICK1", "SMALL"), [this] { Shelf.Insert("STICK2"); }, Swap("STICK2", "STICK3")};
    PullDuring("SMALL", [](const auto& Box) { return Box.Caption == "Error"; });
    AnswerOk(5);
    ASSERT_TRUE(Splitter.Split());
    ExpectAskedAgain(2, "SMALL", PartName(1), 2, Place(PartName(1)));
    EXPECT_TRUE(FileExists(Shelf.OnStick("STICK2", PartName(1))));
}

TEST_F(TMediaTest, AStickPulledBeforeTheAnswerThatItIsToTakeAnotherPartIsAskedForAgain) {
    Shelf.Make("BIG", "4m");
    Shelf.Make("STICK2");
    Shelf.Make("STICK3");
    SplitOnto(Shelf.Insert("BIG"));
    PullDuring("BIG", [](const auto& Box) { return Box.Flags == (MB_YESNO | MB_ICONQUESTION); });
    Steps = {{}, {}, [this] { Shelf.Insert("STICK2"); }, Swap("STICK2", "STICK3")};
    App.Answer(IDOK);
    App.Answer(IDOK);
    App.Answer(IDYES);
    AnswerOk(2);
    ASSERT_TRUE(Splitter.Split());
    ExpectAskedAgain(2, "BIG", PartName(1), 2, Place(PartName(1)));
    EXPECT_TRUE(FileExists(Shelf.OnStick("STICK2", PartName(1))));
}

TEST_F(TMediaTest, AStickPulledBeforeItIsChosenIsAskedForAgain) {
    for (const char* name : {"STICK1", "STICK2", "STICK3"}) {
        Shelf.Make(name);
    }
    SplitOnto(Shelf.Insert("STICK1"));
    Steps = {{},
             [this] {
                 Shelf.Pull("STICK1");
                 Shelf.Insert("STICK2");
                 Shelf.Insert("STICK3");
             },
             [this] { Shelf.Pull("STICK3", true); },
             {},
             [this] {
                 Shelf.Pull("STICK2");
                 Shelf.Insert("STICK3");
             }};
    App.Choose(1);
    AnswerOk(5);
    Splitter.SetRecoveryParts(0);
    ASSERT_TRUE(Splitter.Split());
    EXPECT_EQ(Prompts.size(), 5u);
    EXPECT_TRUE(FileExists(Shelf.OnStick("STICK2", PartName(1))));
    EXPECT_TRUE(FileExists(Shelf.OnStick("STICK3", PartName(2))));
    Shelf.Pull("STICK3", true);
    ExpectAskedAgain(3, "STICK3", PartName(1), 2, Place(PartName(1)));
}

TEST_F(TMediaTest, TheManifestFollowsTheLastStickBackWhenItWasPulledFirst) {
    for (const char* name : {"STICK1", "STICK2", "STICK3"}) {
        Shelf.Make(name);
    }
    SplitOnto(Shelf.Insert("STICK1"));
    Splitter.OnFileProgress = [this](int No, int, bool&) {
        if (No == 2) {
            Shelf.Pull("STICK3", true);
        }
    };
    Steps = {
        {}, Swap("STICK1", "STICK2"), Swap("STICK2", "STICK3"), [this] { Shelf.Insert("STICK3"); }};
    AnswerOk(4);
    // Put back, it is still the medium of the last part.
    App.Answer(IDYES);
    ASSERT_TRUE(Splitter.Split());
    EXPECT_EQ(Prompts.size(), 4u);
    const std::string manifest = BaseName + ".sha256";
    EXPECT_TRUE(FileExists(Shelf.OnStick("STICK3", manifest)));
    Shelf.Pull("STICK3", true);
    ExpectAskedAgain(3, "STICK3", manifest, 3, Place(manifest));
}

// D1 holds parts 000 and 001, D2 the last part and the manifest; X, in from the start, holds
// the last part of yesterday's version, whose edit the checksum byte cannot see.
TEST_F(TMediaTest, APartOfAnotherSetOnAnotherStickIsNotTakenUnasked) {
    TBytes yesterday = Source;
    std::swap(yesterday[2 * PartSize + 10], yesterday[2 * PartSize + 20]);
    ASSERT_NE(yesterday, Source);
    const std::string old = Dir / "old";
    const std::string now = Dir / "new";
    std::filesystem::create_directories(old);
    std::filesystem::create_directories(now);
    Splitter.SetDiskRequest(false);
    Splitter.SetManifest(false);
    UseSource(yesterday, PartSize);
    Splitter.SetDestDir(old);
    ASSERT_TRUE(Splitter.Split());
    Splitter.SetManifest(true);
    UseSource(Source, PartSize);
    Splitter.SetDestDir(now);
    ASSERT_TRUE(Splitter.Split());

    struct TCase {
        std::string Prefix;
        // The manifest lies beside part 000 too.
        bool ManifestOnD1;
    };
    for (const TCase& c : {TCase{"A", false}, TCase{"M", true}}) {
        SCOPED_TRACE(c.Prefix);
        const std::string d1 = c.Prefix + "D1";
        const std::string d2 = c.Prefix + "D2";
        const std::string x = c.Prefix + "X";
        for (const std::string& name : {d1, d2, x}) {
            Shelf.Make(name);
        }
        CopyOnto(d1, now, PartName(0));
        CopyOnto(d1, now, PartName(1));
        CopyOnto(d2, now, PartName(2));
        CopyOnto(d2, now, BaseName + ".sha256");
        if (c.ManifestOnD1) {
            CopyOnto(d1, now, BaseName + ".sha256");
        }
        CopyOnto(x, old, PartName(2));
        Shelf.Insert(d1);
        Shelf.Insert(x);
        Splitter.SetDiskRequest(true);
        Splitter.SetMediaSource(Shelf.Source());
        Splitter.SetSourceFile(JoinPath(At(d1), BaseName));
        Splitter.SetDestDir(RestoreDir);
        Prompts.clear();
        Placed.clear();
        if (!c.ManifestOnD1) {
            App.Answer(IDNO);
        }
        Steps = {[this, d2] { Shelf.Insert(d2); }};
        App.Answer(IDOK);
        const std::size_t boxes = App.Boxes().size();
        ASSERT_TRUE(Splitter.Unsplit());
        ASSERT_TRUE(Splitter.SumCheck());
        EXPECT_EQ(ReadFile(Restored()), Source);
        EXPECT_EQ(App.Unexpected().size(), 0u);
        ASSERT_EQ(App.Boxes().size(), boxes + (c.ManifestOnD1 ? 1 : 2));
        if (!c.ManifestOnD1) {
            EXPECT_EQ(App.Boxes()[boxes].Text,
                      FoundPartQuestion(lanEN, 2, JoinPath(At(x), PartName(2))));
            EXPECT_EQ(App.Boxes()[boxes].Flags, MB_YESNO | MB_ICONQUESTION);
        }
        ASSERT_EQ(Prompts.size(), 1u);
        EXPECT_TRUE(Prompts[0].starts_with("Please insert disk no 3 / 3.")) << Prompts[0];
        EXPECT_EQ(Placed, std::vector<std::string>{JoinPath(At(d2), PartName(2))});
        for (const std::string& name : {d1, d2, x}) {
            Shelf.Pull(name);
        }
        std::filesystem::remove(Restored());
    }
}

// Three sticks and a recovery part, which goes back onto the first with the manifest; two
// bytes of the last part swapped, which the checksum byte cannot see. The restore begins on
// the last stick, where no manifest lies, reads its part, and finds it damaged as soon as the
// first stick brings the manifest.
TEST_F(TMediaTest, TheManifestOnAStickOfTheRestoreChecksThePartsReadFromTheOthers) {
    for (const char* name : {"STICK1", "STICK2", "STICK3"}) {
        Shelf.Make(name);
    }
    SplitOnto(Shelf.Insert("STICK1"));
    Splitter.SetRecoveryParts(1);
    Steps = {{}, Swap("STICK1", "STICK2"), Swap("STICK2", "STICK3"), Swap("STICK3", "STICK1")};
    AnswerOk(4);
    ASSERT_TRUE(Splitter.Split());
    for (const char* file : {".000", ".rec00", ".sha256"}) {
        EXPECT_TRUE(FileExists(Shelf.OnStick("STICK1", BaseName + file))) << file;
    }
    const std::string last = Shelf.OnStick("STICK3", PartName(2));
    TBytes bytes = ReadFile(last);
    std::swap(bytes[10], bytes[20]);
    WriteFile(last, bytes);

    Shelf.Pull("STICK1");
    Shelf.Insert("STICK3");
    Prompts.clear();
    Steps = {Swap("STICK3", "STICK1")};
    AnswerOk(1);
    Splitter.SetSourceFile(JoinPath(At("STICK3"), BaseName));
    Splitter.SetDestDir(RestoreDir);
    try {
        Splitter.Unsplit();
        FAIL() << "the restore went on";
    } catch (const EPartDamaged& error) {
        EXPECT_TRUE(error.Message().starts_with("The part file is damaged: \n" +
                                                JoinPath(At("STICK3"), PartName(2)) + "\n" +
                                                HashMismatchText(lanEN)))
            << error.Message();
    }
    EXPECT_EQ(Prompts.size(), 1u);
    EXPECT_FALSE(FileExists(Restored()));
}

// OK with the wrong stick in: the question for the part comes again and says what the sticks
// in hold. The restore begins on the last stick, from a set without part 000 beside it, and
// reads each part as its stick comes.
TEST_F(TMediaTest, AWrongStickIsSaidWhatItHolds) {
    Shelf.Make("EMPTY");
    ASSERT_TRUE(SplitOntoThreeSticks());

    Prompts.clear();
    Steps = {Swap("STICK3", "STICK2"), Swap("STICK2", "EMPTY"), Swap("EMPTY", "STICK1")};
    AnswerOk(3);
    const std::size_t boxes = App.Boxes().size();
    Splitter.SetSourceFile(JoinPath(At("STICK3"), BaseName));
    Splitter.SetDestDir(RestoreDir);
    ASSERT_TRUE(Splitter.Unsplit());
    ASSERT_TRUE(Splitter.SumCheck());
    EXPECT_EQ(ReadFile(Restored()), Source);
    const std::string question =
        "Please insert disk no 1 / 3.\nFile: " + JoinPath(At("STICK3"), PartName(0));
    ASSERT_EQ(Prompts.size(), 3u);
    EXPECT_EQ(Prompts[0], question + "\nstill missing: 1, 2 of 3");
    EXPECT_EQ(Prompts[1],
              "STICK2 holds " + PartName(1) + ".\n\n" + question + "\nstill missing: 1 of 3");
    EXPECT_EQ(Prompts[2], "EMPTY holds no part of " + BaseName + ".\n\n" + question +
                              "\nstill missing: 1 of 3");
    EXPECT_EQ(App.Boxes()[boxes].Caption, "");
    EXPECT_EQ(App.Boxes()[boxes + 1].Caption, "Medium");
}

// The sticks come in any order, each once: every part a stick holds is read when it is in,
// the last one too before the size of the others is known.
TEST_F(TMediaTest, SticksInAnyOrderAreEachPutInOnce) {
    ASSERT_TRUE(SplitOntoThreeSticks());
    Shelf.Pull("STICK3");

    // How each question ends: what is still missing, or where the count is not known yet,
    // the name of part 000 that it asks for.
    const std::string first = PathEnd(0);
    struct TCase {
        std::vector<std::string> Order;
        std::vector<std::string> Ends;
    };
    for (const TCase& c : {TCase{{"STICK3", "STICK1", "STICK2"}, {"1, 2 of 3", "2 of 3"}},
                           TCase{{"STICK3", "STICK2", "STICK1"}, {"1, 2 of 3", "1 of 3"}},
                           TCase{{"STICK1", "STICK2", "STICK3"}, {"2, 3 of 3", "3 of 3"}},
                           TCase{{"STICK2", "STICK3", "STICK1"}, {first, "1 of 3"}},
                           TCase{{"STICK2", "STICK1", "STICK3"}, {first, "3 of 3"}}}) {
        SCOPED_TRACE(c.Order[0] + " " + c.Order[1] + " " + c.Order[2]);
        Shelf.Insert(c.Order[0]);
        Prompts.clear();
        Steps = {Swap(c.Order[0], c.Order[1]), Swap(c.Order[1], c.Order[2])};
        AnswerOk(2);
        Splitter.SetSourceFile(JoinPath(At(c.Order[0]), BaseName));
        Splitter.SetDestDir(RestoreDir);
        ASSERT_TRUE(Splitter.Unsplit());
        ASSERT_TRUE(Splitter.SumCheck());
        EXPECT_EQ(ReadFile(Restored()), Source);
        ASSERT_EQ(Prompts.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            const std::string end = c.Ends[i] == first ? first : "\nstill missing: " + c.Ends[i];
            EXPECT_TRUE(Prompts[i].ends_with(end)) << Prompts[i];
        }
        Shelf.Pull(c.Order[2]);
        std::filesystem::remove(Restored());
    }
}

// The first stick is lost, answered with Cancel, and rebuilt at the end from the recovery part
// and the data restored from the others, which are no longer in: one insertion each. The
// recovery part lies on the second stick put in, or with the last part and the manifest.
TEST_F(TMediaTest, ALostStickIsRebuiltFromTheDataRestoredWithOneStickIn) {
    const std::string parts = SplitWithRecoveryPart();

    // How the first question ends: the count is known from the manifest on the last stick.
    const std::string first = PathEnd(0);
    struct TCase {
        std::string In;
        std::string Next;
        std::string FirstEnd;
    };
    for (const TCase& c : {TCase{"STICK3", "STICK2", "still missing: 1, 2 of 3"},
                           TCase{"STICK2", "STICK3", first}}) {
        SCOPED_TRACE(c.In);
        const std::string recovery = Shelf.OnStick(c.Next, BaseName + ".rec00");
        std::filesystem::copy_file(JoinPath(parts, BaseName + ".rec00"), recovery);
        Shelf.Insert(c.In);
        Prompts.clear();
        Steps = {Swap(c.In, c.Next)};
        App.Answer(IDOK);
        App.Answer(IDCANCEL);
        Splitter.SetSourceFile(JoinPath(At(c.In), BaseName));
        Splitter.SetDestDir(RestoreDir);
        ASSERT_TRUE(Splitter.Unsplit());
        ASSERT_TRUE(Splitter.SumCheck());
        EXPECT_EQ(ReadFile(Restored()), Source);
        EXPECT_EQ(App.Unexpected().size(), 0u);
        ASSERT_EQ(Prompts.size(), 2u);
        EXPECT_TRUE(Prompts[0].ends_with(c.FirstEnd)) << Prompts[0];
        EXPECT_TRUE(Prompts[1].ends_with(PathEnd(0) + "\nstill missing: 1 of 3")) << Prompts[1];
        Shelf.Pull(c.Next);
        std::filesystem::remove(recovery);
        std::filesystem::remove(Restored());
    }
}

// The recovery part lies on the lost stick: the part answered with Cancel is named as missing,
// with why nothing could stand in for it.
TEST_F(TMediaTest, APartLostWithTheRecoveryPartIsNamedAsMissing) {
    const std::string parts = SplitWithRecoveryPart();
    CopyOnto("STICK1", parts, BaseName + ".rec00");
    Shelf.Insert("STICK3");
    Steps = {Swap("STICK3", "STICK2")};
    App.Answer(IDOK);
    App.Answer(IDCANCEL);
    Splitter.SetSourceFile(JoinPath(At("STICK3"), BaseName));
    Splitter.SetDestDir(RestoreDir);
    try {
        Splitter.Unsplit();
        FAIL() << "the restore ended without the part";
    } catch (const EPartMissing& error) {
        EXPECT_TRUE(error.Message().starts_with(FilesNotFoundText(lanEN) +
                                                JoinPath(At("STICK3"), PartName(0)) + "\n"))
            << error.Message();
    }
    EXPECT_EQ(Prompts.size(), 2u);
    EXPECT_FALSE(FileExists(Restored()));
}

// Eject in the list of several new media ejects the one selected, not the one written last.
TEST_F(TMediaTest, EjectFromTheListTakesTheSelectedMedium) {
    for (const char* name : {"STICK1", "STICK2", "STICK3"}) {
        Shelf.Make(name);
    }
    SplitOnto(Shelf.Insert("STICK1"));
    std::string ejected;
    Steps = {{},
             [this] {
                 Shelf.Insert("STICK2");
                 Shelf.Insert("STICK3");
             },
             {}};
    App.OnMediumPrompt = [&, step = 0](TMediumPrompt& Prompt) mutable {
        if (step < 2 && Steps[step]) {
            Steps[step]();
        }
        if (step++ == 2) {
            ASSERT_EQ(Prompt.Choices.size(), 2u);
            ASSERT_TRUE(Prompt.Eject);
            ejected = Prompt.Eject(1).Text;
        }
    };
    AnswerOk(2);
    App.Answer(IDCANCEL);
    EXPECT_FALSE(Splitter.Split());
    EXPECT_NE(ejected.find("STICK3"), std::string::npos) << ejected;
    EXPECT_EQ(ejected.find("STICK1"), std::string::npos) << ejected;
}

}  // namespace
}  // namespace quarzel::test
