/*
 * Checks Unsplit and SumCheck when the restored name already holds a file: the original in
 * SourceDir. The set is made from that file, and the destination is set to SourceDir, so the
 * restore targets the original's own path. Others lists every other name there, which shows any
 * scratch or leftover file. The tests expect the original to keep its content until SumCheck
 * passes. Failures and stops leave no other name behind, except the joined data of a failed check,
 * which UnverifiedFile names.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "SplitterFixture.h"
#include "platform/Paths.h"
#include "platform/StreamErrors.h"
#include "support/TTmpfs.h"

namespace quarzel::test {
namespace {

namespace fs = std::filesystem;

// Restores next to the original: the set in DestDir, the restored file SourceDir/data.bin.
class TRestoreOverExisting : public TSplitterTest {
  protected:
    // Builds the set in DestDir from Source, then points the destination back at SourceDir.
    void RestoreBesideTheOriginal(const TBytes& Source, std::int64_t SplitSize) {
        MakePartSet(Source, SplitSize);
        Splitter.SetDestDir(SourceDir);
    }

    std::string Original() const { return SourceDir + "/data.bin"; }

    // Every name in SourceDir but the original.
    std::vector<std::string> Others() const {
        // Full paths, so an entry can be compared with UnverifiedFile.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(SourceDir)) {
            if (entry.path() != Original()) {
                names.push_back(entry.path());
            }
        }
        return names;
    }
};

TEST_F(TRestoreOverExisting, DamagedSetLeavesTheOriginalAndKeepsTheJoinedData) {
    const TBytes source = Pattern(3 * 12288);
    RestoreBesideTheOriginal(source, 12288);
    TBytes damaged = ReadFile(Part(1));
    // Flips one bit at offset 100 of part 1; the set still joins, but its checksum no longer
    // matches.
    damaged[100] ^= 0x10;
    WriteFile(Part(1), damaged);
    // Unsplit succeeds; only SumCheck sees the damage, and it counts as a failed check, not a
    // stop.
    ASSERT_TRUE(Splitter.Unsplit());
    EXPECT_FALSE(Splitter.SumCheck());
    EXPECT_FALSE(Splitter.Aborted());
    EXPECT_EQ(ReadFile(Original()), source);
    ASSERT_EQ(Others().size(), 1u);
    EXPECT_EQ(Splitter.UnverifiedFile(), Others()[0]);
    TBytes joined = source;
    // The test expects part 1 to hold source bytes 12288 to 24575 from its first byte on, so its
    // byte 100 is byte 12388 of the joined data.
    joined[12288 + 100] ^= 0x10;
    EXPECT_EQ(ReadFile(Splitter.UnverifiedFile()), joined);
}

TEST_F(TRestoreOverExisting, MissingPartWithNobodyToAskLeavesTheOriginal) {
    const TBytes source = Pattern(5000);
    RestoreBesideTheOriginal(source, 2048);
    fs::remove(Part(1));
    // The single question for part 1 is answered with Cancel.
    App.Answer(IDCANCEL);
    EXPECT_FALSE(Splitter.Unsplit());
    EXPECT_EQ(App.Boxes().size(), 1u);
    EXPECT_EQ(ReadFile(Original()), source);
    EXPECT_EQ(Others(), std::vector<std::string>{});
}

// An older, shorter copy lies where the set is restored, and the disk cannot hold both.
TEST_F(TRestoreOverExisting, FullDiskLeavesTheOlderCopy) {
    const TTmpfs disk(Dir / "media", "256k");
    if (!disk.Mounted()) {
        GTEST_SKIP() << disk.SkipReason();
    }
    SourceDir = disk.Path();
    // 100 KiB in parts of 40 KiB.
    RestoreBesideTheOriginal(Pattern(100 * 1024), 40 * 1024);
    const TBytes older = Pattern(50 * 1024, 9);
    // An older copy of 50 KiB with other content, so a partial write would show.
    WriteFile(Original(), older);
    disk.FillUpTo(32 * 1024);
    EXPECT_THROW(Splitter.Unsplit(), EWriteError);
    EXPECT_EQ(ReadFile(Original()), older);
    // The filler is removed first, so that Others reports only what Unsplit left.
    fs::remove(disk.Path() + "/filler");
    EXPECT_EQ(Others(), std::vector<std::string>{});
}

TEST_F(TRestoreOverExisting, SuccessReplacesTheFileWithItsPermissions) {
    const TBytes source = Pattern(3 * 12288 - 5);
    RestoreBesideTheOriginal(source, 12288);
    WriteFile(Original(), Pattern(99999, 7));  // longer than the result
    fs::permissions(Original(),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(Splitter.Unsplit());
    // Unsplit alone does not replace the file; the old, longer content stays until the check
    // passes.
    EXPECT_EQ(ReadFile(Original()), Pattern(99999, 7));  // not yet verified
    ASSERT_TRUE(Splitter.SumCheck());
    EXPECT_EQ(ReadFile(Original()), source);
    // The replaced file's mode is carried over to the restored one.
    EXPECT_EQ(fs::status(Original()).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(Others(), std::vector<std::string>{});
    EXPECT_EQ(Splitter.UnverifiedFile(), "");
}

TEST_F(TRestoreOverExisting, SymbolicLinkIsReplacedNeverItsTarget) {
    const TBytes source = Pattern(3000);
    RestoreBesideTheOriginal(source, 1000);
    WriteFile(Dir / "elsewhere", {4, 5, 6});
    // Nor does the link lend the restored file the mode of the file it leads to.
    fs::permissions(Dir / "elsewhere", fs::perms::owner_all | fs::perms::set_uid);
    // A fresh empty file shows the mode a new file gets here, which the restored file must have.
    WriteFile(Dir / "new", {});
    fs::remove(Original());
    fs::create_symlink(Dir / "elsewhere", Original());
    ASSERT_TRUE(Splitter.Unsplit());
    ASSERT_TRUE(Splitter.SumCheck());
    EXPECT_FALSE(fs::is_symlink(Original()));
    EXPECT_EQ(ReadFile(Original()), source);
    EXPECT_EQ(fs::status(Original()).permissions(), fs::status(Dir / "new").permissions());
    // The link's target keeps its bytes.
    EXPECT_EQ(ReadFile(Dir / "elsewhere"), (TBytes{4, 5, 6}));
}

}  // namespace
}  // namespace quarzel::test
