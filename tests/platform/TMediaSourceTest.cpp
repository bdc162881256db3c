/*
 * Tests which mounts count as a user's medium, and how TMediaSource builds its list from a mount
 * table. IsUserMount takes a mount entry and a function that says whether a device is removable.
 * TMediaSource is built from a function that supplies the table and a rule that uses IsUserMount,
 * plus a folder of udev-style device links that gives labels and UUIDs. Media lists the visible
 * user mounts in table order, and MediumOf finds the mount that holds a path.
 */
#include "platform/TMediaSource.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/TestFiles.h"

namespace quarzel {
namespace {

using test::TTempDir;

// Device 8:17 stands on a removable disk, 8:33 on a fixed one; of 8:49 sysfs says nothing.
std::optional<bool> FixtureRemovable(unsigned Major, unsigned Minor) {
    if (Major == 8 && Minor == 49) {
        return std::nullopt;
    }
    // Any device other than 8:49 is answered definitely: removable only for 8:17, fixed for the
    // rest.
    return Major == 8 && Minor == 17;
}

TMountEntry Mount(const std::string& MountPoint, unsigned Minor) {
    // Builds an ext4 entry with mount id 40 on device 8:Minor, so each case differs only in its
    // mount point and the disk's removability.
    return TMountEntry{40, MountPoint, "ext4", "/dev/sdx", 8, Minor};
}

TEST(TMediaSource, UserMediumRule) {
    const struct {
        TMountEntry Entry;
        bool User;
    } cases[] = {
        {Mount("/media/u/STICK", 33), true},
        {Mount("/run/media/u/My Stick", 33), true},
        {Mount("/media/u", 33), false},              // the user's folder itself
        {Mount("/media/u/STICK/inner", 33), false},  // deeper than a desktop mounts
        {Mount("/run/media/u/STICK/inner", 33), false},
        {Mount("/media/cdrom", 33), false},
        {Mount("/mediafiles/u/STICK", 33), false},
        {Mount("/mnt/usb", 33), false},
        {Mount("/mnt/usb", 17), true},  // a removable disk, wherever mounted
        {Mount("/media/cdrom", 17), true},
        {Mount("/mnt/usb", 49), false},  // sysfs silent: not removable
        {TMountEntry{41, "/mnt/ram", "tmpfs", "tmpfs", 0, 17}, false},  // no device to ask
    };
    for (const auto& c : cases) {
        // A mount counts when it sits exactly one level below /media/<user> or /run/media/<user>,
        // or when sysfs calls its device removable. /media/cdrom on a fixed disk and
        // /mediafiles/u/STICK show that the prefix must match whole path components.
        EXPECT_EQ(IsUserMount(c.Entry, FixtureRemovable), c.User)
            << c.Entry.MountPoint << " " << c.Entry.Minor;
    }
}

TMediaSource SourceOf(const std::string& MountInfo, const std::string& DiskLinks) {
    // Each call of the first function parses a fresh table from the same text; the rule judges
    // removability with FixtureRemovable.
    TMediaSource source{
        [MountInfo] { return TMountTable(MountInfo); },
        [](const TMountEntry& Entry) { return IsUserMount(Entry, FixtureRemovable); }};
    // The folder that holds by-label and by-uuid; an empty one gives no names from links.
    source.DiskLinks = DiskLinks;
    return source;
}

TEST(TMediaSource, MediaAreTheVisibleUserMountsInTableOrder) {
    const TTempDir noLinks;
    // Root, 51 and 52 are on fixed disks outside /media. Mount 50 is hidden by 54 on the same
    // point, and 55 is too deep. That leaves 53 (removable), 54 and 56, in that order.
    const TMediaSource source = SourceOf(
        "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
        "50 22 8:33 / /media/u/OLD rw - ext4 /dev/sdc1 rw\n"
        "51 22 8:18 / /mnt/usb rw - vfat /dev/sdb2 rw\n"
        "52 22 8:33 / /mnt/data rw - ext4 /dev/sdc2 rw\n"
        "53 22 8:17 / /mnt/stick rw - vfat /dev/sdb1 rw\n"
        "54 22 8:34 / /media/u/OLD rw - exfat /dev/sdd1 rw\n"  // hides 50
        "55 22 8:35 / /media/u/OLD/inner rw - ext4 /dev/sdd2 rw\n"
        "56 22 8:36 / /run/media/u/My\\040Stick rw - vfat /dev/sde1 rw\n",
        noLinks.Path());
    const std::vector<TMedium> media = source.Media();
    ASSERT_EQ(media.size(), 3u);
    EXPECT_EQ(media[0].MountPoint, "/mnt/stick");
    // With no link, the label is the mount point's last component, here stick, and for mount 56
    // the unescaped My Stick.
    EXPECT_EQ(media[0].Label, "stick");
    EXPECT_EQ(media[0].Device, "/dev/sdb1");
    EXPECT_EQ(media[0].FsType, "vfat");
    EXPECT_EQ(media[0].MountId, 53u);
    EXPECT_EQ(media[0].Minor, 17u);
    EXPECT_EQ(media[0].Uuid, "");
    EXPECT_EQ(media[1].MountPoint, "/media/u/OLD");
    EXPECT_EQ(media[1].Device, "/dev/sdd1");
    EXPECT_EQ(media[2].Label, "My Stick");
    for (const TMedium& medium : media) {
        EXPECT_TRUE(medium.User) << medium.MountPoint;
    }
    // An empty table gives no media.
    EXPECT_TRUE(SourceOf("", noLinks.Path()).Media().empty());
}

TEST(TMediaSource, MediumOfAPathIsTheMountThatHoldsIt) {
    const TTempDir dir;
    // Paths are built from the resolved folder, so they compare equal to what the table lists even
    // if the temporary folder is reached through a link.
    const std::string top = std::filesystem::canonical(dir.Path()).string();
    std::filesystem::create_directories(top + "/stick/parts");
    std::filesystem::create_directories(top + "/other");
    std::filesystem::create_directory_symlink(top + "/stick", top + "/link");
    const TMediaSource source = SourceOf(
        "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
        "60 22 8:17 / " +
            top + "/stick rw - vfat /dev/sdb1 rw\n",
        dir / "no-links");
    const struct {
        std::string Path;
        std::string MountPoint;
        bool User;
    } cases[] = {
        {top + "/stick", top + "/stick", true},
        {top + "/stick/parts/film.bin.000", top + "/stick", true},
        {top + "/stick/new/deeper/film.bin.000", top + "/stick", true},  // not made yet
        {top + "/link/parts", top + "/stick", true},                     // resolved
        {top + "/other/film.bin.000", "/", false},
    };
    // A path is resolved through links, and one whose tail doesn't exist yet still finds the mount
    // of the part that does. A path outside the stick falls to root, which is not a user medium.
    for (const auto& c : cases) {
        const std::optional<TMedium> medium = source.MediumOf(c.Path);
        ASSERT_TRUE(medium) << c.Path;
        EXPECT_EQ(medium->MountPoint, c.MountPoint) << c.Path;
        EXPECT_EQ(medium->User, c.User) << c.Path;
    }
    // With no entries, not even root holds the path, so MediumOf gives nothing.
    EXPECT_FALSE(SourceOf("", dir / "no-links").MediumOf(top + "/stick"));
}

// udev's links name the file system; a device given by another path is the same device.
TEST(TMediaSource, LabelAndUuidFromTheDeviceLinks) {
    const TTempDir dir;
    const std::string top = std::filesystem::canonical(dir.Path()).string();
    std::filesystem::create_directories(top + "/dev");
    std::filesystem::create_directories(top + "/disk/by-label");
    std::filesystem::create_directories(top + "/disk/by-uuid");
    for (const char* device : {"sdb1", "sdc1", "sdd1"}) {
        // Plain files at the device paths, only so the links have something to resolve to.
        test::WriteText(top + "/dev/" + device, "");
    }
    // Mount 61 names its device through alias, and still gets sdb1's label and UUID because both
    // paths resolve to the same file.
    std::filesystem::create_symlink(top + "/dev/sdb1", top + "/dev/alias");
    const struct {
        const char* Folder;
        const char* Link;
        const char* Device;
    } links[] = {
        {"by-label", "My\\x20Stick\\x2f2", "../../dev/sdb1"},
        {"by-uuid", "2F4E-19A0", "../../dev/sdb1"},
        {"by-label", "A\\x2eB\\xZ", "../../dev/sdd1"},
        {"by-label", "GONE", "../../dev/sdz9"},  // a link left behind
    };
    for (const auto& link : links) {
        // Link names use udev's \xNN escapes: \x20 and \x2f read as a blank and a slash, and \x2e
        // as a dot, while the malformed \xZ stays as written.
        std::filesystem::create_symlink(link.Device,
                                        top + "/disk/" + link.Folder + "/" + link.Link);
    }
    const TMediaSource source = SourceOf(
        "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
        "61 22 8:17 / /media/u/sdb rw - vfat " +
            top +
            "/dev/alias rw\n"
            "62 22 8:18 / /media/u/sdc rw - vfat " +
            top +
            "/dev/sdc1 rw\n"
            "63 22 8:19 / /media/u/sdd rw - fuseblk " +
            top +
            "/dev/sdd1 rw\n"
            "64 22 0:70 / /media/u/ram rw - tmpfs tmpfs rw\n",
        top + "/disk");
    // sdc1 has no link, so its label comes from the mount point. The tmpfs mount has no device to
    // look up. The GONE link points at a missing device and labels none of them.
    const std::vector<TMedium> media = source.Media();
    ASSERT_EQ(media.size(), 4u);
    EXPECT_EQ(media[0].Label, "My Stick/2");
    EXPECT_EQ(media[0].Uuid, "2F4E-19A0");
    EXPECT_EQ(media[1].Label, "sdc");
    EXPECT_EQ(media[1].Uuid, "");
    EXPECT_EQ(media[2].Label, "A.B\\xZ");
    EXPECT_EQ(media[3].Label, "ram");
    EXPECT_EQ(media[3].Uuid, "");
    // A medium is the same file system as itself, and two media on different devices are not.
    EXPECT_TRUE(media[0].SameFileSystem(media[0]));
    EXPECT_FALSE(media[0].SameFileSystem(media[1]));
}

}  // namespace
}  // namespace quarzel
