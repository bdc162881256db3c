/*
 * Mounts the counterfeit-stick program at /media/root/Label by running it through the shell, and
 * unmounts it on destruction. A missing precondition only sets the skip reason and leaves FMounted
 * false, so the destructor then does nothing.
 */
#include "support/TCounterfeitStick.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "support/Shell.h"

namespace quarzel::test {

TCounterfeitStick::TCounterfeitStick(const std::string& Label, std::uint64_t Capacity,
                                     std::uint64_t Claim)
    : FMountPoint("/media/root/" + Label) {
    if (::geteuid() != 0) {
        FSkipReason = "mounting a stick at /media/root needs root";
        return;
    }
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
        FSkipReason = std::string("no FUSE here: /dev/fuse: ") + std::strerror(errno);
        return;
    }
    // create_directories returns false for a folder that already existed, so the destructor
    // removes only a folder made here.
    FMadeFolder = std::filesystem::create_directories(FMountPoint);
    // The program goes into the background once its file system is mounted.
    const TShellRun run =
        RunShell(Quote(QUARZEL_COUNTERFEIT_STICK_PATH) + " " + Quote(FMountPoint) +
                 " --capacity=" + std::to_string(Capacity) + " --claim=" + std::to_string(Claim) +
                 " -o fsname=" + Quote(Label));
    // Exit status 0 means mounted, because the program goes into the background only after its
    // mount.
    FMounted = run.Status == 0;
    EXPECT_TRUE(FMounted) << "the counterfeit stick did not mount at " << FMountPoint << ":\n"
                          << run.Output;
}

TCounterfeitStick::~TCounterfeitStick() {
    // Its program ends once it is unmounted.
    if (FMounted && ::umount2(FMountPoint.c_str(), 0) != 0) {
        const int error = errno;
        // A busy mount is detached lazily; any other error, or a detach that fails, fails the
        // test.
        EXPECT_TRUE(error == EBUSY && ::umount2(FMountPoint.c_str(), MNT_DETACH) == 0)
            << FMountPoint << ": " << std::strerror(error);
    }
    if (FMadeFolder) {
        EXPECT_TRUE(std::filesystem::remove(FMountPoint)) << FMountPoint;
    }
}

}  // namespace quarzel::test
