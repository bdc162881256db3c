/*
 * Drives a restore in which the parts come on whatever media the user brings. Each round of Gather
 * has ReadArrived read every new part found and place the waiting ones, then asks for the lowest
 * part still missing. A part the user gives up is marked lost through LoseMissing. When nothing is
 * missing, RebuildLost rebuilds the lost parts from the recovery parts, with the parts read
 * standing in as sources. The TSteps callbacks do the work on each single part.
 */
#include "engine/restore/TPartGathering.h"

#include "engine/format/TPartSetFormat.h"
#include "engine/manifest/TManifest.h"
#include "engine/recovery/TRecoveryRepair.h"
#include "engine/restore/TArrivingParts.h"
#include "engine/restore/TRestoredFile.h"
#include "engine/run/TRunContext.h"
#include "engine/text/MediumTexts.h"
#include "platform/FileSystem.h"

namespace quarzel {

TPartGathering::TPartGathering(TRunContext& Run, TArrivingParts& Arriving,
                               TRecoveryRepair& Recovery, TSteps Steps)
    : FRun(Run), FArriving(Arriving), FRecovery(Recovery), FSteps(std::move(Steps)) {}

bool TPartGathering::Gather(const std::unique_ptr<TRestoredFile>& Restored) {
    // A false from ReadArrived means the restore was stopped.
    while (ReadArrived(Restored)) {
        const std::vector<int> missing = FArriving.Missing();
        if (missing.empty()) {
            FRun.SetStillMissing({});
            return RebuildLost(Restored);
        }
        FRun.SetStillMissing(FArriving.CountKnown()
                                 ? StillMissingText(FRun.Language(), missing, FArriving.Count())
                                 : std::string());
        const std::string name =
            FRun.Settings().PartName(FRun.Settings().SourceDir, missing.front());
        // A true answer gives the part up: it is lost where recovery parts can stand in, and
        // otherwise Gather stops. Any other answer leads to a new round of reading the media.
        if (FRun.AskForMissingPart(missing.front(), name) && !LoseMissing(missing.front())) {
            return false;
        }
    }
    return false;
}

bool TPartGathering::ReadArrived(const std::unique_ptr<TRestoredFile>& Restored) {
    const TSplitterSettings& settings = FRun.Settings();
    if (const TManifest* manifest = FSteps.LookForManifest()) {
        // A manifest may give the count before part 000 arrives.
        FArriving.Learn(*manifest);
        FRun.SetSplitCount(FArriving.Count());
    }
    // Until the count is known, any number may be a part of the set: it waits for its place.
    for (int no = 0; no < (FArriving.CountKnown() ? FArriving.Count() : TPartSetFormat::MaxParts);
         ++no) {
        // The loop bound above is evaluated on each pass, so once part 000 tells the count, the
        // scan ends there.
        std::vector<std::string>& setAside = FArriving.SetAside(no);
        const std::string name =
            FRun.LocateOnMedia(settings.PartName(settings.SourceDir, no), setAside);
        // Parts already read or lost, and numbers with nothing at their place, are passed over.
        if (!FArriving.Missing(no) || !FindEntry(name)) {
            continue;
        }
        // A file that fails either test joins those set aside for its number and is not read.
        if (!FSteps.Belongs(no, name) || !Fits(no, name)) {
            setAside.push_back(name);
        } else if (!FSteps.Read(no, name)) {
            return false;
        }
    }
    Place(Restored);
    return true;
}

void TPartGathering::Place(const std::unique_ptr<TRestoredFile>& Restored) {
    // Nothing can be placed until the first part read has opened the restored file.
    if (!Restored) {
        return;
    }
    for (const std::string& path : FArriving.Place(Restored->Stream())) {
        // The digest of a refused file no longer counts in the manifest check.
        FSteps.Forget(path);
        TellForeign(path);
    }
    if (const auto checkSum = FArriving.TakeCheckSum()) {
        FRun.SetCheckSum(*checkSum);
    }
}

bool TPartGathering::Fits(int No, const std::string& Path) {
    const auto entry = FindEntry(Path);
    const int count = FArriving.Count();
    // For part 000 under a known count, the count byte must match. For any part, the data length
    // (the size less the framing) must fit. A folder is never found foreign here.
    const bool foreign =
        entry && !entry->IsDirectory &&
        ((No == 0 && FArriving.CountKnown() && TPartSetFormat::ReadCountByte(Path) != count) ||
         FArriving.Foreign(No, entry->Size - TPartSetFormat::Framing(No, count)));
    if (foreign) {
        TellForeign(Path);
    }
    return !foreign;
}

void TPartGathering::TellForeign(const std::string& Path) const {
    if (FRun.Events().OnMediumNews) {
        FRun.Events().OnMediumNews(ForeignPartText(FRun.Language(), Path));
    }
}

bool TPartGathering::LoseMissing(int No) {
    if (!FSteps.Recoverable()) {
        return false;
    }
    // Without the count, the recovery parts tell the set's shape.
    if (!FArriving.CountKnown()) {
        // Examine raises where the recovery parts cannot stand in, so the count and the split size
        // below come only from a set that can.
        FSteps.Examine(No);
        FArriving.KnowCount(FRecovery.Set().DataParts);
        FArriving.KnowSplitSize(FRecovery.Set().DataLength(0));
        FRun.SetSplitCount(FRecovery.Set().DataParts);
    }
    FArriving.Lose(No);
    FRun.Go();
    return true;
}

bool TPartGathering::RebuildLost(const std::unique_ptr<TRestoredFile>& Restored) {
    Place(Restored);
    // The first Place moves into the restored file every waiting part that can now be placed. The
    // parts read are handed to the repair again before each rebuild.
    for (const int no : FArriving.Lost()) {
        if (Restored) {
            FArriving.StandIn(FRecovery, Restored->Stream());
        }
        if (!FSteps.Rebuild(no)) {
            return false;
        }
    }
    // Rebuilding gives the split size, so parts still waiting after the first Place can be placed
    // now.
    Place(Restored);
    return true;
}

}  // namespace quarzel
