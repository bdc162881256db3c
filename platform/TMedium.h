#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace quarzel {

// A mounted file system as the user sees a medium: where it is, what it is called.
struct TMedium {
    std::string MountPoint;
    // The file system's label; the mount point's name where it has none.
    std::string Label;
    std::string FsType;
    // The mount's source, a device such as /dev/sdb1 for a stick.
    std::string Device;
    // The file system's identity: a path can stay while the medium under it changes, and a
    // device number goes to the next stick inserted. The file system's UUID where it is
    // known, else the device and the mount.
    std::string Uuid;
    unsigned Major = 0;
    unsigned Minor = 0;
    unsigned MountId = 0;
    // A medium that a user inserts and takes out.
    bool User = false;

    bool SameFileSystem(const TMedium& Other) const {
        if (!Uuid.empty() && !Other.Uuid.empty()) {
            return Uuid == Other.Uuid;
        }
        return Major == Other.Major && Minor == Other.Minor && MountId == Other.MountId;
    }
};

// One of Media is the file system of Medium.
inline bool ContainsMedium(const std::vector<TMedium>& Media, const TMedium& Medium) {
    return std::ranges::any_of(Media,
                               [&](const TMedium& Other) { return Other.SameFileSystem(Medium); });
}

}  // namespace quarzel
