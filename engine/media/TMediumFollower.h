#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/TMediaSource.h"
#include "platform/TMedium.h"

namespace quarzel {

// Where the next file of a split goes while the user takes media in and out: onto the medium
// present when the user answers, never onto the file system under a vanished mount point.
class TMediumFollower {
  public:
    enum class TFinding {
        // Write into Folder.
        Write,
        // Several media came: the user chooses one of Choices.
        Choose,
        // The medium written last, the only choice, is still the only one there.
        SameMedium,
        // No medium came that the run has not written yet.
        NoneNew,
        // The destination was a mount point and is a plain folder of another file system now.
        Vanished,
    };
    struct TVerdict {
        TFinding Finding = TFinding::Write;
        std::string Folder;
        // The media to choose from; for Write and SameMedium the one that holds Folder, none
        // where Folder's file system cannot be told.
        std::vector<TMedium> Choices;
        // The choices came during the run; else they were in since it began.
        bool New = true;
    };

    explicit TMediumFollower(const TMediaSource& Source);

    // At the start of a run, with the destination that the user gave.
    void Start(const std::string& DestDir);
    // The destination lay on a medium that a user inserts when the run began.
    bool Following() const { return FStart && FStart->User; }
    // After the user answered that the medium is in.
    TVerdict Find() const;
    // The destination's folder on Medium.
    std::string FolderOn(const TMedium& Medium) const;
    // Medium still holds Folder: it was not taken out, nor another put in its place.
    bool Holds(const TMedium& Medium, const std::string& Folder) const;
    // Where a file of the set that would lie at Path is: there, else in the same folder on a
    // mounted user medium, else at a medium's root, passing over the files SetAside; Path
    // where it is nowhere.
    std::string Locate(const std::string& Path,
                       const std::vector<std::string>& SetAside = {}) const;
    // The names of the files of the set BaseName, its parts and recovery parts, that Medium
    // holds where Locate looks for them: in the destination's folder on it, or at its root.
    std::vector<std::string> SetFilesOn(const TMedium& Medium, const std::string& BaseName) const;
    // The destination below its medium's root, "" for the root itself.
    const std::string& BelowRoot() const { return FBelowRoot; }
    // Before a question for a medium: the media in now are not the answer.
    void Asking() { FBeforeAnswer = FSource.Media(); }
    // Path lies on a user medium that came since the last question for a medium, or since the
    // start before any.
    bool CameInAnswer(const std::string& Path) const;
    // File No of the set is complete at Path.
    void Written(int No, const std::string& Path);
    // The medium written last, where it is still mounted.
    std::optional<TMedium> LastPresent() const;
    // The number of the file written last (counted from 0).
    int LastNo() const { return FLastNo; }
    // The medium where the destination lay when the run began.
    const std::optional<TMedium>& StartMedium() const { return FStart; }

  private:
    bool WrittenBefore(const TMedium& Medium) const;
    bool MountedAtStart(const TMedium& Medium) const;
    bool DestinationVanished(const std::optional<TMedium>& Now) const;

    const TMediaSource& FSource;
    std::string FDestDir;
    std::optional<TMedium> FStart;
    // The destination below its medium's root, "" for the root itself.
    std::string FBelowRoot;
    // The user media mounted when the run began: a disk that stays in is no new medium.
    std::vector<TMedium> FAtStart;
    std::vector<TMedium> FWritten;
    // The user media mounted when the last question for a medium was asked.
    std::vector<TMedium> FBeforeAnswer;
    int FLastNo = -1;
};

}  // namespace quarzel
