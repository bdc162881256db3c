/*
 * Runs against a real UDisks service through TUDisksFixture, and each test is skipped when
 * Unavailable gives a reason. Sticks are made, inserted and pulled again within each test, most of
 * them once as ext4 and once as exFAT. The tests check four things. TMediaSource reports label,
 * UUID and device for a path on a stick, also through a second mount. EjectMedium unmounts once
 * and then reports NotMounted. A process holding a folder makes the eject Busy, and the text names
 * it with its pid. Media the service does not manage get texts that tell the user what to do.
 */
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/text/MediumTexts.h"
#include "platform/MediumEject.h"
#include "platform/TMediaSource.h"
#include "support/Shell.h"
#include "support/THoldingProcess.h"
#include "support/TTmpfs.h"
#include "support/TUDisksFixture.h"

namespace quarzel {
namespace {

using test::TStick;
using test::TUDisksFixture;

// Compares each entry's Source with Device as exact strings, so the device must be spelled as the
// mount table spells it.
bool Mounted(const std::string& Device) {
    const TMountTable table = TMountTable::FromSystem();
    for (const TMountEntry& entry : table.Entries()) {
        if (entry.Source == Device) {
            return true;
        }
    }
    return false;
}

// Keeps only the text before the first newline. A non-zero status fails the test, but the text is
// still returned.
std::string BlkidUuid(const std::string& Device) {
    const test::TShellRun run = test::RunShell("blkid -s UUID -o value " + Device);
    EXPECT_EQ(run.Status, 0) << run.Output;
    return run.Output.substr(0, run.Output.find('\n'));
}

// The name is the file system's wherever it is mounted, and so is the identity.
TEST(UDisksMedia, LabelAndUuidOfAStick) {
    if (const auto reason = TUDisksFixture::Unavailable()) {
        GTEST_SKIP() << *reason;
    }
    TUDisksFixture desktop;
    // The whole body runs once per file system type, each time with a stick of its own.
    for (const std::string type : {"ext4", "exfat"}) {
        // Of at most 11 characters, as exFAT allows.
        const std::string label = "Qz " + type;
        TStick stick = desktop.Make(label, type);
        ASSERT_NO_FATAL_FAILURE(desktop.Insert(stick));
        const test::TTempDir dir;
        // A bind mount shows the same file system at a second place that the test mounted itself,
        // so MediumOf must give the stick's identity there too.
        ASSERT_EQ(::mount(stick.MountPoint.c_str(), dir.Path().c_str(), nullptr, MS_BIND, nullptr),
                  0)
            << std::strerror(errno);
        for (const std::string& place : {stick.MountPoint, dir.Path()}) {
            const auto medium = TMediaSource::System().MediumOf(place + "/film.bin.000");
            ASSERT_TRUE(medium) << place;
            EXPECT_EQ(medium->Label, label) << place;
            EXPECT_EQ(medium->Uuid, BlkidUuid(stick.Device)) << place;
            EXPECT_EQ(medium->Device, stick.Device) << place;
        }
        // The bind mount goes first, so that Media lists the stick only under the mount point the
        // service gave it.
        ASSERT_EQ(::umount2(dir.Path().c_str(), 0), 0) << std::strerror(errno);
        const auto media = TMediaSource::System().Media();
        const auto found = std::find_if(media.begin(), media.end(), [&](const TMedium& Medium) {
            return Medium.MountPoint == stick.MountPoint;
        });
        ASSERT_NE(found, media.end()) << stick.MountPoint << " is no user medium";
        EXPECT_EQ(found->Label, label);
        // After Pull the device must be gone from the mount table, or the next type's stick would
        // start with it still mounted.
        desktop.Pull(stick);
        EXPECT_FALSE(Mounted(stick.Device));
    }
}

TEST(UDisksMedia, EjectUnmountsThroughTheServiceOnce) {
    if (const auto reason = TUDisksFixture::Unavailable()) {
        GTEST_SKIP() << *reason;
    }
    TUDisksFixture desktop;
    // exFAT as this machine mounts it, through FUSE.
    for (const std::string type : {"ext4", "exfat"}) {
        TStick stick = desktop.Make("QZEJECT", type);
        ASSERT_NO_FATAL_FAILURE(desktop.Insert(stick));
        const auto medium = TMediaSource::System().MediumOf(stick.MountPoint);
        ASSERT_TRUE(medium);
        // Ejected must come with an empty Error, and the device must leave the mount table.
        const TEjectOutcome ejected = EjectMedium(*medium);
        EXPECT_EQ(ejected.Result, TEjectResult::Ejected) << type << ": " << ejected.Error;
        EXPECT_EQ(ejected.Error, "") << type;
        EXPECT_FALSE(ejected.PoweredOff) << type;  // a loop device has no drive to switch off
        EXPECT_FALSE(Mounted(stick.Device)) << type;

        // The same TMedium, ejected again after its unmount, must give NotMounted rather than an
        // error, with a text saying it can be removed.
        const TEjectOutcome again = EjectMedium(*medium);
        EXPECT_EQ(again.Result, TEjectResult::NotMounted) << type << ": " << again.Error;
        EXPECT_EQ(EjectOutcomeText(lanEN, *medium, again),
                  "Medium QZEJECT is no longer mounted; it can be removed.");
        desktop.Pull(stick);
    }
}

// A shell whose folder is on the stick keeps it mounted: the eject names it, and succeeds once
// it has gone.
TEST(UDisksMedia, ABusyEjectNamesWhoHoldsTheStick) {
    if (const auto reason = TUDisksFixture::Unavailable()) {
        GTEST_SKIP() << *reason;
    }
    TUDisksFixture desktop;
    for (const std::string type : {"ext4", "exfat"}) {
        TStick stick = desktop.Make("QZBUSY", type);
        ASSERT_NO_FATAL_FAILURE(desktop.Insert(stick));
        std::filesystem::create_directory(stick.MountPoint + "/films");
        const auto medium = TMediaSource::System().MediumOf(stick.MountPoint);
        ASSERT_TRUE(medium);
        // The holding process keeps its current folder on the stick, which keeps the file system
        // busy until End.
        test::THoldingProcess shell(test::THoldingProcess::THold::Folder,
                                    stick.MountPoint + "/films");

        const TEjectOutcome busy = EjectMedium(*medium);
        EXPECT_EQ(busy.Result, TEjectResult::Busy) << type << ": " << busy.Error;
        // Busy is the outcome that may be retried, unlike the three in the last test.
        EXPECT_TRUE(busy.MayRetry());
        const std::string pid = std::to_string(shell.Pid());
        // The text names the holder as qzholder with its pid, in English and in German.
        EXPECT_EQ(EjectOutcomeText(lanEN, *medium, busy),
                  "QZBUSY is in use by: qzholder (" + pid +
                      ")\nPlease close what is open on it, then eject it again; until then it "
                      "must not be removed.")
            << type;
        EXPECT_EQ(EjectOutcomeText(lanDE, *medium, busy),
                  "QZBUSY wird verwendet von: qzholder (" + pid +
                      ")\nBitte schließen Sie, was darauf geöffnet ist, und werfen Sie ihn dann "
                      "erneut aus; bis dahin darf er nicht entfernt werden.")
            << type;
        // A busy eject must leave the stick mounted.
        EXPECT_TRUE(Mounted(stick.Device)) << type;

        // Once the holder has ended, the very same eject succeeds.
        shell.End();
        const TEjectOutcome ejected = EjectMedium(*medium);
        EXPECT_EQ(ejected.Result, TEjectResult::Ejected) << type << ": " << ejected.Error;
        EXPECT_FALSE(Mounted(stick.Device)) << type;
        desktop.Pull(stick);
    }
}

// Where the service has no object for the medium's device, or its device has no file system
// any more, the user learns what to do, not which object is missing.
TEST(UDisksMedia, AnEjectOfAMediumNotTheServicesSaysWhatToDo) {
    if (const auto reason = TUDisksFixture::Unavailable()) {
        GTEST_SKIP() << *reason;
    }
    TUDisksFixture desktop;
    TStick stick = desktop.Make("QZPULLED");
    ASSERT_NO_FATAL_FAILURE(desktop.Insert(stick));
    const auto pulled = TMediaSource::System().MediumOf(stick.MountPoint);
    ASSERT_TRUE(pulled);
    // The TMedium was taken before the pull, so it describes a stick that is no longer mounted.
    desktop.Pull(stick);
    // A loop device stays when its stick goes; the device of a USB stick goes with it.
    TMedium gone = *pulled;
    gone.Device = "/dev/qz-pulled";
    // Mounted by hand from no device at all.
    const test::TTempDir dir;
    // A 1M tmpfs mounted by hand at EJ2 has no device that the service knows. If the mount fails,
    // the assertion message is SkipReason.
    const test::TTmpfs byHand(dir / "EJ2", "1M");
    ASSERT_TRUE(byHand.Mounted()) << byHand.SkipReason();
    const auto unmanaged = TMediaSource::System().MediumOf(byHand.Path());
    ASSERT_TRUE(unmanaged);

    const struct {
        TMedium Medium;
        TEjectResult Result;
        std::string German;
        std::string English;
    } cases[] = {
        {*pulled, TEjectResult::NotMounted,
         "Datenträger QZPULLED ist nicht mehr eingehängt; er kann entfernt werden.",
         "Medium QZPULLED is no longer mounted; it can be removed."},
        {gone, TEjectResult::Gone,
         "Datenträger QZPULLED ist nicht mehr da; er wurde schon entfernt.",
         "Medium QZPULLED is no longer there; it has been removed already."},
        {*unmanaged, TEjectResult::Unmanaged,
         "UDisks2 verwaltet den Datenträger EJ2 nicht: bitte hängen Sie ihn selbst aus, bevor "
         "Sie ihn entfernen.",
         "UDisks2 does not manage the medium EJ2: please unmount it yourself before removing "
         "it."},
    };
    for (const auto& test : cases) {
        const TEjectOutcome outcome = EjectMedium(test.Medium);
        EXPECT_EQ(outcome.Result, test.Result) << test.English << ": " << outcome.Error;
        // None of these outcomes may be retried, since ejecting again cannot change them.
        EXPECT_FALSE(outcome.MayRetry()) << test.English;
        EXPECT_EQ(EjectOutcomeText(lanDE, test.Medium, outcome), test.German);
        EXPECT_EQ(EjectOutcomeText(lanEN, test.Medium, outcome), test.English);
    }
}

}  // namespace
}  // namespace quarzel
