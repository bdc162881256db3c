#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace quarzel {

// A process that keeps a file system busy.
struct TMediumHolder {
    pid_t Pid = 0;
    // Its command name, as /proc/PID/comm gives it.
    std::string Name;

    bool operator==(const TMediumHolder&) const = default;
};

// The processes with an open file, a working folder, a root or a mapped file under MountPoint,
// from /proc, ordered by their id, as a file manager names them when a medium cannot be
// unmounted. A process that ends while it is looked at, or that this user may not look into,
// is left out: the list names who can be named, and may be empty where none can.
std::vector<TMediumHolder> MediumHolders(const std::string& MountPoint);

}  // namespace quarzel
