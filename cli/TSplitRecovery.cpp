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
    for (int index = 0; index < RecoveryParts; ++index) {
        FIndices.push_back(index);
    }
}

TSplitRecovery::~TSplitRecovery() {
    FStop = true;
}

bool TSplitRecovery::Start() {
    // A split that cannot begin says why itself; the parts are then written after it.
    if (FSplitter.DiskRequest() || FSplitter.SplitCount() > 255 ||
        !FSplitter.ExDirectory(FSplitter.DestDir())) {
        return true;
    }
    const int positions = FSet.DataParts + FSet.RecoveryParts;
    if (!FSplitter.WaitForMediumOf(FSet.DataParts, positions, PartPath(0),
                                   FSet.FileSize() * FSet.RecoveryParts) ||
        !FWriter.Prepare(FSplitter.DestDir(), FSplitter.BaseName(), FIndices)) {
        return false;
    }
    FWriter.OnProgress = [](int, bool& Abort) { Abort = StopRequested(); };
    // The pass reads what the split reads, on the other core.
    FPass = std::jthread([this] {
        try {
            FEncoded = FWriter.Encode(FStop);
        } catch (...) {
            FFailure = std::current_exception();
        }
    });
    return true;
}

bool TSplitRecovery::Finish(TProgressPrinter& Printer) {
    if (!FPass.joinable()) {
        return WriteOnMedia(Printer);
    }
    FPass.join();
    if (FFailure) {
        std::rethrow_exception(FFailure);
    }
    if (!FEncoded) {
        return false;
    }
    FWriter.Commit(FSplitter.CheckSum());
    Done(FIndices, Printer);
    AddToManifest();
    return true;
}

bool TSplitRecovery::WriteOnMedia(TProgressPrinter& Printer) {
    FWriter.OnProgress = [&Printer](int percent, bool& Abort) {
        Printer.Recovery(percent);
        Abort = StopRequested();
    };
    const int positions = FSet.DataParts + FSet.RecoveryParts;
    // One pass for each medium: a medium taken out cannot be written later.
    for (const int index : FIndices) {
        if (!FSplitter.WaitForMediumOf(FSet.DataParts + index, positions, PartPath(index),
                                       FSet.FileSize()) ||
            !FWriter.Write(FSplitter.DestDir(), FSplitter.BaseName(), {index},
                           FSplitter.CheckSum())) {
            return false;
        }
        Done({index}, Printer);
    }
    AddToManifest();
    return true;
}

void TSplitRecovery::Done(const std::vector<int>& Indices, TProgressPrinter& Printer) {
    Printer.EndLine();
    for (const int index : Indices) {
        Printer.RecoveryPartDone(index, FSet.RecoveryParts, PartPath(index));
    }
    FHashes.insert(FHashes.end(), FWriter.Hashes().begin(), FWriter.Hashes().end());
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
