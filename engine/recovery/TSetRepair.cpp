/*
 * Ties a part set's manifest to TRecoveryRepair. The manifest is loaded from Dir, checked against
 * the set's files and required to list recovery parts before the repair examines the set. Rebuild
 * hands the caller's events on and leaves the work to the repair. Outlook runs the examination for
 * verify and turns a missing usable recovery part into a verdict instead of an exception.
 */
#include "engine/recovery/TSetRepair.h"

#include "engine/recovery/ENoRecoveryPart.h"
#include "engine/text/ManifestTexts.h"
#include "engine/text/OutcomeTexts.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

namespace quarzel {

TSetRepair::TSetRepair(std::string Dir, std::string BaseName, TSplitLanguage Language)
    : FDir(std::move(Dir)),
      FBaseName(std::move(BaseName)),
      FLanguage(Language),
      FRepair(FDir, FBaseName, Language) {}

TManifest TSetRepair::LoadManifest() const {
    // The manifest's name is derived from the base name and joined to Dir.
    const std::string path = JoinPath(FDir, TManifest::FileName(FBaseName));
    // A name that exists in any form is read, so that what is wrong with it is told.
    if (!NameExists(path)) {
        throw Exception(ManifestMissingText(FLanguage, path));
    }
    return TManifest::Load(path, FLanguage);
}

void TSetRepair::Examine() {
    FManifest = LoadManifest();
    FManifest->CheckParts(FBaseName, std::nullopt);
    // Checked after CheckParts, so a manifest that does not fit the set is reported before a lack
    // of recovery parts.
    if (FManifest->RecoveryParts(FBaseName) == 0) {
        throw ENoRecoveryPart(NoRecoveryPartsText(FLanguage, JoinPath(FDir, FBaseName)));
    }
    FRepair.Examine(*FManifest);
}

bool TSetRepair::Rebuild() {
    // The events are copied at each call, so handlers set after construction take effect.
    FRepair.OnProgress = OnProgress;
    FRepair.OnRebuilt = OnRebuilt;
    FRepair.OnRebuiltBytes = OnRebuiltBytes;
    return FRepair.Rebuild();
}

TSetRepair::TOutlook TSetRepair::Outlook(const std::vector<std::string>& Whole) {
    FManifest = LoadManifest();
    if (FManifest->RecoveryParts(FBaseName) == 0) {
        // An empty outlook is NoRecoveryParts, with a count of zero and no text.
        return {};
    }
    try {
        FRepair.Examine(*FManifest, Whole);
    } catch (const ENoRecoveryPart&) {
        return {TOutlook::NoUsableRecoveryPart, 0, {}};
    }
    return Verdict();
}

TSetRepair::TOutlook TSetRepair::Verdict() const {
    const int recoveryParts = FRepair.Set().RecoveryParts;
    // Only the two refusals carry a text; Rebuildable falls through.
    switch (FRepair.Verdict()) {
        case TRecoveryRepair::TVerdict::TooMuchLost:
            return {TOutlook::TooMuchLost, recoveryParts, FRepair.TooMuchLostText()};
        case TRecoveryRepair::TVerdict::FolderInPlace:
            return {TOutlook::FolderInPlace, recoveryParts, FRepair.FolderInPlace()};
        case TRecoveryRepair::TVerdict::Rebuildable:
            break;
    }
    return {TOutlook::Rebuildable, recoveryParts, {}};
}

}  // namespace quarzel
