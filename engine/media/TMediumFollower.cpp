/*
 * Tracks which medium the next file of a split goes to while the user swaps media. Start records
 * the destination's medium, its path below that medium's root and the media mounted then. Written
 * records each medium a file landed on, and Asking takes a snapshot of the media before a
 * question. Find compares the media present now with these records to decide whether to write, let
 * the user choose, stay on the last medium, or report that no new medium came or that the
 * destination vanished. FolderOn, Locate and SetFilesOn map the destination's folder onto other
 * media.
 */
#include "engine/media/TMediumFollower.h"

#include <algorithm>

#include "engine/format/TPartSetFormat.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

namespace quarzel {

namespace {

bool IsStrictlyBelow(const std::string& Path, const std::string& Folder) {
    // A folder is not below itself.
    return Path != Folder && IsWithin(Path, Folder);
}

}  // namespace

TMediumFollower::TMediumFollower(const TMediaSource& Source) : FSource(Source) {}

void TMediumFollower::Start(const std::string& DestDir) {
    FDestDir = DestDir;
    FStart = FSource.MediumOf(DestDir);
    FBelowRoot.clear();
    FWritten.clear();
    FLastNo = -1;
    FAtStart = FSource.Media();
    FBeforeAnswer = FAtStart;
    if (FStart) {
        // RealPath resolves the path so that it compares with the mount point; where it gives
        // nothing, DestDir is used as given.
        const std::string dest = RealPath(DestDir).value_or(DestDir);
        if (IsStrictlyBelow(dest, FStart->MountPoint)) {
            // With mount point /media/disk and destination /media/disk/backup/2, this gives
            // "backup/2"; under "/", only the leading slash is dropped.
            FBelowRoot = dest.substr(FStart->MountPoint == "/" ? 1 : FStart->MountPoint.size() + 1);
        }
        // The destination's own medium is the one the run begins with, not one that stays in.
        std::erase_if(FAtStart,
                      [this](const TMedium& Medium) { return Medium.SameFileSystem(*FStart); });
    }
}

TMediumFollower::TVerdict TMediumFollower::Find() const {
    const std::optional<TMedium> now = FSource.MediumOf(FDestDir);
    const bool vanished = DestinationVanished(now);
    // Without a user medium to follow, the destination is written as given unless it vanished.
    if (!Following()) {
        if (vanished) {
            return {TFinding::Vanished, {}, {}};
        }
        return {TFinding::Write, FDestDir,
                now ? std::vector<TMedium>{*now} : std::vector<TMedium>{}};
    }
    const std::optional<TMedium> last = LastPresent();
    // A medium mounted where the destination lies, and not the one written last.
    if (!vanished && now && now->User &&
        (FWritten.empty() || !now->SameFileSystem(FWritten.back()))) {
        // The medium now at the destination is a user medium and differs from the one written
        // last.
        return {TFinding::Write, FolderOn(*now), {*now}};
    }
    // Media present now that no file of this run went to yet.
    std::vector<TMedium> unwritten;
    for (const TMedium& medium : FSource.Media()) {
        if (!WrittenBefore(medium)) {
            unwritten.push_back(medium);
        }
    }
    std::vector<TMedium> fresh;
    // Leaves out the media that were mounted at the start; the destination's own medium was
    // removed from that list in Start, so it can count as fresh.
    std::copy_if(unwritten.begin(), unwritten.end(), std::back_inserter(fresh),
                 [this](const TMedium& Medium) { return !MountedAtStart(Medium); });
    // Exactly one new medium: it is taken without asking.
    if (fresh.size() == 1) {
        return {TFinding::Write, FolderOn(fresh.front()), {fresh.front()}};
    }
    if (fresh.size() > 1) {
        return {TFinding::Choose, {}, fresh};
    }
    // Nothing unwritten is present, but the medium written last is still mounted.
    if (last && unwritten.empty()) {
        return {TFinding::SameMedium, FolderOn(*last), {*last}};
    }
    // Media in since the start are never taken without asking.
    if (!unwritten.empty()) {
        // New is false: these media were in since the start.
        return {TFinding::Choose, {}, unwritten, false};
    }
    return {vanished ? TFinding::Vanished : TFinding::NoneNew, {}, {}};
}

std::string TMediumFollower::FolderOn(const TMedium& Medium) const {
    // FBelowRoot is empty when the destination was its medium's root or Start found no medium.
    return FBelowRoot.empty() ? Medium.MountPoint : JoinPath(Medium.MountPoint, FBelowRoot);
}

bool TMediumFollower::Holds(const TMedium& Medium, const std::string& Folder) const {
    const std::optional<TMedium> now = FSource.MediumOf(Folder);
    return now && now->SameFileSystem(Medium);
}

std::string TMediumFollower::Locate(const std::string& Path,
                                    const std::vector<std::string>& SetAside) const {
    // A file that exists at Path needs no search.
    if (FindEntry(Path)) {
        return Path;
    }
    const std::string name = ExtractFileName(Path);
    const std::vector<TMedium> media = FSource.Media();
    const auto found = [&](const std::string& There) {
        return std::ranges::find(SetAside, There) == SetAside.end() && FindEntry(There);
    };
    // The same folder on each medium is searched first, then each medium's root; the first hit in
    // Media order wins, and both passes skip SetAside.
    for (const TMedium& medium : media) {
        if (const std::string there = JoinPath(FolderOn(medium), name); found(there)) {
            return there;
        }
    }
    for (const TMedium& medium : media) {
        if (const std::string there = JoinPath(medium.MountPoint, name); found(there)) {
            return there;
        }
    }
    return Path;
}

std::vector<std::string> TMediumFollower::SetFilesOn(const TMedium& Medium,
                                                     const std::string& BaseName) const {
    std::vector<std::string> names;
    const auto look = [&](const std::string& Name) {
        // A name is listed once, even when both the folder and the root hold it.
        const bool held = FindEntry(JoinPath(FolderOn(Medium), Name)) ||
                          FindEntry(JoinPath(Medium.MountPoint, Name));
        if (held) {
            names.push_back(Name);
        }
    };
    for (int no = 0; no < TPartSetFormat::MaxParts; ++no) {
        look(TPartSetFormat::DataPartFileName(BaseName, no));
    }
    for (int index = 0; index < TPartSetFormat::MaxRecoveryParts; ++index) {
        look(TPartSetFormat::RecoveryPartFileName(BaseName, index));
    }
    return names;
}

bool TMediumFollower::CameInAnswer(const std::string& Path) const {
    const std::optional<TMedium> medium = FSource.MediumOf(Path);
    // A user medium counts as an answer only if it was absent from the snapshot taken by Asking,
    // or by Start.
    return medium && medium->User && !ContainsMedium(FBeforeAnswer, *medium);
}

void TMediumFollower::Written(int No, const std::string& Path) {
    // FLastNo moves even when no medium is known for Path; FWritten grows only when MediumOf finds
    // one.
    FLastNo = No;
    if (auto medium = FSource.MediumOf(Path)) {
        FWritten.push_back(std::move(*medium));
    }
}

std::optional<TMedium> TMediumFollower::LastPresent() const {
    if (FWritten.empty()) {
        return std::nullopt;
    }
    for (const TMedium& medium : FSource.Media()) {
        // Media are matched by file system, not mount point, so the medium is found again after a
        // remount elsewhere.
        if (medium.SameFileSystem(FWritten.back())) {
            return medium;
        }
    }
    return std::nullopt;
}

bool TMediumFollower::WrittenBefore(const TMedium& Medium) const {
    return ContainsMedium(FWritten, Medium);
}

bool TMediumFollower::MountedAtStart(const TMedium& Medium) const {
    return ContainsMedium(FAtStart, Medium);
}

// The mount point that held the destination is a plain folder of the file system above it.
bool TMediumFollower::DestinationVanished(const std::optional<TMedium>& Now) const {
    // For example, the start mount point /media/disk still exists as a folder but now lies below
    // the mount point of the medium found now.
    return FStart && Now && IsStrictlyBelow(FStart->MountPoint, Now->MountPoint) &&
           DirectoryExists(FStart->MountPoint);
}

}  // namespace quarzel
