#include "TMountTable.h"

#include <array>
#include <fstream>
#include <sstream>

namespace quarzel {

namespace {

// mountinfo writes blanks, tabs, newlines and backslashes in paths as \ooo.
std::string Unescape(std::string_view Field) {
    std::string out;
    for (std::size_t i = 0; i < Field.size(); ++i) {
        if (Field[i] == '\\' && i + 3 < Field.size()) {
            const std::string_view digits = Field.substr(i + 1, 3);
            if (digits.find_first_not_of("01234567") == std::string_view::npos) {
                out += static_cast<char>(std::stoi(std::string(digits), nullptr, 8));
                i += 3;
                continue;
            }
        }
        out += Field[i];
    }
    return out;
}

std::optional<TMountEntry> ParseLine(const std::string& Line) {
    std::istringstream fields(Line);
    std::string id, parent, device, root, mountPoint, word;
    if (!(fields >> id >> parent >> device >> root >> mountPoint)) {
        return std::nullopt;
    }
    while (fields >> word && word != "-") {
    }
    std::string fsType;
    if (word != "-" || !(fields >> fsType)) {
        return std::nullopt;
    }
    TMountEntry entry{Unescape(mountPoint), fsType, 0, 0};
    const auto colon = device.find(':');
    if (colon == std::string::npos) {
        return std::nullopt;
    }
    try {
        entry.Major = static_cast<unsigned>(std::stoul(device.substr(0, colon)));
        entry.Minor = static_cast<unsigned>(std::stoul(device.substr(colon + 1)));
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return entry;
}

bool IsBelow(const std::string& Path, const std::string& MountPoint) {
    if (MountPoint == "/") {
        return true;
    }
    return Path.compare(0, MountPoint.size(), MountPoint) == 0 &&
           (Path.size() == MountPoint.size() || Path[MountPoint.size()] == '/');
}

std::optional<bool> ReadFlag(const std::string& FileName) {
    std::ifstream file(FileName);
    int value = 0;
    if (!(file >> value)) {
        return std::nullopt;
    }
    return value != 0;
}

}  // namespace

TMountTable::TMountTable(std::string_view MountInfoText) {
    std::istringstream lines{std::string(MountInfoText)};
    std::string line;
    while (std::getline(lines, line)) {
        if (auto entry = ParseLine(line)) {
            FEntries.push_back(std::move(*entry));
        }
    }
}

TMountTable TMountTable::FromSystem() {
    std::ifstream file("/proc/self/mountinfo");
    std::ostringstream text;
    text << file.rdbuf();
    return TMountTable(text.str());
}

const TMountEntry* TMountTable::Find(const std::string& Path) const {
    const TMountEntry* best = nullptr;
    for (const auto& entry : FEntries) {
        if (IsBelow(Path, entry.MountPoint) &&
            (best == nullptr || entry.MountPoint.size() >= best->MountPoint.size())) {
            best = &entry;
        }
    }
    return best;
}

std::optional<bool> IsBlockDeviceRemovable(unsigned Major, unsigned Minor) {
    const std::string device =
        "/sys/dev/block/" + std::to_string(Major) + ":" + std::to_string(Minor);
    // A partition has no flag of its own; its disk is the directory above it.
    if (auto flag = ReadFlag(device + "/removable")) {
        return flag;
    }
    return ReadFlag(device + "/../removable");
}

TDriveType ClassifyMount(const TMountEntry& Mount, const TRemovableQuery& IsRemovable) {
    static constexpr std::array<std::string_view, 17> remote = {
        "nfs",   "nfs4",       "cifs",           "smb3",        "smbfs",      "9p",
        "ceph",  "afs",        "coda",           "ncpfs",       "glusterfs",  "lustre",
        "davfs", "fuse.sshfs", "fuse.glusterfs", "fuse.rclone", "fuse.davfs2"};
    for (const auto type : remote) {
        if (Mount.FsType == type) {
            return DRIVE_REMOTE;
        }
    }
    if (Mount.FsType == "iso9660" || Mount.FsType == "udf") {
        return DRIVE_CDROM;
    }
    if (Mount.FsType == "tmpfs" || Mount.FsType == "ramfs") {
        return DRIVE_RAMDISK;
    }
    if (Mount.Major != 0 && IsRemovable(Mount.Major, Mount.Minor).value_or(false)) {
        return DRIVE_REMOVABLE;
    }
    return DRIVE_FIXED;
}

}  // namespace quarzel
