#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "SplitterFixture.h"
#include "support/ErrorOf.h"

namespace quarzel::test {
namespace {

// Names that lead to no regular file: none of them may block a run or give a part set.
class TSpecialFiles : public TSplitterTest {
  protected:
    struct TKind {
        std::string Name;
        std::string Target;  // what a symbolic link points to; empty: a named pipe
    };

    std::vector<TKind> Kinds() const {
        std::vector<TKind> kinds = {{"named pipe", ""},
                                    {"/dev/zero", "/dev/zero"},
                                    {"/dev/full", "/dev/full"},
                                    {"/proc file", "/proc/self/status"}};
        struct stat info {};
        if (::stat("/dev/loop0", &info) == 0 && S_ISBLK(info.st_mode)) {
            kinds.push_back({"block device", "/dev/loop0"});
        }
        return kinds;
    }

    static void Make(const TKind& Kind, const std::string& Path) {
        std::filesystem::remove(Path);
        if (Kind.Target.empty()) {
            ASSERT_EQ(::mkfifo(Path.c_str(), 0600), 0);
        } else {
            std::filesystem::create_symlink(Kind.Target, Path);
        }
    }

    std::string Refusal(const std::string& Path) const {
        return (Splitter.Language() == lanDE ? "Die Datei ist keine reguläre Datei: \n"
                                             : "The file is not a regular file: \n") +
               Path;
    }
};

TEST_F(TSpecialFiles, SourceIsRefusedBeforeAnyPartIsWritten) {
    const std::string source = SourceDir + "/data.bin";
    for (const TKind& kind : Kinds()) {
        SCOPED_TRACE(kind.Name);
        std::filesystem::remove(source);
        UseSource({}, 1000);
        Make(kind, source);
        Splitter.SetSourceFile(source);
        for (const auto language : {lanDE, lanEN}) {
            Splitter.SetLanguage(language);
            EXPECT_EQ(ErrorOf([&] { return Splitter.Split(); }), Refusal(source));
        }
        EXPECT_TRUE(std::filesystem::is_empty(DestDir));
    }
}

// A restore next to an existing file of the restored name: whichever part is no regular
// file, the run is refused before anything is written and the existing file stays.
TEST_F(TSpecialFiles, PartIsRefusedBeforeTheRestoredFileIsTouched) {
    MakePartSet(Pattern(3000), 1000);
    for (const int no : {0, 1, 2}) {
        const TBytes part = ReadFile(Part(no));
        for (const TKind& kind : Kinds()) {
            SCOPED_TRACE(kind.Name + " as part " + std::to_string(no));
            WriteFile(Restored(), {1, 2, 3});
            Make(kind, Part(no));
            Splitter.SetLanguage(lanEN);
            EXPECT_EQ(ErrorOf([&] { return Splitter.Unsplit(); }), Refusal(Part(no)));
            EXPECT_EQ(ReadFile(Restored()), (TBytes{1, 2, 3}));
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(RestoreDir),
                                    std::filesystem::directory_iterator()),
                      1);
        }
        std::filesystem::remove(Part(no));
        WriteFile(Part(no), part);
    }
}

// A named pipe where a part is to be written is refused untouched; a symbolic link to a device
// there is replaced itself, so the device is never written. A /proc file is left to the
// stream's own test: the space test cannot judge its file system.
TEST_F(TSpecialFiles, PartToBeWrittenIsRefusedUntouchedOrItsLinkReplaced) {
    for (const TKind& kind : Kinds()) {
        if (kind.Target.starts_with("/proc")) {
            continue;
        }
        SCOPED_TRACE(kind.Name);
        std::filesystem::remove_all(DestDir);
        std::filesystem::create_directory(DestDir);
        UseSource(Pattern(3000), 1000);
        Make(kind, Part(1));
        if (!kind.Target.empty()) {
            EXPECT_EQ(ErrorOf([&] { return Splitter.Split(); }), "(true)");
            EXPECT_FALSE(std::filesystem::is_symlink(Part(1)));
            ExpectPartSet(Pattern(3000), 1000);
            continue;
        }
        EXPECT_EQ(ErrorOf([&] { return Splitter.Split(); }), Refusal(Part(1)));
        EXPECT_EQ(ReadFile(Part(0)).size(), 1001u);
        EXPECT_FALSE(Exists(Part(2)));
    }
}

TEST_F(TSpecialFiles, CompletenessQueriesDoNotWaitForAPipe) {
    MakePartSet(Pattern(3000), 1000);
    Make({"named pipe", ""}, Part(0));
    Splitter.SetLanguage(lanEN);
    EXPECT_EQ(ErrorOf([&] { return Splitter.FilesComplete().empty(); }), Refusal(Part(0)));
    EXPECT_EQ(ErrorOf([&] { return Splitter.GetExpectedFileCount() > 0; }), Refusal(Part(0)));
    EXPECT_EQ(Splitter.GetSplitCountByFirstFile(Part(0)), 0);
}

}  // namespace
}  // namespace quarzel::test
