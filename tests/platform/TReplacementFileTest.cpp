#include "platform/TReplacementFile.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>

#include "platform/Paths.h"
#include "platform/StreamErrors.h"
#include "support/TestFiles.h"

namespace quarzel {
namespace {

namespace fs = std::filesystem;
using test::TBytes;
using test::TTempDir;

std::size_t Entries(const std::string& Dir) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(Dir), fs::directory_iterator()));
}

std::vector<std::string> Names(const std::string& Dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Dir)) {
        names.push_back(entry.path().filename());
    }
    std::ranges::sort(names);
    return names;
}

// Every case runs as on a file system with unnamed files (this one, where it has them) and
// as on one without.
class TReplacementFileTest : public testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        if (!GetParam()) {
            FNamed.emplace();
        }
    }

  private:
    std::optional<test::TNamedReplacements> FNamed;
};

INSTANTIATE_TEST_SUITE_P(, TReplacementFileTest, testing::Values(true, false),
                         [](const auto& Info) { return Info.param ? "Unnamed" : "Named"; });

TEST_P(TReplacementFileTest, TargetStaysUntilCommitAndTheScratchGoesUnlessKept) {
    TTempDir dir;
    const std::string target = dir / "t";
    test::WriteFile(target, {1, 2, 3});
    const auto mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(target, mode);
    const TBytes data = {9, 8};
    {
        TReplacementFile dropped(target);
        dropped.Stream().Write(data.data(), data.size());
    }
    EXPECT_EQ(Entries(dir.Path()), 1u);
    std::string kept;
    {
        TReplacementFile file(target);
        file.Stream().Write(data.data(), data.size());
        file.Keep();
        kept = file.FileName();
    }
    EXPECT_EQ(ExtractFileDir(kept), dir.Path());
    EXPECT_EQ(test::ReadFile(kept), data);
    EXPECT_EQ(test::ReadFile(target), (TBytes{1, 2, 3}));
    fs::remove(kept);
    {
        TReplacementFile file(target);
        file.Stream().Write(data.data(), data.size());
        EXPECT_EQ(test::ReadFile(target), (TBytes{1, 2, 3}));
        file.Commit();
    }
    EXPECT_EQ(test::ReadFile(target), data);
    EXPECT_EQ(fs::status(target).permissions(), mode);
    EXPECT_EQ(Entries(dir.Path()), 1u);
}

// Without a Target to copy from, the new file gets the mode of any new file, whichever way it
// was made.
TEST_P(TReplacementFileTest, NewTargetGetsTheModeTheUmaskLeaves) {
    TTempDir dir;
    const mode_t before = ::umask(027);
    std::optional<TReplacementFile> file;
    EXPECT_NO_THROW(file.emplace(dir / "t"));
    ::umask(before);
    ASSERT_TRUE(file);
    file->Commit();
    EXPECT_EQ(fs::status(dir / "t").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_P(TReplacementFileTest, BareNameStaysInTheCurrentDirectory) {
    TTempDir dir;
    const fs::path before = fs::current_path();
    fs::current_path(dir.Path());
    std::string kept;
    {
        TReplacementFile file("bare");
        file.Keep();
        kept = file.FileName();
    }
    fs::current_path(before);
    EXPECT_TRUE(kept.starts_with(".bare.")) << kept;
    EXPECT_TRUE(test::Exists(dir / kept));
}

// While it is written the new file has no name where the file system offers that; elsewhere
// its name says that it is in progress. Either way the data read back from their start, and a
// kept file's name no longer says so.
TEST_P(TReplacementFileTest, NewFileIsUnnamedOrMarkedInProgressUntilKept) {
    TTempDir dir;
    const TBytes data = test::Pattern(10000);
    TReplacementFile file(dir / "t");
    file.Stream().Write(data.data(), data.size());
    const std::vector<std::string> writing = Names(dir.Path());
    if (GetParam()) {
        EXPECT_EQ(writing, std::vector<std::string>{});
    } else {
        ASSERT_EQ(writing.size(), 1u);
        EXPECT_EQ(dir / writing[0], file.FileName());
        EXPECT_TRUE(writing[0].starts_with(".t.") && writing[0].ends_with(".quarzel"))
            << writing[0];
    }
    file.CloseStream();
    const auto back = file.ReadBack();
    TBytes read(data.size() + 1);
    EXPECT_EQ(back->Read(read.data(), read.size()), data.size());
    back->Close();
    read.resize(data.size());
    EXPECT_EQ(read, data);
    file.Keep();
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{ExtractFileName(file.FileName())});
    EXPECT_EQ(ExtractFileName(file.FileName()).size(), std::string(".t.XXXXXX").size());
    EXPECT_EQ(test::ReadFile(file.FileName()), data);
}

// Up to the longest name that the directory holds, hidden names are cut short to fit.
TEST_P(TReplacementFileTest, EveryNameTheDirectoryHoldsIsReplacedOrKept) {
    for (const std::size_t length : {240u, 241u, 248u, 249u, 251u, 255u}) {
        SCOPED_TRACE(length);
        TTempDir dir;
        const std::string name(length, 'n');
        const std::string target = dir / name;
        test::WriteFile(target, {1});
        const TBytes data = {4, 5, 6};
        {
            TReplacementFile file(target);
            file.Stream().Write(data.data(), data.size());
            file.Commit();
        }
        EXPECT_EQ(test::ReadFile(target), data);
        TReplacementFile kept(target);
        kept.Stream().Write(data.data(), data.size());
        kept.Keep();
        const std::string keptName = ExtractFileName(kept.FileName());
        EXPECT_LE(keptName.size(), 255u);
        EXPECT_TRUE(keptName.starts_with(".nnn")) << keptName;
        EXPECT_EQ(test::ReadFile(kept.FileName()), data);
        EXPECT_EQ(Entries(dir.Path()), 2u);
    }
}

// A name cut short never ends inside a character: the file shows as text in a listing.
TEST_P(TReplacementFileTest, NameCutShortKeepsWholeCharacters) {
    TTempDir dir;
    std::string name;
    while (name.size() < 250) {
        name += "\xC3\xA4";  // ä, two bytes
    }
    TReplacementFile file(dir / name);
    file.Keep();
    const std::string kept = ExtractFileName(file.FileName());
    const std::string stem = kept.substr(1, kept.size() - std::string(".XXXXXX").size() - 1);
    EXPECT_EQ(stem.size() % 2, 0u) << kept;
    EXPECT_TRUE(name.starts_with(stem)) << kept;
}

TEST_P(TReplacementFileTest, TargetWhoseNameCannotExistIsRefusedBeforeAnythingIsWritten) {
    TTempDir dir;
    const std::string target = dir / std::string(256, 'n');
    try {
        TReplacementFile file(target);
        FAIL() << "created";
    } catch (const EFCreateError& error) {
        EXPECT_EQ(error.FileName(), target);
        EXPECT_EQ(error.ErrorCode(), ENAMETOOLONG);
    }
    EXPECT_EQ(Entries(dir.Path()), 0u);
}

// Files that a killed run left in the middle of their writing go with the next new file of
// their name, unless a run still holds them; kept files and the files of other names or other
// programs stay.
TEST_P(TReplacementFileTest, LeftoversOfItsNameGoUnlessHeldOrKept) {
    TTempDir dir;
    const std::string target = dir / "t";
    std::string kept;
    {
        TReplacementFile file(target);
        file.Keep();
        kept = ExtractFileName(file.FileName());
    }
    const struct {
        std::string Name;
        bool Held;
        bool Stays;
    } files[] = {
        {".t.AbC123.quarzel", false, false}, {".t.zzzzzz.quarzel", false, false},
        {".t.HeLd00.quarzel", true, true},   {kept, false, true},
        {".t.AbC123", false, true},          // another program's hidden file
        {".u.AbC123.quarzel", false, true},  // of another name
        {".t.AbC12.quarzel", false, true},   // not a random part of this run's kind
        {".t.AbC_23.quarzel", false, true},
    };
    std::vector<int> locks;
    for (const auto& file : files) {
        if (file.Name != kept) {
            test::WriteFile(dir / file.Name, {1});
        }
        if (file.Held) {
            locks.push_back(::open((dir / file.Name).c_str(), O_RDONLY | O_CLOEXEC));
            ASSERT_EQ(::flock(locks.back(), LOCK_EX | LOCK_NB), 0);
        }
    }
    {
        TReplacementFile file(target);
        file.Commit();
    }
    for (const auto& file : files) {
        EXPECT_EQ(test::Exists(dir / file.Name), file.Stays) << file.Name;
    }
    for (const int lock : locks) {
        ::close(lock);
    }
}

}  // namespace
}  // namespace quarzel
