#pragma once

#include <functional>
#include <memory>
#include <string>

namespace quarzel {

class TArrivingParts;
class TManifest;
class TRecoveryRepair;
class TRestoredFile;
class TRunContext;

// A restore where the user brings the media: reads every part that the media in hold as they
// come, asks for the lowest one still missing, and rebuilds those answered with Cancel at the
// end from the recovery parts and the data restored, so that one port is enough.
class TPartGathering {
  public:
    // What the restore does with a single part.
    struct TSteps {
        // Reads part No, found at Path, into its place; false when stopped.
        std::function<bool(int No, const std::string& Path)> Read;
        // The file at Path, found for part No, may be read as it.
        std::function<bool(int No, const std::string& Path)> Belongs;
        // Looks for the manifest on the media; the one known so far, null for none.
        std::function<const TManifest*()> LookForManifest;
        // The file at Path, read, is refused: its hash counts no more.
        std::function<void(const std::string& Path)> Forget;
        // Some recovery part may stand in for a part lost.
        std::function<bool()> Recoverable;
        // Examines the recovery parts for lost part No; raises where they cannot stand in.
        std::function<void(int No)> Examine;
        // Rebuilds lost part No from the recovery parts; false when stopped.
        std::function<bool(int No)> Rebuild;
    };

    TPartGathering(TRunContext& Run, TArrivingParts& Arriving, TRecoveryRepair& Recovery,
                   TSteps Steps);

    // False when stopped. Restored: the restored file, opened by the first part read.
    bool Gather(const std::unique_ptr<TRestoredFile>& Restored);

  private:
    // Reads every part that the media in hold and that is not read yet.
    bool ReadArrived(const std::unique_ptr<TRestoredFile>& Restored);
    // The parts waiting go to their places as far as these are known; those that cannot be
    // parts of the set are refused.
    void Place(const std::unique_ptr<TRestoredFile>& Restored);
    // Part No, found at Path, passes for a part of the set known so far; told where not.
    bool Fits(int No, const std::string& Path);
    void TellForeign(const std::string& Path) const;
    // After Cancel for part No: false where no recovery part can stand in for it.
    bool LoseMissing(int No);
    bool RebuildLost(const std::unique_ptr<TRestoredFile>& Restored);

    TRunContext& FRun;
    TArrivingParts& FArriving;
    TRecoveryRepair& FRecovery;
    TSteps FSteps;
};

}  // namespace quarzel
