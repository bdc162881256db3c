#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FileSystem.h"

namespace quarzel {

struct TMountEntry {
    // The kernel's number of the mount, new for every mount.
    unsigned MountId = 0;
    std::string MountPoint;
    std::string FsType;
    // What is mounted: a device such as /dev/sdb1, or a name for a file system without one.
    std::string Source;
    unsigned Major = 0;
    unsigned Minor = 0;
};

// The kernel's table of mounts in the form of /proc/self/mountinfo.
class TMountTable {
  public:
    explicit TMountTable(std::string_view MountInfoText);
    // The running process's table; empty when it cannot be read.
    static TMountTable FromSystem();

    // The mount that holds the absolute, resolved Path: the longest mount point above it,
    // the later of two mounts on the same point.
    const TMountEntry* Find(const std::string& Path) const;
    // The mount that holds Path, or where it is not there yet, its nearest part that is;
    // null where none is.
    const TMountEntry* Holding(const std::string& Path) const;
    const std::vector<TMountEntry>& Entries() const { return FEntries; }

  private:
    std::vector<TMountEntry> FEntries;
};

// Whether the disk of a block device says it is removable; nullopt when sysfs does not tell.
using TRemovableQuery = std::function<std::optional<bool>(unsigned Major, unsigned Minor)>;

std::optional<bool> IsBlockDeviceRemovable(unsigned Major, unsigned Minor);
TDriveType ClassifyMount(const TMountEntry& Mount, const TRemovableQuery& IsRemovable);

}  // namespace quarzel
