#include "engine/split/TSplitJob.h"

#include <algorithm>

#include "engine/format/TPartSetFormat.h"
#include "engine/run/MediumQueries.h"
#include "engine/run/TBlockCopy.h"
#include "engine/run/THashingRun.h"
#include "engine/run/TRunContext.h"
#include "engine/split/TSplitRecovery.h"
#include "engine/text/LocalizedErrors.h"
#include "engine/text/OutcomeTexts.h"
#include "engine/text/SplitTexts.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/StopRequest.h"
#include "platform/TFileStream.h"
#include "platform/TSha256.h"
#include "platform/TWriteBehind.h"

namespace quarzel {

namespace {

constexpr int MaxParts = TPartSetFormat::MaxParts;

}  // namespace

TSplitJob::TSplitJob(TRunContext& Run, TBlockCopy& Copy)
    : FRun(Run), FCopy(Copy), FReadBack(Run, Copy.Mover().Buffer(), TDataMover::BufferSize) {
    FRun.SetMediumDone([this] { return FReadBack.MediumDone(); });
}

TSplitJob::~TSplitJob() = default;

bool TSplitJob::Run() {
    const TSplitterSettings& settings = FRun.Settings();
    FRun.Go();
    FRun.SetCheckSum(0);
    FRun.BeginMedia(settings.DestDir);
    FReadBack.Begin();
    FDigests.clear();
    // A set whose manifest cannot have a name is refused before any part is written.
    if (settings.Manifest) {
        CheckNameFits(settings.ManifestPath(settings.DestDir));
    }
    std::unique_ptr<TSplitRecovery> recovery;
    if (settings.SourceStream == nullptr && settings.RecoveryParts > 0) {
        if (TPartSetFormat::TooManyPositions(static_cast<int>(settings.SourceCount),
                                             settings.RecoveryParts)) {
            throw Exception(TooManyPositionsText(settings.Language) +
                            std::to_string(settings.SourceCount) + " + " +
                            std::to_string(settings.RecoveryParts));
        }
        const auto source = FindEntry(settings.SourcePath());
        recovery = std::make_unique<TSplitRecovery>(*this, settings.SourcePath(),
                                                    source ? source->Size : 0);
        if (!recovery->Start()) {
            return false;
        }
    }
    bool done = false;
    try {
        const THashingRun hashing(FCopy.Mover(), settings.Manifest || FReadBack.On());
        done = (settings.SourceStream != nullptr ? SplitStream() : SplitFile()) &&
               Finish(recovery.get());
    } catch (...) {
        FHeldParts.Drop();
        throw;
    }
    // A split that stopped lets go of its parts too.
    if (!done) {
        FHeldParts.Drop();
    } else {
        FRun.EjectWrittenMedium();
    }
    return done;
}

bool TSplitJob::Finish(TSplitRecovery* Recovery) {
    if (Recovery != nullptr) {
        return Recovery->Finish();
    }
    return EndSplit();
}

bool TSplitJob::SplitFile() {
    const TSplitterSettings& settings = FRun.Settings();
    FRun.SetSplitCount(settings.SourceCount);
    const std::int64_t parts = FRun.SplitCount();
    const std::int64_t length = CheckSplitInput();
    TFileStream in(settings.SourcePath(), fmOpenRead);
    TWriteBehind writeBehind(FRun.Pulser());
    int blockPercent = 0;
    for (int i = 0; i < parts; ++i) {
        const std::int64_t dataLength =
            i == parts - 1 ? length - (parts - 1) * settings.SplitSize : settings.SplitSize;
        if (!SplitPart(in, i, dataLength, blockPercent, writeBehind)) {
            if (in.IsOpen()) {
                in.Close();
            }
            return false;
        }
    }
    return true;
}

// The count is not known before the data end: part 000 starts with 0, which no restore
// accepts, and gets its count when the last part is complete.
bool TSplitJob::SplitStream() {
    const TSplitterSettings& settings = FRun.Settings();
    CheckStreamInput();
    FRun.SetSplitCount(0);
    TWriteBehind writeBehind(FRun.Pulser());
    int blockPercent = 0;
    int parts = 0;
    while (parts == 0 || !settings.SourceStream->AtEnd()) {
        if (parts == MaxParts) {
            Refuse(TSplitRefusal::StreamTooLong);
        }
        if (!SplitPart(*settings.SourceStream, parts++, settings.SplitSize, blockPercent,
                       writeBehind)) {
            return false;
        }
    }
    SetStreamCount(parts);
    return true;
}

std::int64_t TSplitJob::CheckSplitInput() const {
    const TSplitterSettings& settings = FRun.Settings();
    const std::string source = settings.SourcePath();
    const std::int64_t parts = FRun.SplitCount();
    if (parts > MaxParts) {
        throw Exception(TooManyPartsText(settings.Language, parts));
    }
    FRun.CheckDestDir();
    if (!ExDirectory(settings.SourceDir)) {
        Refuse(TSplitRefusal::SourceDirMissing, settings.SourceDir);
    }
    if (settings.SourceFile.empty() || DirectoryExists(source)) {
        Refuse(TSplitRefusal::SourceIsFolder, source);
    }
    if (!FileExists(source)) {
        Refuse(TSplitRefusal::SourceMissing, source);
    }
    if (parts < 1) {
        Refuse(TSplitRefusal::Unknown);
    }
    const auto entry = FindEntry(source);
    if (!entry) {
        Refuse(TSplitRefusal::SourceUnopenable, source);
    }
    // The count was made when the properties were set; a part set cut from a source that has
    // changed since would not restore.
    if (TPartSetFormat::CountParts(entry->Size, settings.SplitSize) != parts) {
        RaiseSourceChanged(source, settings.Language);
    }
    return entry->Size;
}

void TSplitJob::CheckStreamInput() const {
    FRun.CheckDestDir();
    if (FRun.Settings().SplitSize < 1) {
        Refuse(TSplitRefusal::Unknown);
    }
}

bool TSplitJob::SplitPart(THandleStream& In, int No, std::int64_t DataLength, int& BlockPercent,
                          TWriteBehind& WriteBehind) {
    const TSplitterSettings& settings = FRun.Settings();
    const TSplitEvents& events = FRun.Events();
    const int parts = static_cast<int>(FRun.SplitCount());
    const bool stream = settings.SourceStream != nullptr;
    bool last = !stream && No == parts - 1;
    if (!last && FRun.Raise(events.OnBeforeFileProgress, No, BlockPercent)) {
        return false;
    }
    // The count byte leads part 000, the checksum byte ends the last part, which from a
    // stream may be any part.
    const std::int64_t partBytes =
        DataLength + TPartSetFormat::DataStart(No) + (last || stream ? 1 : 0);
    // Numbered as the media this run needs, the recovery parts' after the parts'.
    const std::string name = FRun.ReadyToWrite(
        No, parts + settings.SplitRecoveryParts(),
        [&](const std::string& Folder) { return settings.PartName(Folder, No); }, partBytes);
    if (name.empty()) {
        return false;
    }
    auto held =
        std::make_unique<TFileStream>(name, fmCreate, std::vector<TFileIdentity>{In.Identity()});
    TFileStream& part = *held;
    RemoveStaleFiles(No);
    WriteBehind.Begin(part);
    if (No == 0) {
        WriteFraming(part, static_cast<std::uint8_t>(parts));
    }
    const bool copied = !(last && FRun.Raise(events.OnBeforeFileProgress, No, 0)) &&
                        CopyPart(In, part, No, DataLength, last, WriteBehind);
    if (copied && last) {
        WriteFraming(part, FRun.CheckSum());
    }
    if (!copied) {
        part.Close();
        return false;
    }
    const std::int64_t size = part.Position();
    HoldPart(std::move(held));
    if (FCopy.Mover().Hashing()) {
        FDigests.push_back(FCopy.Mover().Digest());
    }
    // A stream cannot give its data again.
    TReadBack::TRewrite rewrite;
    if (!stream) {
        rewrite = [this, No, DataLength, last](const std::string& Path) {
            return RewritePart(No, DataLength, last, Path);
        };
    }
    FReadBack.Written({name, FDigests.empty() ? std::string() : FDigests.back(), No,
                       parts + settings.SplitRecoveryParts(), size, std::move(rewrite)});
    WriteBehind.EndFile(size);
    // The part is wholly on its medium before the next medium is asked for, the set before
    // success is reported.
    if (last || settings.DiskRequest) {
        WriteBehind.MakeDurable();
    }
    if (No == 0) {
        FFirstPart = name;
    }
    FRun.MediumWritten(No, name);
    BlockPercent = DataLength >= TBlockCopy::BlockSize ? 100 : 0;
    if (last) {
        In.Close();
    }
    // Without a known count the file percent cannot be told.
    const int filePercent = parts > 0 ? (No * 100 + 100) / parts : 0;
    return !FRun.Raise(events.OnBlockProgress, No, 100) &&
           !FRun.Raise(events.OnFileProgress, No, filePercent);
}

bool TSplitJob::CopyPart(THandleStream& In, TFileStream& Part, int No, std::int64_t DataLength,
                         bool& Last, TWriteBehind& WriteBehind) {
    try {
        const bool copied =
            FCopy.Copy(In, &Part, DataLength, &FRun.CheckSumRef(), [&](int percent) {
                WriteBehind.Written(Part.Position());
                return FRun.Raise(FRun.Events().OnBlockProgress, No, percent);
            });
        // A stream's last part is the one after which the data end.
        Last = Last || (copied && FRun.Settings().SourceStream != nullptr && In.AtEnd());
        return copied;
    } catch (const EStopRequested&) {
        FRun.Stop();
        return false;
    }
}

void TSplitJob::RemoveStaleFiles(int No) const {
    if (No != 0) {
        return;
    }
    const TSplitterSettings& settings = FRun.Settings();
    // A manifest of an earlier set of this name must never vouch for the new parts.
    RemoveFileIfExists(settings.ManifestPath(FRun.Folder()));
    // Nor may its recovery parts count as parts of the new set. A folder is the user's.
    for (int index = settings.SplitRecoveryParts(); index < TPartSetFormat::MaxRecoveryParts;
         ++index) {
        const std::string path =
            TPartSetFormat::RecoveryPartName(FRun.Folder(), settings.BaseName, index);
        if (FileExists(path)) {
            RemoveFileIfExists(path);
        }
    }
}

void TSplitJob::SetStreamCount(int Parts) {
    FRun.SetSplitCount(Parts);
    const std::string& name = FFirstPart;
    const auto countByte = static_cast<unsigned char>(Parts);
    // Part 000 is held by this run unless its medium was taken out.
    TFileStream* const held = FHeldParts.First();
    if (held != nullptr) {
        held->WriteAt(0, &countByte, 1);
        held->Flush();
    } else {
        TFileStream first(name, fmOpenWrite);
        first.Write(&countByte, 1);
        first.Flush();
        first.Close();
    }
    TDataMover& mover = FCopy.Mover();
    if (mover.Hashing()) {
        // Its hash during the copy covered the placeholder.
        TFileStream again(name, held != nullptr ? fmShareDenyNone : fmOpenRead);
        mover.Begin(again, nullptr, nullptr);
        FCopy.TakeBytes(again, again.Size());
        mover.WriteGathered();
        again.Close();
        FDigests.front() = mover.Digest();
        FReadBack.Changed(name, FDigests.front());
    }
}

std::string TSplitJob::RewritePart(int No, std::int64_t DataLength, bool Last,
                                   const std::string& Path) {
    const TSplitterSettings& settings = FRun.Settings();
    TFileStream in(settings.SourcePath(), fmOpenRead);
    TFileStream part(Path, fmCreate, {in.Identity()});
    if (No == 0) {
        WriteFraming(part, static_cast<std::uint8_t>(FRun.SplitCount()));
    }
    TDataMover& mover = FCopy.Mover();
    unsigned char* const buffer = mover.Buffer();
    const std::int64_t offset = No * settings.SplitSize;
    for (std::int64_t done = 0; done < DataLength;) {
        const auto count = static_cast<std::size_t>(
            std::min<std::int64_t>(DataLength - done, TDataMover::BufferSize));
        if (in.ReadAt(offset + done, buffer, count) != count) {
            RaiseSourceChanged(settings.SourcePath(), settings.Language);
        }
        part.Write(buffer, count);
        mover.Hash(buffer, count);
        done += static_cast<std::int64_t>(count);
    }
    // The last part is written before any medium is read back: the checksum is complete.
    if (Last) {
        WriteFraming(part, FRun.CheckSum());
    }
    part.Close();
    in.Close();
    return mover.Digest();
}

void TSplitJob::WriteFraming(TFileStream& Part, std::uint8_t Byte) {
    Part.Write(&Byte, 1);
    FCopy.HashIfOn(&Byte, 1);
}

void TSplitJob::HoldPart(std::unique_ptr<TFileStream> Part) {
    if (FRun.Settings().DiskRequest) {
        Part->Close();
    } else {
        FHeldParts.Hold(std::move(Part));
    }
}

bool TSplitJob::EndSplit(const std::vector<TManifest::TEntry>& More) {
    std::string manifest;
    // The manifest is written while the parts that it vouches for are held.
    try {
        if (FRun.Settings().Manifest) {
            manifest = WriteManifest(More);
            if (manifest.empty()) {
                return false;
            }
        }
    } catch (...) {
        FHeldParts.Drop();
        throw;
    }
    FHeldParts.Release();
    // No manifest vouches for a set whose files the medium does not give back.
    try {
        return FReadBack.MediumDone();
    } catch (...) {
        if (!manifest.empty()) {
            RemoveFileIfExists(manifest);
        }
        throw;
    }
}

std::string TSplitJob::WriteManifest(const std::vector<TManifest::TEntry>& More) {
    const TSplitterSettings& settings = FRun.Settings();
    // Beside the last file of the set, on the last medium.
    const int files = static_cast<int>(FRun.SplitCount() + std::ssize(More));
    const std::string path = FRun.StayOnMedium(
        files - 1, files, [&](const std::string& Folder) { return settings.ManifestPath(Folder); });
    if (path.empty()) {
        return {};
    }
    TManifest manifest(settings.Language);
    for (int i = 0; i < FRun.SplitCount(); ++i) {
        manifest.Add(ExtractFileName(settings.PartName(settings.DestDir, i)),
                     FDigests[static_cast<std::size_t>(i)]);
    }
    for (const TManifest::TEntry& entry : More) {
        manifest.Add(entry.Name, entry.Hash);
    }
    manifest.Save(path);
    const std::string text = manifest.Text();
    TSha256 hash;
    hash.Update(text.data(), text.size());
    const std::string digest = hash.Final();
    FReadBack.Written({path, digest, files - 1, files, std::ssize(text),
                       [manifest, digest](const std::string& Path) {
                           manifest.Save(Path);
                           return digest;
                       }});
    return path;
}

void TSplitJob::Refuse(TSplitRefusal Why, const std::string& Path) const {
    throw Exception(SplitRefusalText(FRun.Settings().Language, Why) + Path,
                    Path.empty() ? 0 : LookupError(Path));
}

}  // namespace quarzel
