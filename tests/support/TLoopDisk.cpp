/*
 * Builds a throwaway ext4 disk for tests. The constructor checks for root and the tools, formats
 * an image file, attaches it to a free loop device and mounts it in its own temporary folder,
 * stopping at the first step that cannot be done. ChangeBehindCache asks the file system where a
 * file's bytes lie on the device. It then writes new bytes at that offset of the image file, so
 * the mounted file system's cached copy goes stale. The destructor undoes only the steps that
 * succeeded, unmounting before it detaches the device.
 */
#include "support/TLoopDisk.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "support/Shell.h"

namespace quarzel::test {

namespace {

// Where byte Offset of the file at Path lies on its device, from the file system's map of it;
// -1 where the map has no extent there or the bytes up to Offset + Length cross its end.
std::int64_t PhysicalOffset(const std::string& Path, std::int64_t Offset, std::int64_t Length) {
    const int handle = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(handle, 0) << Path << ": " << std::strerror(errno);
    // Room for the fiemap header and exactly one extent, matching fm_extent_count below; the
    // kernel fills no more extents than that count.
    std::vector<unsigned char> space(sizeof(fiemap) + sizeof(fiemap_extent));
    auto* map = reinterpret_cast<fiemap*>(space.data());
    map->fm_start = static_cast<std::uint64_t>(Offset);
    map->fm_length = static_cast<std::uint64_t>(Length);
    // FIEMAP_FLAG_SYNC flushes the file's data first, so bytes just written already have extents
    // on the device.
    map->fm_flags = FIEMAP_FLAG_SYNC;
    map->fm_extent_count = 1;
    const int mapped = ::ioctl(handle, FS_IOC_FIEMAP, map);
    EXPECT_EQ(mapped, 0) << Path << ": " << std::strerror(errno);
    ::close(handle);
    const fiemap_extent& extent = map->fm_extents[0];
    const auto start = static_cast<std::int64_t>(extent.fe_logical);
    // Example: an extent with fe_logical 4096, fe_length 8192 and fe_physical 1048576 gives
    // 1048676 for Offset 4196 and Length 16. Offset 12280 with Length 16 ends at 12296, past
    // 12288, so the result is -1.
    if (mapped != 0 || map->fm_mapped_extents != 1 || start > Offset ||
        Offset + Length > start + static_cast<std::int64_t>(extent.fe_length)) {
        return -1;
    }
    // The result is a byte position on the loop device. Since ext4 was made straight on the image
    // file, the same number is the position inside the image.
    return static_cast<std::int64_t>(extent.fe_physical) + Offset - start;
}

}  // namespace

TLoopDisk::TLoopDisk(std::uint64_t Size) : FImage(FDir / "disk.img") {
    // Lacking root, a tool or a free loop device sets FSkipReason and returns; a failing mkfs or
    // mount fails the test instead.
    if (::geteuid() != 0) {
        FSkipReason = "loop devices need root";
        return;
    }
    for (const char* program : {"losetup", "mkfs.ext4"}) {
        if (RunShell("command -v " + std::string(program)).Status != 0) {
            FSkipReason = std::string(program) + " is missing";
            return;
        }
    }
    // Creates the image empty, then resize_file extends it to Size zero bytes (64 MiB by default);
    // -F lets mkfs.ext4 format a regular file without asking.
    WriteFile(FImage, {});
    std::filesystem::resize_file(FImage, Size);
    const TShellRun made = RunShell("mkfs.ext4 -q -F " + Quote(FImage));
    if (made.Status != 0) {
        ADD_FAILURE() << made.Output;
        return;
    }
    const TShellRun loop = RunShell("losetup -f --show " + Quote(FImage));
    if (loop.Status != 0) {
        FSkipReason = "no loop device: " + loop.Output;
        return;
    }
    // losetup --show prints the device it took followed by a newline; only the first line is kept.
    FDevice = loop.Output.substr(0, loop.Output.find('\n'));
    const std::string folder = FDir / "disk";
    std::filesystem::create_directory(folder);
    if (::mount(FDevice.c_str(), folder.c_str(), "ext4", 0, nullptr) != 0) {
        ADD_FAILURE() << FDevice << ": " << std::strerror(errno);
        return;
    }
    // Set only after mount succeeds, so Mounted() and the destructor's unmount apply just to a
    // real mount, while FDevice, set earlier, is still detached.
    FMountPoint = folder;
}

TLoopDisk::~TLoopDisk() {
    // Unmount first so the file system lets go of the device before losetup -d detaches it.
    if (Mounted()) {
        EXPECT_EQ(::umount2(FMountPoint.c_str(), 0), 0)
            << FMountPoint << ": " << std::strerror(errno);
    }
    if (!FDevice.empty()) {
        const TShellRun detached = RunShell("losetup -d " + Quote(FDevice));
        EXPECT_EQ(detached.Status, 0) << detached.Output;
    }
}

void TLoopDisk::ChangeBehindCache(const std::string& Path, std::int64_t Offset,
                                  const TBytes& Bytes) const {
    const auto length = static_cast<std::int64_t>(Bytes.size());
    const std::int64_t at = PhysicalOffset(Path, Offset, length);
    // Fails unless the whole range lies inside one extent, since the bytes go to a single place in
    // the image.
    ASSERT_GE(at, 0) << "no single extent holds bytes " << Offset << " to " << Offset + length
                     << " of " << Path;
    const int image = ::open(FImage.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(image, 0) << FImage << ": " << std::strerror(errno);
    EXPECT_EQ(::pwrite(image, Bytes.data(), Bytes.size(), at), length) << std::strerror(errno);
    // The loop device reads the image through the image's own cache, which this write is in.
    EXPECT_EQ(::close(image), 0) << std::strerror(errno);
}

}  // namespace quarzel::test
