/*
 * Parses the text of /proc/self/mountinfo into mount entries, one per line, dropping any line
 * without a "-" separator followed by a file-system type, a numeric MAJOR:MINOR or an absolute
 * mount point. Find picks the entry whose mount point is the longest one around a path, and
 * Holding hands Find the resolved path of an existing ancestor. ClassifyMount sorts an entry first
 * by file-system type and then by a removable flag from the query it is given, which
 * IsBlockDeviceRemovable answers from sysfs.
 */
#include "TMountTable.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <sstream>

#include "Paths.h"

namespace quarzel {

namespace {

// mountinfo writes blanks, tabs, newlines and backslashes in a field as \ooo.
std::string Unescape(std::string_view Field) {
    std::string out;
    for (std::size_t i = 0; i < Field.size(); ++i) {
        // Only a backslash followed by three octal digits is decoded, so "/mnt/my\040disk" becomes
        // "/mnt/my disk"; any other backslash is copied as it stands.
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

// The kernel separates the fields by single blanks and escapes every blank inside one, so
// any other white space belongs to the field.
std::vector<std::string_view> Fields(std::string_view Line) {
    std::vector<std::string_view> fields;
    // The loop also runs when start equals the size, so a line ending in a blank ends with an
    // empty field: "a b " gives "a", "b", "", and an empty line gives one empty field.
    for (std::size_t start = 0; start <= Line.size();) {
        const auto end = std::min(Line.find(' ', start), Line.size());
        fields.push_back(Line.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

std::optional<unsigned> DeviceNumber(std::string_view Text) {
    unsigned value = 0;
    // The whole text must be digits: "8" gives 8, while "", "8x", "-1" or a value too large for
    // unsigned give nullopt.
    const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), value);
    if (error != std::errc() || end != Text.data() + Text.size()) {
        return std::nullopt;
    }
    return value;
}

// "ID PARENT MAJOR:MINOR ROOT MOUNTPOINT OPTIONS [OPTIONAL...] - FSTYPE SOURCE SUPEROPTIONS"
std::optional<TMountEntry> ParseLine(std::string_view Line) {
    const std::vector<std::string_view> fields = Fields(Line);
    if (fields.size() < 6) {
        return std::nullopt;
    }
    // The optional fields end at the first lone "-" after the six fixed ones, and FSTYPE must
    // follow it. In "25 1 8:1 / /home rw - ext4 /dev/sda1 rw" the separator is the seventh field,
    // which gives FsType ext4, Source /dev/sda1, Major 8 and Minor 1.
    const auto separator = std::find(fields.begin() + 6, fields.end(), "-");
    if (separator == fields.end() || separator + 1 == fields.end()) {
        return std::nullopt;
    }
    const std::string_view device = fields[2];
    const auto colon = device.find(':');
    const auto major = DeviceNumber(device.substr(0, colon));
    const auto minor =
        colon == std::string_view::npos ? std::nullopt : DeviceNumber(device.substr(colon + 1));
    std::string mountPoint = Unescape(fields[4]);
    // Find works on absolute paths; the kernel writes no other.
    if (!major || !minor || !mountPoint.starts_with('/')) {
        return std::nullopt;
    }
    const std::string source = separator + 2 == fields.end() ? "" : Unescape(separator[2]);
    const auto mountId = DeviceNumber(fields[0]);
    return TMountEntry{
        mountId.value_or(0), std::move(mountPoint), Unescape(separator[1]), source, *major, *minor};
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
    // FEntries keeps the order of the lines, and Find relies on that order to prefer the later of
    // two mounts on one point. A final newline adds no empty line, and lines that do not parse are
    // skipped.
    for (std::size_t start = 0; start < MountInfoText.size();) {
        const auto end = std::min(MountInfoText.find('\n', start), MountInfoText.size());
        if (auto entry = ParseLine(MountInfoText.substr(start, end - start))) {
            FEntries.push_back(std::move(*entry));
        }
        start = end + 1;
    }
}

TMountTable TMountTable::FromSystem() {
    std::ifstream file("/proc/self/mountinfo");
    std::ostringstream text;
    // A file that cannot be opened streams nothing, so the text and the table are empty.
    text << file.rdbuf();
    return TMountTable(text.str());
}

const TMountEntry* TMountTable::Find(const std::string& Path) const {
    const TMountEntry* best = nullptr;
    for (const auto& entry : FEntries) {
        if (IsWithin(Path, entry.MountPoint) &&
            (best == nullptr || entry.MountPoint.size() >= best->MountPoint.size())) {
            best = &entry;
        }
    }
    return best;
}

const TMountEntry* TMountTable::Holding(const std::string& Path) const {
    const std::string existing = ExistingAncestor(Path);
    const std::optional<std::string> resolved =
        existing.empty() ? std::nullopt : RealPath(existing);
    return resolved ? Find(*resolved) : nullptr;
}

std::optional<bool> IsBlockDeviceRemovable(unsigned Major, unsigned Minor) {
    // For 8:1 the flag is read from /sys/dev/block/8:1/removable, or else from
    // /sys/dev/block/8:1/../removable.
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
    // Major 0 is the kernel's number for mounts without a block device, so sysfs is not asked for
    // them; an unknown answer counts as fixed.
    if (Mount.Major != 0 && IsRemovable(Mount.Major, Mount.Minor).value_or(false)) {
        return DRIVE_REMOVABLE;
    }
    return DRIVE_FIXED;
}

}  // namespace quarzel
