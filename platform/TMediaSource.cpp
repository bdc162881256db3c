#include "platform/TMediaSource.h"

#include <cstdlib>
#include <memory>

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
        return slash != std::string::npos && slash > 0 && slash + 1 < rest.size();
    }
    return false;
}

bool IsUserMount(const TMountEntry& Entry) {
    return BelowDesktopMediaFolder(Entry.MountPoint) ||
           (Entry.Major != 0 && IsBlockDeviceRemovable(Entry.Major, Entry.Minor).value_or(false));
}

TMedium MediumFrom(const TMountEntry& Entry, bool User) {
    std::string label = ExtractFileName(Entry.MountPoint);
    if (label.empty()) {
        label = Entry.MountPoint;
    }
    TMedium medium;
    medium.MountPoint = Entry.MountPoint;
    medium.Label = label;
    medium.FsType = Entry.FsType;
    medium.Device = Entry.Source;
    medium.Major = Entry.Major;
    medium.Minor = Entry.Minor;
    medium.MountId = Entry.MountId;
    medium.User = User;
    return medium;
}

}  // namespace

TMediaSource TMediaSource::System() {
    return TMediaSource{&TMountTable::FromSystem, &IsUserMount};
}

std::vector<TMedium> TMediaSource::Media() const {
    std::vector<TMedium> media;
    const TMountTable table = Table();
    for (const TMountEntry& entry : table.Entries()) {
        // Of two mounts on one point the later hides the earlier.
        if (IsUserMedium(entry) && table.Find(entry.MountPoint) == &entry) {
            media.push_back(MediumFrom(entry, true));
        }
    }
    return media;
}

std::optional<TMedium> TMediaSource::MediumOf(const std::string& Path) const {
    const std::string existing = ExistingAncestor(Path);
    if (existing.empty()) {
        return std::nullopt;
    }
    const std::unique_ptr<char, decltype(&std::free)> resolved(
        ::realpath(existing.c_str(), nullptr), &std::free);
    if (!resolved) {
        return std::nullopt;
    }
    const TMountTable table = Table();
    const TMountEntry* mount = table.Find(resolved.get());
    if (mount == nullptr) {
        return std::nullopt;
    }
    return MediumFrom(*mount, IsUserMedium(*mount));
}

}  // namespace quarzel
