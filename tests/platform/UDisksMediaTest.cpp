#include <gtest/gtest.h>
#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/MediumEject.h"
#include "platform/TMediaSource.h"
#include "support/Shell.h"
#include "support/TUDisksFixture.h"

namespace quarzel {
namespace {

using test::TStick;
using test::TUDisksFixture;

bool Mounted(const std::string& Device) {
    const TMountTable table = TMountTable::FromSystem();
    for (const TMountEntry& entry : table.Entries()) {
        if (entry.Source == Device) {
            return true;
        }
    }
    return false;
}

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
    for (const std::string type : {"ext4", "exfat"}) {
        // Of at most 11 characters, as exFAT allows.
        const std::string label = "Qz " + type;
        TStick stick = desktop.Make(label, type);
        ASSERT_NO_FATAL_FAILURE(desktop.Insert(stick));
        const test::TTempDir dir;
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
        ASSERT_EQ(::umount2(dir.Path().c_str(), 0), 0) << std::strerror(errno);
        const auto media = TMediaSource::System().Media();
        const auto found = std::find_if(media.begin(), media.end(), [&](const TMedium& Medium) {
            return Medium.MountPoint == stick.MountPoint;
        });
        ASSERT_NE(found, media.end()) << stick.MountPoint << " is no user medium";
        EXPECT_EQ(found->Label, label);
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
        const TEjectOutcome ejected = EjectMedium(*medium);
        EXPECT_EQ(ejected.Result, TEjectResult::Ejected) << type << ": " << ejected.Error;
        EXPECT_EQ(ejected.Error, "") << type;
        EXPECT_FALSE(ejected.PoweredOff) << type;  // a loop device has no drive to switch off
        EXPECT_FALSE(Mounted(stick.Device)) << type;

        const TEjectOutcome again = EjectMedium(*medium);
        EXPECT_EQ(again.Result, TEjectResult::Failed) << type;
        EXPECT_NE(again.Error.find("not mounted"), std::string::npos) << again.Error;
        desktop.Pull(stick);
    }
}

}  // namespace
}  // namespace quarzel
