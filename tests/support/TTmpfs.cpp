/*
 * Mounts a tmpfs of the given size at a folder for the object's lifetime and detaches it lazily on
 * destruction. It measures and consumes that free space so a test can run against a nearly full
 * disk.
 */
#include "support/TTmpfs.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "support/TestFiles.h"

namespace quarzel::test {

TTmpfs::TTmpfs(std::string MountPoint, const std::string& Size)
    : FMountPoint(std::move(MountPoint)) {
    if (::geteuid() != 0) {
        FSkipReason = "mounting a tmpfs needs root";
        return;
    }
    std::filesystem::create_directories(FMountPoint);
    const std::string options = "size=" + Size;
    // A failed mount skips the test rather than failing it.
    if (::mount("tmpfs", FMountPoint.c_str(), "tmpfs", 0, options.c_str()) != 0) {
        FSkipReason = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
        return;
    }
    FMounted = true;
}

TTmpfs::~TTmpfs() {
    if (FMounted) {
        ::umount2(FMountPoint.c_str(), MNT_DETACH);
    }
}

std::int64_t TTmpfs::Free() const {
    struct statvfs info {};
    EXPECT_EQ(::statvfs(FMountPoint.c_str(), &info), 0);
    // f_bavail counts blocks free to unprivileged writers, each f_frsize bytes.
    return static_cast<std::int64_t>(info.f_bavail * info.f_frsize);
}

void TTmpfs::FillUpTo(std::int64_t Left) const {
    // Free() must be at least Left: the filler file takes the difference, and the assert checks
    // the space that is left.
    WriteFile(FMountPoint + "/filler", Pattern(static_cast<std::size_t>(Free() - Left)));
    ASSERT_EQ(Free(), Left);
}

}  // namespace quarzel::test
