#pragma once

#include <cstdint>
#include <string>

namespace quarzel::test {

// A small tmpfs mounted on a directory, so that a disk fills for real. Mounting needs root;
// where it fails, SkipReason() says why and the test skips.
class TTmpfs {
  public:
    TTmpfs(std::string MountPoint, const std::string& Size);
    ~TTmpfs();
    TTmpfs(const TTmpfs&) = delete;
    TTmpfs& operator=(const TTmpfs&) = delete;

    bool Mounted() const { return FMounted; }
    const std::string& SkipReason() const { return FSkipReason; }
    const std::string& Path() const { return FMountPoint; }
    std::int64_t Free() const;
    // Fills the disk until exactly Left bytes stay free.
    void FillUpTo(std::int64_t Left) const;

  private:
    std::string FMountPoint;
    bool FMounted = false;
    std::string FSkipReason;
};

}  // namespace quarzel::test
