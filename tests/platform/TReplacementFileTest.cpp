#include "platform/TReplacementFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Paths.h"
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

TEST(TReplacementFile, TargetStaysUntilCommitAndTheScratchGoesUnlessKept) {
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

TEST(TReplacementFile, BareNameStaysInTheCurrentDirectory) {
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

}  // namespace
}  // namespace quarzel
