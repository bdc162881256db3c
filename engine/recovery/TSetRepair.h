#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/manifest/TManifest.h"
#include "engine/recovery/TRecoveryRepair.h"
#include "engine/run/SplitEvents.h"
#include "platform/SplitLanguage.h"

namespace quarzel {

// A part set checked against its manifest, and every missing or damaged file of it, recovery
// parts included, rebuilt in place from the others.
class TSetRepair {
  public:
    // What repair could do for a set that is not whole, as verify tells it.
    struct TOutlook {
        enum TKind {
            NoRecoveryParts,
            NoUsableRecoveryPart,
            Rebuildable,
            TooMuchLost,
            FolderInPlace
        };
        TKind Kind = NoRecoveryParts;
        int RecoveryParts = 0;
        // Where too much is lost: by how much; where a folder stands in a lost part's place:
        // its path.
        std::string Text;
    };

    TSetRepair(std::string Dir, std::string BaseName, TSplitLanguage Language);

    // Reads the manifest and examines every file of the set against it. Raises Exception
    // where there is no manifest, with the system's reason, or where it cannot be read or
    // does not fit the set; ENoRecoveryPart where the set has no recovery part to rebuild from.
    void Examine();
    // What Rebuild makes of the examination: it refuses all but Rebuildable.
    TOutlook Verdict() const;
    // Rebuilds every lost file; false when OnProgress stopped it, and then nothing is replaced.
    bool Rebuild();

    // The same examination as Examine and its verdict, where Whole names the files that match
    // their lines already: nothing is hashed again.
    TOutlook Outlook(const std::vector<std::string>& Whole);

    TSplitPercentEvent OnProgress;
    TSplitRebuiltEvent OnRebuilt;
    // Bytes of a part rebuilt cell by cell; OnRebuilt tells a part replaced as a whole.
    std::function<void(const std::string& Path, const TByteRange& Range)> OnRebuiltBytes;

  private:
    TManifest LoadManifest() const;

    std::string FDir;
    std::string FBaseName;
    TSplitLanguage FLanguage;
    // The examination refers to the manifest: both live as long as the job.
    std::optional<TManifest> FManifest;
    TRecoveryRepair FRepair;
};

}  // namespace quarzel
