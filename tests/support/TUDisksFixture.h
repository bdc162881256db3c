#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/TestFiles.h"

namespace quarzel::test {

// A stick: an image file with a file system and a label, inserted as a loop device.
struct TStick {
    std::string Label;
    // "ext4" or "exfat".
    std::string Type;
    std::string Image;
    // While inserted: the loop device and where it is mounted; "" otherwise.
    std::string Device;
    std::string MountPoint;

    bool Inserted() const { return !Device.empty(); }
};

class TDesktopDaemons;

// Sticks on a Linux desktop for real, for root only: loop devices set up through a running
// UDisks2 daemon and mounted the way desktops mount them, under /media/root/LABEL.
//
//     if (const auto reason = TUDisksFixture::Unavailable()) {
//         GTEST_SKIP() << *reason;
//     }
//     TUDisksFixture desktop;
//     TStick stick = desktop.Make("STICK1", "exfat");
//     ASSERT_NO_FATAL_FAILURE(desktop.Insert(stick));  // at /media/root/STICK1
//     ...
//     desktop.Pull(stick);
//
// It starts what does not run yet (udevd, a system bus, udisksd) and stops at its end only
// what it started; a daemon that ran before goes on running. It pulls every stick still in
// and removes the images. Two fixtures must not live at once, in one process or in two: the
// tests that use it share the ctest resource lock "udisks" (quarzel_discover_udisks_tests).
// A failure of a step fails the running test with the step's output.
class TUDisksFixture {
  public:
    static constexpr std::uint64_t DefaultSize = 64ULL << 20;

    // Why sticks cannot be made here: not root, a program missing, a daemon that does not
    // come up; nullopt where they can. Daemons it starts stay for the fixture made next.
    static std::optional<std::string> Unavailable();

    TUDisksFixture();
    ~TUDisksFixture();
    TUDisksFixture(const TUDisksFixture&) = delete;
    TUDisksFixture& operator=(const TUDisksFixture&) = delete;

    // An image of Size bytes with a fresh file system of Type ("ext4" or "exfat") labelled
    // Label, not inserted. Labels may repeat.
    TStick Make(const std::string& Label, const std::string& Type = "ext4",
                std::uint64_t Size = DefaultSize);
    // Sets the image up as a loop device through UDisks2 and mounts it as a desktop does: ext4
    // through UDisks2 (/media/root/LABEL, or the name UDisks2 picks where that is taken),
    // exFAT with mount.exfat-fuse on /media/root/LABEL, made where missing. Fills Device and
    // MountPoint.
    void Insert(TStick& Stick);
    // As a user pulls it: unmounts it where it is still mounted (lazily where it is busy) and
    // deletes the loop device. The mount folder may stay, as after a mount by hand.
    void Pull(TStick& Stick);

  private:
    std::shared_ptr<TDesktopDaemons> FDaemons;
    TTempDir FImages;
    int FMade = 0;
    // The loop devices of the sticks in.
    std::vector<std::string> FInserted;
    // Mount folders it made, removed at the end where empty and no longer mount points.
    std::vector<std::string> FFolders;

    void PullDevice(const std::string& Device);
};

}  // namespace quarzel::test
