/*
 * Tests the file-system helpers on a temporary folder: looking up entries without opening them,
 * syncing directories and the error for a missing one, walking up to an existing ancestor, and
 * drive type and free space for real paths.
 */
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include "platform/StreamErrors.h"
#include "support/TestFiles.h"

namespace quarzel {
namespace {

using test::TTempDir;

TEST(FileSystem, LooksUpEntriesWithoutOpening) {
    TTempDir dir;
    test::WriteFile(dir / "f", test::Pattern(1234));

    // FindEntry gives nothing for a missing name or an empty path; otherwise it gives whether the
    // entry is a directory and its size.
    const auto file = FindEntry(dir / "f");
    ASSERT_TRUE(file);
    EXPECT_FALSE(file->IsDirectory);
    EXPECT_EQ(file->Size, 1234);
    EXPECT_TRUE(FindEntry(dir.Path())->IsDirectory);
    EXPECT_FALSE(FindEntry(dir / "missing"));
    EXPECT_FALSE(FindEntry(""));

    // FileExists is true only for non-directories, and DirectoryExists only for directories.
    EXPECT_TRUE(FileExists(dir / "f"));
    EXPECT_FALSE(FileExists(dir.Path()));
    EXPECT_FALSE(FileExists(dir / "missing"));
    EXPECT_TRUE(DirectoryExists(dir.Path()));
    EXPECT_FALSE(DirectoryExists(dir / "f"));
}

TEST(FileSystem, SyncDirectoryNamesAMissingOne) {
    TTempDir dir;
    EXPECT_NO_THROW(SyncDirectory(dir.Path()));
    // An empty path is accepted without error; a missing directory throws EWriteError carrying
    // ENOENT and that path.
    EXPECT_NO_THROW(SyncDirectory(""));
    try {
        SyncDirectory(dir / "missing");
        FAIL() << "synced a missing directory";
    } catch (const EWriteError& e) {
        EXPECT_EQ(e.ErrorCode(), ENOENT);
        EXPECT_EQ(e.FileName(), dir / "missing");
    }
}

TEST(FileSystem, ExistingAncestorWalksUp) {
    TTempDir dir;
    // Missing components are dropped until an existing folder remains. A relative name with no
    // existing part ends at ".", and an empty path stays empty.
    EXPECT_EQ(ExistingAncestor(dir / "a/b/c"), dir.Path());
    EXPECT_EQ(ExistingAncestor(dir.Path()), dir.Path());
    EXPECT_EQ(ExistingAncestor("no-such-relative-name"), ".");
    EXPECT_EQ(ExistingAncestor(""), "");
}

TEST(FileSystem, DriveTypeAndFreeSpaceOfRealPaths) {
    TTempDir dir;
    EXPECT_EQ(GetDriveType(""), DRIVE_NO_ROOT_DIR);
    // A path below /dev/shm is classed as a RAM disk even though it does not exist.
    EXPECT_EQ(GetDriveType("/dev/shm/quarzel-missing/x.000"), DRIVE_RAMDISK);
    EXPECT_NE(GetDriveType(dir / "x.000"), DRIVE_NO_ROOT_DIR);
    // Free space is asked for a file that does not exist yet, in an existing folder; an empty path
    // gives no answer.
    const auto free = DiskFreeSpace(dir / "x.000");
    ASSERT_TRUE(free);
    EXPECT_GT(*free, 0);
    EXPECT_FALSE(DiskFreeSpace(""));
}

}  // namespace
}  // namespace quarzel
