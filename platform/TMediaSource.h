#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/TMedium.h"
#include "platform/TMountTable.h"

namespace quarzel {

// Where the media come from: the mount table and the rule that tells a medium that a user
// inserts, both replaceable so that tests can make media of their own mounts.
struct TMediaSource {
    std::function<TMountTable()> Table;
    std::function<bool(const TMountEntry&)> IsUserMedium;
    // udev's links to the devices, by-label/NAME and by-uuid/UUID, that name the media.
    std::string DiskLinks = "/dev/disk";

    // This process's mount table, and a medium is a file system on a removable disk or one
    // mounted where desktops mount sticks (/media/USER/..., /run/media/USER/...).
    static TMediaSource System();

    // The user media mounted now, in the table's order.
    std::vector<TMedium> Media() const;
    // The file system that holds Path, or the nearest folder above it that exists; nullopt
    // where nothing can be resolved.
    std::optional<TMedium> MediumOf(const std::string& Path) const;
};

// A medium that a user inserts: mounted where desktops mount sticks, exactly one level below
// /media/USER or /run/media/USER, or a file system on a disk that IsRemovable says is one.
bool IsUserMount(const TMountEntry& Entry, const TRemovableQuery& IsRemovable);

}  // namespace quarzel
