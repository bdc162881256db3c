#include "platform/TMediaSource.h"

#include <filesystem>
#include <map>

#include "platform/FileSystem.h"
#include "platform/Paths.h"

namespace quarzel {

namespace {

// Desktops mount a user's sticks one level below /media/USER or /run/media/USER.
bool BelowDesktopMediaFolder(const std::string& MountPoint) {
    for (const std::string base : {"/media/", "/run/media/"}) {
        if (!MountPoint.starts_with(base)) {
            continue;
        }
        const std::string rest = MountPoint.substr(base.size());
        const auto slash = rest.find('/');
        return slash != std::string::npos && slash > 0 && slash + 1 < rest.size() &&
               rest.find('/', slash + 1) == std::string::npos;
    }
    return false;
}

int HexDigit(char C) {
    if (C >= '0' && C <= '9') {
        return C - '0';
    }
    if (C >= 'a' && C <= 'f') {
        return C - 'a' + 10;
    }
    if (C >= 'A' && C <= 'F') {
        return C - 'A' + 10;
    }
    return -1;
}

// udev writes a blank, a slash and every other character it deems unsafe in a link's name as
// \xNN.
std::string DecodeLinkName(const std::string& Name) {
    std::string out;
    for (std::size_t i = 0; i < Name.size(); ++i) {
        if (Name.compare(i, 2, "\\x") == 0 && i + 3 < Name.size()) {
            const int high = HexDigit(Name[i + 2]);
            const int low = HexDigit(Name[i + 3]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 3;
                continue;
            }
        }
        out += Name[i];
    }
    return out;
}

// The names in one of udev's folders of links, by the device each resolves to. Without udev
// there is no folder and so no name: the media keep their mount points' names.
std::map<std::string, std::string> NamesByDevice(const std::string& Folder) {
    std::map<std::string, std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(Folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string device = RealPath(entry->path().string()).value_or("");
        if (!device.empty()) {
            names.emplace(device, DecodeLinkName(entry->path().filename().string()));
        }
    }
    return names;
}

struct TDiskNames {
    std::map<std::string, std::string> Labels;
    std::map<std::string, std::string> Uuids;

    explicit TDiskNames(const std::string& DiskLinks)
        : Labels(NamesByDevice(DiskLinks + "/by-label")),
          Uuids(NamesByDevice(DiskLinks + "/by-uuid")) {}
};

std::string NameOf(const std::map<std::string, std::string>& Names, const std::string& Device) {
    const auto found = Device.empty() ? Names.end() : Names.find(Device);
    return found == Names.end() ? std::string() : found->second;
}

TMedium MediumFrom(const TMountEntry& Entry, bool User, const TDiskNames& Names) {
    // Only a device is a path; tmpfs and the like name no file.
    const std::string device =
        Entry.Source.starts_with('/') ? RealPath(Entry.Source).value_or("") : "";
    std::string label = NameOf(Names.Labels, device);
    if (label.empty()) {
        label = ExtractFileName(Entry.MountPoint);
    }
    if (label.empty()) {
        label = Entry.MountPoint;
    }
    TMedium medium;
    medium.MountPoint = Entry.MountPoint;
    medium.Label = label;
    medium.FsType = Entry.FsType;
    medium.Device = Entry.Source;
    medium.Uuid = NameOf(Names.Uuids, device);
    medium.Major = Entry.Major;
    medium.Minor = Entry.Minor;
    medium.MountId = Entry.MountId;
    medium.User = User;
    return medium;
}

}  // namespace

bool IsUserMount(const TMountEntry& Entry, const TRemovableQuery& IsRemovable) {
    return BelowDesktopMediaFolder(Entry.MountPoint) ||
           (Entry.Major != 0 && IsRemovable(Entry.Major, Entry.Minor).value_or(false));
}

TMediaSource TMediaSource::System() {
    return TMediaSource{&TMountTable::FromSystem, [](const TMountEntry& Entry) {
                            return IsUserMount(Entry, &IsBlockDeviceRemovable);
                        }};
}

std::vector<TMedium> TMediaSource::Media() const {
    std::vector<TMedium> media;
    const TMountTable table = Table();
    std::optional<TDiskNames> names;
    for (const TMountEntry& entry : table.Entries()) {
        // Of two mounts on one point the later hides the earlier.
        if (IsUserMedium(entry) && table.Find(entry.MountPoint) == &entry) {
            if (!names) {
                names.emplace(DiskLinks);
            }
            media.push_back(MediumFrom(entry, true, *names));
        }
    }
    return media;
}

std::optional<TMedium> TMediaSource::MediumOf(const std::string& Path) const {
    const TMountTable table = Table();
    const TMountEntry* mount = table.Holding(Path);
    if (mount == nullptr) {
        return std::nullopt;
    }
    return MediumFrom(*mount, IsUserMedium(*mount), TDiskNames(DiskLinks));
}

}  // namespace quarzel
