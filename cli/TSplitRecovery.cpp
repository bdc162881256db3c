/*
 * Makes the recovery parts of a split, either alongside it or after it. Start, called before the
 * split, waits for the medium of the recovery parts. It then runs the encoding pass on a second
 * thread while the split reads the same source. Finish joins that thread, rethrows its failure,
 * and commits with the split's checksum. Where Start launched no pass, Finish writes each recovery
 * part in turn on its own medium. Hashes are taken while each medium is in, and they reach the
 * manifest only when all of them are known.
 */
#include "TSplitRecovery.h"

#include <algorithm>

#include "cli/StopSignal.h"
#include "engine/PartNames.h"
#include "engine/TManifest.h"
#include "platform/FileHashes.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

namespace quarzel::cli {

TSplitRecovery::TSplitRecovery(TFileSplitter& Splitter, const std::string& Source,
                               std::int64_t SourceBytes, int RecoveryParts, TSplitLanguage Language)
    : FSplitter(Splitter),
      FSet(TRecoveryHeader::ForSplit(static_cast<int>(Splitter.SplitCount()), RecoveryParts,
                                     Splitter.SplitSize(), SourceBytes)),
      FWriter(Source, FSet, Language) {
    // Existing files are handled the way the splitter handles them.
    FWriter.OnFileExists = Splitter.OnFileExists;
    for (int index = 0; index < RecoveryParts; ++index) {
        FIndices.push_back(index);
    }
    // One empty hash per recovery part; AddToManifest does nothing while any of them stays empty.
    FHashes.resize(FIndices.size());
}

TSplitRecovery::~TSplitRecovery() {
    // Set before the members are destroyed, so a pass still encoding is told to stop before its
    // thread is joined.
    FStop = true;
}

bool TSplitRecovery::Start() {
    // A split that cannot begin says why itself; the parts are then written after it.
    if (FSplitter.DiskRequest() || FSplitter.SplitCount() > 255 ||
        !FSplitter.ExDirectory(FSplitter.DestDir())) {
        return true;
    }
    const int positions = FSet.DataParts + FSet.RecoveryParts;
    // All recovery parts go on this one medium, so it needs room for FileSize times their count.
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
    // A false result from Encode, such as after a stop, leaves nothing committed.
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
    std::vector<std::string> paths;
    for (const int index : Indices) {
        Printer.RecoveryPartDone(index, FSet.RecoveryParts, PartPath(index));
        paths.push_back(PartPath(index));
    }
    // Hashed while the medium that holds them is in.
    if (FileExists(ManifestPath())) {
        const std::vector<std::string> hashes = HashFiles(paths);
        for (std::size_t i = 0; i < Indices.size(); ++i) {
            FHashes[static_cast<std::size_t>(Indices[i])] = hashes[i];
        }
    }
}

void TSplitRecovery::AddToManifest() const {
    const std::string path = ManifestPath();
    // Nothing is written unless the manifest exists and every recovery part has its hash, so the
    // manifest never lists only some of them.
    if (!FileExists(path) || std::ranges::count(FHashes, "") > 0) {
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
    for (const int index : FIndices) {
        manifest.Add(RecoveryPartFileName(FSplitter.BaseName(), index),
                     FHashes[static_cast<std::size_t>(index)]);
    }
    manifest.Save(path);
}

std::string TSplitRecovery::ManifestPath() const {
    return JoinPath(FSplitter.DestDir(), TManifest::FileName(FSplitter.BaseName()));
}

std::string TSplitRecovery::PartPath(int Index) const {
    return RecoveryPartName(FSplitter.DestDir(), FSplitter.BaseName(), Index);
}

}  // namespace quarzel::cli
