/*
 * Tests TMountTable's parsing of mountinfo-style text, its lookup of the mount that holds a path,
 * and ClassifyMount's drive types. A table keeps every well-formed line in order. Find picks the
 * deepest mount point that is a whole-component prefix of the path, and the later line when two
 * share a point. ClassifyMount judges by file system type and, for disk devices, by a removability
 * query.
 */
#include "platform/TMountTable.h"

#include <gtest/gtest.h>

namespace quarzel {
namespace {

// Eleven mount lines and one that is no mount. Mount 35 has two optional fields before the
// separator, and 36 has an escaped blank in its mount point.
constexpr const char* Fixture =
    "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
    "23 22 0:21 / /proc rw,nosuid shared:5 - proc proc rw\n"
    "30 22 0:45 / /mnt/share rw,relatime shared:9 - nfs4 server:/export rw,vers=4.2\n"
    "31 22 0:46 / /mnt/win rw - cifs //host/c rw\n"
    "32 22 0:47 / /home/u/remote rw - fuse.sshfs u@host:/ rw\n"
    "33 22 11:0 / /media/cdrom ro - iso9660 /dev/sr0 ro\n"
    "34 22 11:1 / /media/dvd ro - udf /dev/sr1 ro\n"
    "35 22 0:50 / /tmp rw shared:2 master:1 - tmpfs tmpfs rw\n"
    "36 22 8:17 / /media/usb\\040stick rw - vfat /dev/sdb1 rw\n"
    "37 22 259:2 / /data rw - xfs /dev/nvme0n1p2 rw\n"
    "38 35 0:51 / /tmp/inner rw - ramfs ramfs rw\n"
    "this line is no mount\n";

// Device 8:17 stands on a removable disk; 8:1 and 259:2 do not.
std::optional<bool> FixtureRemovable(unsigned Major, unsigned Minor) {
    if (Major == 8 && Minor == 17) {
        return true;
    }
    if (Major == 259) {
        return std::nullopt;
    }
    // Every other device is fixed; 259:2 gets no answer and is still classed as fixed below.
    return false;
}

TEST(TMountTable, ParsesEveryMountLine) {
    const TMountTable table(Fixture);
    ASSERT_EQ(table.Entries().size(), 11u);
    // Entries keep table order, so index 8 is mount 36.
    const auto& usb = table.Entries()[8];
    EXPECT_EQ(usb.MountPoint, "/media/usb stick");
    EXPECT_EQ(usb.FsType, "vfat");
    EXPECT_EQ(usb.Major, 8u);
    EXPECT_EQ(usb.Minor, 17u);
    EXPECT_EQ(table.Entries()[7].FsType, "tmpfs");  // optional fields skipped
}

TEST(TMountTable, FieldsEndOnlyAtBlanksAndAreUnescaped) {
    const TMountTable table(
        "36 22 8:17 / /media/a\rb\vc rw - fuse.my\\040fs /dev/sdb1 rw\n"
        "37 22 8:17x / /media/bad rw - vfat /dev/sdb1 rw\n"
        "38 22 8:18 / /media/untyped rw -\n"
        "39 22 8:19 / media/relative rw - vfat /dev/sdb1 rw\n");
    // Only the first line is kept: CR and VT inside a field don't split it, and \040 in the type
    // is unescaped. The device 8:17x, the missing type and source, and the relative mount point
    // each reject their line.
    ASSERT_EQ(table.Entries().size(), 1u);
    EXPECT_EQ(table.Entries()[0].MountPoint, "/media/a\rb\vc");
    EXPECT_EQ(table.Entries()[0].FsType, "fuse.my fs");
}

TEST(TMountTable, ClassifiesThePathByItsMount) {
    const TMountTable table(Fixture);
    const struct {
        const char* Path;
        TDriveType Type;
    } cases[] = {
        {"/home/u/file", DRIVE_FIXED},
        {"/", DRIVE_FIXED},
        {"/mnt/share/a/b", DRIVE_REMOTE},
        {"/mnt/win", DRIVE_REMOTE},
        {"/home/u/remote/x", DRIVE_REMOTE},
        {"/media/cdrom/x", DRIVE_CDROM},
        {"/media/dvd", DRIVE_CDROM},
        {"/tmp/x.000", DRIVE_RAMDISK},
        {"/tmp/inner/x", DRIVE_RAMDISK},
        {"/media/usb stick/x.000", DRIVE_REMOVABLE},
        {"/data/x", DRIVE_FIXED},
        {"/tmpfoo/x", DRIVE_FIXED},  // a mount point is a whole path component
    };
    // nfs4, cifs and fuse.sshfs count as remote, iso9660 and udf as CD, and tmpfs and ramfs as
    // RAM; vfat on 8:17 is removable through the query.
    for (const auto& c : cases) {
        // Root's entry holds every path not under another mount, so each case finds one.
        const TMountEntry* mount = table.Find(c.Path);
        ASSERT_NE(mount, nullptr) << c.Path;
        EXPECT_EQ(ClassifyMount(*mount, FixtureRemovable), c.Type) << c.Path;
    }
}

TEST(TMountTable, LaterMountOnTheSamePointWins) {
    const TMountTable table(
        "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
        "2 1 8:2 / /mnt rw - ext4 /dev/sda2 rw\n"
        "3 1 0:60 / /mnt rw - tmpfs tmpfs rw\n");
    // Mounts 2 and 3 share /mnt; the later line, the tmpfs one, is what Find returns.
    EXPECT_EQ(table.Find("/mnt/x")->FsType, "tmpfs");
}

TEST(TMountTable, EmptyTableFindsNothing) {
    // An empty table has no root entry, so Find returns nullptr.
    EXPECT_EQ(TMountTable("").Find("/x"), nullptr);
}

}  // namespace
}  // namespace quarzel
