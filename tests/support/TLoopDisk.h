#pragma once

#include <cstdint>
#include <string>

#include "support/TestFiles.h"

namespace quarzel::test {

// An ext4 file system on a loop device over an image file, mounted by hand in a folder of its
// own, for root only, so that a test can change the medium behind the file system's page cache
// as a failing disk does. Where it cannot be made here, SkipReason() says why; a step that
// fails once it can fails the test.
class TLoopDisk {
  public:
    explicit TLoopDisk(std::uint64_t Size = 64ULL << 20);
    ~TLoopDisk();
    TLoopDisk(const TLoopDisk&) = delete;
    TLoopDisk& operator=(const TLoopDisk&) = delete;

    const std::string& SkipReason() const { return FSkipReason; }
    bool Mounted() const { return !FMountPoint.empty(); }
    std::string operator/(const std::string& Name) const { return FMountPoint + "/" + Name; }
    // Writes Bytes into the image where the file Path on the disk keeps its bytes from Offset
    // on, past the cache that still holds that file's old bytes.
    void ChangeBehindCache(const std::string& Path, std::int64_t Offset, const TBytes& Bytes) const;

  private:
    TTempDir FDir;
    std::string FImage;
    std::string FDevice;
    std::string FMountPoint;
    std::string FSkipReason;
};

}  // namespace quarzel::test
