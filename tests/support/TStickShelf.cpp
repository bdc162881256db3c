/*
 * Simulates removable sticks as tmpfs mounts under Root/shelf that stay mounted for the shelf's
 * lifetime. Inserting a stick bind-mounts it under MediaDir() or a chosen folder, and pulling it
 * unmounts that bind. FInserted maps each inserted stick to its mount point, and FMade names each
 * stick made; the destructor detaches both, bind mounts first. Source builds a media source whose
 * table is read again from /proc/self/mountinfo on each call.
 */
#include "support/TStickShelf.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace quarzel::test {

TStickShelf::TStickShelf(std::string Root) : FRoot(std::move(Root)) {
    // Without root, no folders are made and only SkipReason() is set.
    if (::geteuid() != 0) {
        FSkipReason = "mounting sticks needs root";
        return;
    }
    std::filesystem::create_directories(FRoot + "/shelf");
    std::filesystem::create_directories(MediaDir());
}

TStickShelf::~TStickShelf() {
    for (const auto& [name, mountPoint] : FInserted) {
        ::umount2(mountPoint.c_str(), MNT_DETACH);
    }
    for (const std::string& name : FMade) {
        ::umount2((FRoot + "/shelf/" + name).c_str(), MNT_DETACH);
    }
}

void TStickShelf::Make(const std::string& Name, const std::string& Size) {
    const std::string place = FRoot + "/shelf/" + Name;
    std::filesystem::create_directories(place);
    const std::string options = "size=" + Size;
    ASSERT_EQ(::mount("tmpfs", place.c_str(), "tmpfs", 0, options.c_str()), 0)
        << std::strerror(errno);
    // Recorded only once the mount has succeeded, since ASSERT_EQ returns before this line
    // otherwise.
    FMade.insert(Name);
}

std::string TStickShelf::Insert(const std::string& Name, const std::string& At) {
    const std::string mountPoint = At.empty() ? MediaDir() + "/" + Name : At;
    std::filesystem::create_directories(mountPoint);
    const std::string place = FRoot + "/shelf/" + Name;
    // EXPECT rather than ASSERT: a failed bind still records the stick as in and returns its mount
    // point.
    EXPECT_EQ(::mount(place.c_str(), mountPoint.c_str(), nullptr, MS_BIND, nullptr), 0)
        << std::strerror(errno);
    FInserted[Name] = mountPoint;
    return mountPoint;
}

void TStickShelf::Pull(const std::string& Name, bool KeepFolder) {
    // at() throws std::out_of_range for a stick that is not in; umount2 without MNT_DETACH fails
    // the test while the mount is busy.
    const std::string mountPoint = FInserted.at(Name);
    ASSERT_EQ(::umount2(mountPoint.c_str(), 0), 0) << std::strerror(errno);
    FInserted.erase(Name);
    if (!KeepFolder) {
        std::filesystem::remove(mountPoint);
    }
}

std::string TStickShelf::OnStick(const std::string& Stick, const std::string& Name) const {
    return FRoot + "/shelf/" + Stick + "/" + Name;
}

TMediaSource TStickShelf::Source(std::set<std::string> Vfat) const {
    const std::string media = MediaDir() + "/";
    TMediaSource source;
    source.IsUserMedium = [media](const TMountEntry& Entry) {
        // The trailing slash in media keeps MediaDir() itself, and siblings such as Root/mediaX,
        // from counting as media.
        return Entry.MountPoint.starts_with(media);
    };
    source.Table = [media, Vfat] {
        std::ifstream file("/proc/self/mountinfo");
        std::ostringstream text;
        std::string line;
        while (std::getline(file, line)) {
            for (const std::string& name : Vfat) {
                // A mountinfo line gives the mount point between spaces and the file system type
                // after " - ". For a Vfat stick, the nine characters " - tmpfs " become " - vfat
                // ". The spaces around the point keep stick "a" from matching "ab".
                const auto at = line.find(" " + media + name + " ");
                const auto type = line.find(" - tmpfs ");
                if (at != std::string::npos && type != std::string::npos) {
                    line.replace(type, 9, " - vfat ");
                }
            }
            text << line << '\n';
        }
        return TMountTable(text.str());
    };
    return source;
}

}  // namespace quarzel::test
