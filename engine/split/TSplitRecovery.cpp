#include "engine/split/TSplitRecovery.h"

#include <chrono>

#include "engine/format/TPartSetFormat.h"
#include "engine/manifest/TManifest.h"
#include "engine/run/MediumQueries.h"
#include "engine/run/TRunContext.h"
#include "engine/split/TSplitJob.h"
#include "engine/text/LocalizedErrors.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

namespace quarzel {

namespace {

// How often the progress of the pass is told while the split waits for it.
constexpr std::chrono::milliseconds ProgressInterval{100};

}  // namespace

TSplitRecovery::TSplitRecovery(TSplitJob& Job, const std::string& Source, std::int64_t SourceBytes)
    : FJob(Job),
      FRun(Job.Context()),
      FSet(TRecoveryHeader::ForSplit(static_cast<int>(FRun.Settings().SourceCount),
                                     FRun.Settings().RecoveryParts, FRun.Settings().SplitSize,
                                     SourceBytes)),
      FWriter(Source, FSet, FRun.Language()) {
    FWriter.OnFileExists = FRun.Events().OnFileExists;
    FWriter.HashParts = FRun.Settings().Manifest || FJob.ReadBack().On();
    for (int index = 0; index < FSet.RecoveryParts; ++index) {
        FIndices.push_back(index);
    }
    FHashes.resize(FIndices.size());
}

TSplitRecovery::~TSplitRecovery() {
    FStop = true;
}

bool TSplitRecovery::Start() {
    // A file of the set that cannot have a name refuses the split before anything is written.
    Localized(FRun.Language(), [this] {
        for (const int index : FIndices) {
            CheckNameFits(PartPath(index));
        }
        if (FRun.Settings().Manifest) {
            CheckNameFits(
                JoinPath(FRun.Settings().DestDir, TManifest::FileName(FRun.Settings().BaseName)));
        }
    });
    // A split that cannot begin says why itself; the parts are then written after it.
    if (FRun.Settings().DiskRequest || FRun.Settings().SourceCount > TPartSetFormat::MaxParts ||
        !ExDirectory(FRun.Settings().DestDir)) {
        return true;
    }
    const int positions = FSet.DataParts + FSet.RecoveryParts;
    FRun.CheckFileFits(PartPath(0), FSet.FileSize());
    if (!FRun.WaitForMediumOf(FSet.DataParts, positions, PartPath(0),
                              FSet.FileSize() * FSet.RecoveryParts) ||
        !FWriter.Prepare(FRun.Settings().DestDir, FRun.Settings().BaseName, FIndices)) {
        return false;
    }
    // The events belong to the run's thread: the pass only leaves its progress behind.
    FWriter.OnProgress = [this](int percent, bool& Abort) {
        FPercent = percent;
        Abort = FStop;
    };
    // The pass reads what the split reads, on the other core.
    FPass = std::jthread([this] {
        try {
            FEncoded = FWriter.Encode(FStop);
        } catch (...) {
            FFailure = std::current_exception();
        }
        const std::lock_guard lock(FGuard);
        FEnded = true;
        FPassEnded.notify_one();
    });
    return true;
}

bool TSplitRecovery::Finish() {
    if (!FPass.joinable()) {
        return WriteOnMedia();
    }
    if (!AwaitPass()) {
        return false;
    }
    FWriter.Commit(FRun.CheckSum());
    return Done(FIndices) && EndSplit();
}

bool TSplitRecovery::AwaitPass() {
    std::unique_lock lock(FGuard);
    while (!FPassEnded.wait_for(lock, ProgressInterval, [this] { return FEnded; })) {
        lock.unlock();
        if (FRun.Raise(FRun.Events().OnRecoveryProgress, FPercent.load())) {
            FStop = true;
        }
        lock.lock();
    }
    lock.unlock();
    FPass.join();
    if (FFailure) {
        std::rethrow_exception(FFailure);
    }
    return FEncoded;
}

bool TSplitRecovery::WriteOnMedia() {
    FWriter.OnProgress = FRun.Events().OnRecoveryProgress;
    // Asked before the medium is looked at a last time.
    FWriter.OnFileExists = nullptr;
    const int positions = FSet.DataParts + FSet.RecoveryParts;
    const std::string& baseName = FRun.Settings().BaseName;
    // One pass for each medium: a medium taken out cannot be written later.
    for (const int index : FIndices) {
        const std::string path = FRun.ReadyToWrite(
            FSet.DataParts + index, positions,
            [&](const std::string& Folder) {
                return TPartSetFormat::RecoveryPartName(Folder, baseName, index);
            },
            FSet.FileSize());
        if (path.empty() || !FWriter.Write(FRun.Folder(), baseName, {index}, FRun.CheckSum()) ||
            !Done({index})) {
            return false;
        }
        FRun.MediumWritten(FSet.DataParts + index, path);
    }
    return EndSplit();
}

bool TSplitRecovery::Done(const std::vector<int>& Indices) {
    std::vector<std::string> paths;
    for (const int index : Indices) {
        paths.push_back(PartPath(index));
    }
    // Hashed as the pass wrote them, while the medium that holds them is in.
    if (FWriter.HashParts) {
        for (std::size_t i = 0; i < Indices.size(); ++i) {
            FHashes[static_cast<std::size_t>(Indices[i])] = FWriter.Hashes()[i];
            FJob.ReadBack().Written({paths[i], FWriter.Hashes()[i], FSet.DataParts + Indices[i],
                                     FSet.DataParts + FSet.RecoveryParts, FSet.FileSize(),
                                     [this, index = Indices[i]](const std::string& Path) {
                                         return Rewrite(index, Path);
                                     }});
        }
    }
    for (std::size_t i = 0; i < Indices.size(); ++i) {
        if (FRun.Raise(FRun.Events().OnRecoveryPartDone, Indices[i], paths[i])) {
            return false;
        }
    }
    return true;
}

bool TSplitRecovery::EndSplit() const {
    std::vector<TManifest::TEntry> lines;
    for (const int index : FIndices) {
        lines.push_back({TPartSetFormat::RecoveryPartFileName(FRun.Settings().BaseName, index),
                         FHashes[static_cast<std::size_t>(index)]});
    }
    return FJob.EndSplit(lines);
}

std::string TSplitRecovery::Rewrite(int Index, const std::string& Path) {
    // Encoded anew from the source; the question for the medium came before.
    FWriter.OnFileExists = nullptr;
    if (!FWriter.Write(ExtractFileDir(Path), FRun.Settings().BaseName, {Index}, FRun.CheckSum())) {
        return {};
    }
    return FWriter.Hashes().front();
}

std::string TSplitRecovery::PartPath(int Index) const {
    return TPartSetFormat::RecoveryPartName(FRun.Folder(), FRun.Settings().BaseName, Index);
}

}  // namespace quarzel
