/*
 * Finds the processes using a mounted file system by walking /proc. A process holds it when its
 * working folder, root, an open descriptor or a mapped file resolves to a path within the mount
 * point. Holders are kept with their command name and sorted by id at the end.
 */
#include "platform/MediumHolders.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/Paths.h"

namespace quarzel {

namespace {

std::optional<std::string> LinkTarget(const std::string& Link) {
    std::string target(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink(Link.c_str(), target.data(), target.size());
        if (length < 0) {
            return std::nullopt;
        }
        // readlink writes no terminator and silently fills the buffer when the target is longer,
        // so a result as long as the buffer may be cut off and is retried with double the room. A
        // 300-byte target first gives 256, then 300 in 512 bytes.
        if (static_cast<std::size_t>(length) < target.size()) {
            target.resize(static_cast<std::size_t>(length));
            return target;
        }
        target.resize(target.size() * 2);
    }
}

bool LinksWithin(const std::string& Link, const std::string& MountPoint) {
    const auto target = LinkTarget(Link);
    return target && IsWithin(*target, MountPoint);
}

bool HandleWithin(const std::string& Process, const std::string& MountPoint) {
    const std::string folder = Process + "/fd";
    DIR* const listing = ::opendir(folder.c_str());
    if (listing == nullptr) {
        return false;
    }
    bool within = false;
    while (const dirent* entry = ::readdir(listing)) {
        // Skips the . and .. entries; the first descriptor that leads under the mount point ends
        // the scan.
        if (entry->d_name[0] != '.' && LinksWithin(folder + "/" + entry->d_name, MountPoint)) {
            within = true;
            break;
        }
    }
    (void)::closedir(listing);
    return within;
}

// A line of maps: address, permissions, offset, device, inode, then the file where one is
// mapped, which may hold blanks.
bool MappingWithin(const std::string& Process, const std::string& MountPoint) {
    std::ifstream maps(Process + "/maps");
    std::string line;
    while (std::getline(maps, line)) {
        std::istringstream fields(line);
        std::string skipped;
        for (int field = 0; field < 5; ++field) {
            fields >> skipped;
        }
        std::string path;
        // Takes the rest of the line after the five fields, blanks included. Anonymous and
        // bracketed mappings such as [heap] do not start with '/' and are passed over.
        std::getline(fields >> std::ws, path);
        if (path.starts_with('/') && IsWithin(path, MountPoint)) {
            return true;
        }
    }
    return false;
}

bool Holds(const std::string& Process, const std::string& MountPoint) {
    return LinksWithin(Process + "/cwd", MountPoint) ||
           LinksWithin(Process + "/root", MountPoint) || HandleWithin(Process, MountPoint) ||
           MappingWithin(Process, MountPoint);
}

std::optional<pid_t> ProcessId(const char* Name) {
    char* end = nullptr;
    const long pid = std::strtol(Name, &end, 10);
    // Rejects names such as self or 12x, where strtol stops before the end, and rejects zero or
    // negative values.
    if (end == Name || *end != '\0' || pid <= 0) {
        return std::nullopt;
    }
    return static_cast<pid_t>(pid);
}

}  // namespace

std::vector<TMediumHolder> MediumHolders(const std::string& MountPoint) {
    // IsWithin needs no trailing '/': with "/mnt/usb/" the path "/mnt/usb/x" would fail, since the
    // character after the prefix is 'x'.
    const std::string mountPoint = StripTrailingSlash(MountPoint);
    std::vector<TMediumHolder> holders;
    DIR* const processes = ::opendir("/proc");
    if (processes == nullptr) {
        return holders;
    }
    while (const dirent* entry = ::readdir(processes)) {
        const auto pid = ProcessId(entry->d_name);
        if (!pid) {
            continue;
        }
        const std::string process = std::string("/proc/") + entry->d_name;
        if (!Holds(process, mountPoint)) {
            continue;
        }
        std::ifstream comm(process + "/comm");
        std::string name;
        if (std::getline(comm, name)) {
            holders.push_back({*pid, name});
        }
    }
    (void)::closedir(processes);
    // readdir gives no order, so the result is sorted by process id.
    std::ranges::sort(holders, {}, &TMediumHolder::Pid);
    return holders;
}

}  // namespace quarzel
