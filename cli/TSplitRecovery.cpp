#include "TSplitRecovery.h"

#include "cli/StopSignal.h"
#include "engine/PartNames.h"
#include "engine/TManifest.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

namespace quarzel::cli {

TSplitRecovery::TSplitRecovery(TFileSplitter& Splitter, const std::string& Source,
                               std::int64_t SourceBytes, int RecoveryParts, TSplitLanguage Language)
    : FSplitter(Splitter),
      FSet(TRecoveryHeader::ForSplit(static_cast<int>(Splitter.SplitCount()), RecoveryParts,
                                     Splitter.SplitSize(), SourceBytes)),
      FWriter(Source, FSet, Language) {
    FWriter.OnFileExists = Splitter.OnFileExists;
}

bool TSplitRecovery::Write(TProgressPrinter& Printer) {
    FWriter.OnProgress = [&Printer](int percent, bool& Abort) {
        Printer.Recovery(percent);
        Abort = StopRequested();
    };
    std::vector<int> all;
    for (int index = 0; index < FSet.RecoveryParts; ++index) {
        all.push_back(index);
    }
    const bool written = [&] {
        if (!FSplitter.DiskRequest()) {
            return WriteParts(all, FSet.FileSize() * FSet.RecoveryParts, Printer);
        }
        // One pass for each medium: a medium taken out cannot be written later.
        for (const int index : all) {
            if (!WriteParts({index}, FSet.FileSize(), Printer)) {
                return false;
            }
        }
        return true;
    }();
    if (written) {
        AddToManifest();
    }
    return written;
}

bool TSplitRecovery::WriteParts(const std::vector<int>& Indices, std::int64_t Required,
                                TProgressPrinter& Printer) {
    const int first = FSet.DataParts + Indices.front();
    if (!FSplitter.WaitForMediumOf(first, FSet.DataParts + FSet.RecoveryParts,
                                   PartPath(Indices.front()), Required) ||
        !FWriter.Write(FSplitter.DestDir(), FSplitter.BaseName(), Indices, FSplitter.CheckSum())) {
        return false;
    }
    Printer.EndLine();
    for (const int index : Indices) {
        Printer.RecoveryPartDone(index, FSet.RecoveryParts, PartPath(index));
    }
    FHashes.insert(FHashes.end(), FWriter.Hashes().begin(), FWriter.Hashes().end());
    return true;
}

void TSplitRecovery::AddToManifest() const {
    const std::string path =
        JoinPath(FSplitter.DestDir(), TManifest::FileName(FSplitter.BaseName()));
    if (!FileExists(path)) {
        return;
    }
    const TManifest old = TManifest::Load(path, FSplitter.Language());
    TManifest manifest(FSplitter.Language(), path);
    // Lines of recovery parts from an earlier set of that name would vouch for other data.
    const std::string recoveryStart = FSplitter.BaseName() + ".rec";
    for (const TManifest::TEntry& entry : old.Entries()) {
        if (!entry.Name.starts_with(recoveryStart)) {
            manifest.Add(entry.Name, entry.Hash);
        }
    }
    for (std::size_t i = 0; i < FHashes.size(); ++i) {
        manifest.Add(RecoveryPartFileName(FSplitter.BaseName(), static_cast<int>(i)), FHashes[i]);
    }
    manifest.Save(path);
}

std::string TSplitRecovery::PartPath(int Index) const {
    return RecoveryPartName(FSplitter.DestDir(), FSplitter.BaseName(), Index);
}

}  // namespace quarzel::cli
