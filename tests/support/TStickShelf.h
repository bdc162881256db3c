#pragma once

#include <map>
#include <set>
#include <string>

#include "platform/TMediaSource.h"

namespace quarzel::test {

// Sticks without a device, for the rules of following media: each stick is a small tmpfs of
// its own kept under Root/shelf, inserted by a bind mount under Root/media/LABEL (or at a
// folder of the test's choice) and pulled by unmounting it, so that what it holds survives
// being pulled. Mounting needs root; where it fails, SkipReason() says why.
class TStickShelf {
  public:
    explicit TStickShelf(std::string Root);
    ~TStickShelf();
    TStickShelf(const TStickShelf&) = delete;
    TStickShelf& operator=(const TStickShelf&) = delete;

    const std::string& SkipReason() const { return FSkipReason; }
    // A new empty stick Name of Size ("2m").
    void Make(const std::string& Name, const std::string& Size = "2m");
    // Mounts stick Name at At, by default Root/media/Name (created); gives the mount point.
    std::string Insert(const std::string& Name, const std::string& At = {});
    // Unmounts stick Name; a desktop removes the folder it mounted at, a hand mount leaves it.
    void Pull(const std::string& Name, bool KeepFolder = false);
    // The file Name on stick Stick, whether it is in or not.
    std::string OnStick(const std::string& Stick, const std::string& Name) const;
    std::string MediaDir() const { return FRoot + "/media"; }
    // The mount table as it is, where the media are the mounts below MediaDir(), and the
    // sticks named in Vfat say they are FAT32 file systems.
    TMediaSource Source(std::set<std::string> Vfat = {}) const;

  private:
    std::string FRoot;
    std::string FSkipReason;
    // Mount point of each stick that is in.
    std::map<std::string, std::string> FInserted;
    std::set<std::string> FMade;
};

}  // namespace quarzel::test
