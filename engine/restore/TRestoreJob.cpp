#include "engine/restore/TRestoreJob.h"

#include "engine/format/EPartMissing.h"
#include "engine/format/TPartSetFormat.h"
#include "engine/recovery/ENoRecoveryPart.h"
#include "engine/recovery/TRecoveryRepair.h"
#include "engine/restore/TArrivingParts.h"
#include "engine/restore/TPartGathering.h"
#include "engine/restore/TRestoredFile.h"
#include "engine/run/TBlockCopy.h"
#include "engine/run/THashingRun.h"
#include "engine/run/TRunContext.h"
#include "engine/run/TSetFiles.h"
#include "engine/text/LocalizedErrors.h"
#include "engine/text/MediumTexts.h"
#include "engine/text/OutcomeTexts.h"
#include "engine/text/StreamErrorText.h"
#include "platform/FileHashes.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/TFileStream.h"
#include "platform/TMediumFile.h"
#include "platform/TWriteBehind.h"

namespace quarzel {

TRestoreJob::TRestoreJob(TRunContext& Run, TBlockCopy& Copy) : FRun(Run), FCopy(Copy) {}

TRestoreJob::~TRestoreJob() = default;

bool TRestoreJob::Run() {
    const TSplitterSettings& settings = FRun.Settings();
    FRun.Go();
    FRun.SetCheckSum(0);
    FRun.SetSplitCount(1);
    FRestored.reset();
    FPassedSum = 0;
    FDamagedPart.clear();
    FArriving.reset();
    if (settings.DestStream == nullptr) {
        FRun.CheckDestDir();
    }
    FRun.BeginMedia(settings.SourceDir);
    // From the same paths as the parts, so that the two can never name different sets.
    FRecovery =
        std::make_unique<TRecoveryRepair>(settings.SourceDir, settings.BaseName, settings.Language);
    FRecovery->Locate = [this](const std::string& Path) { return FRun.LocateOnMedia(Path); };
    FRecovery->OnRebuilt = [this](const std::string& Path) {
        if (FRun.Events().OnRebuilt) {
            FRun.Events().OnRebuilt(Path);
        }
    };
    const THashingRun hashing(
        FCopy.Mover(), FPartCheck.Start(settings.SourceDir, settings.BaseName, settings.DiskRequest,
                                        settings.Language));
    std::unique_ptr<TRestoredFile> restored;
    TWriteBehind writeBehind(FRun.Pulser());
    bool done = true;
    // A pipe cannot go back: the parts go to a stream in order.
    if (settings.DiskRequest && settings.DestStream == nullptr) {
        done = GatherParts(restored, writeBehind);
    }
    for (int i = 0; done && !FArriving && i < FRun.SplitCount(); ++i) {
        done = RestorePart(i, restored, writeBehind);
    }
    if (!done) {
        return false;
    }
    if (FDamagedPart.empty()) {
        FDamagedPart =
            FPartCheck
                .Finish(static_cast<int>(FRun.SplitCount()),
                        [this](const std::string& Path) { return FRun.LocateOnMedia(Path); })
                .value_or("");
    }
    // The joined data go with the replacement: the existing file stays as it is.
    if (!FDamagedPart.empty()) {
        RaiseDamaged(FDamagedPart, HashMismatchText(settings.Language));
    }
    if (restored) {
        restored->Close();
        FRestored = std::move(restored);
    }
    return true;
}

std::unique_ptr<TRestoredFile> TRestoreJob::TakeRestored() {
    return std::move(FRestored);
}

bool TRestoreJob::RestorePart(int No, std::unique_ptr<TRestoredFile>& Restored,
                              TWriteBehind& WriteBehind) {
    const std::string name = FindPart(No);
    if (name.empty()) {
        return RebuildPart(No, Restored, WriteBehind, nullptr);
    }
    return ReadPart(No, name, Restored, WriteBehind);
}

bool TRestoreJob::GatherParts(std::unique_ptr<TRestoredFile>& Restored, TWriteBehind& WriteBehind) {
    const TSplitterSettings& settings = FRun.Settings();
    FArriving = std::make_unique<TArrivingParts>(JoinPath(settings.DestDir, settings.BaseName),
                                                 settings.BaseName, FRun.Language());
    TPartGathering::TSteps steps;
    steps.Read = [&](int No, const std::string& Path) {
        return ReadPart(No, Path, Restored, WriteBehind);
    };
    steps.Belongs = [this](int No, const std::string& Path) { return Belongs(No, Path); };
    steps.Forget = [this](const std::string& Path) { FPartCheck.Forget(Path); };
    steps.LookForManifest = [this, &settings] {
        LookForManifest(FRun.LocateOnMedia(
            JoinPath(settings.SourceDir, TManifest::FileName(settings.BaseName))));
        return FPartCheck.Manifest();
    };
    steps.Recoverable = [this, &settings] {
        const TManifest* manifest = FPartCheck.Manifest();
        return RecoveryStandsIn() ||
               (manifest != nullptr && manifest->RecoveryParts(settings.BaseName) > 0);
    };
    steps.Examine = [this](int No) { ExamineRecovery(No, nullptr); };
    steps.Rebuild = [&](int No) { return RebuildPart(No, Restored, WriteBehind, nullptr); };
    return TPartGathering(FRun, *FArriving, *FRecovery, std::move(steps)).Gather(Restored);
}

bool TRestoreJob::ReadPart(int No, const std::string& name,
                           std::unique_ptr<TRestoredFile>& Restored, TWriteBehind& WriteBehind) {
    const TSplitterSettings& settings = FRun.Settings();
    if (name != PartName(No) && FRun.Raise(FRun.Events().OnPartPlaced, No, name)) {
        return false;
    }
    LookForManifest(name);
    std::unique_ptr<TMediumFile> opened;
    try {
        // The bytes the medium holds are hashed, not those that the cache remembers.
        opened = std::make_unique<TMediumFile>(name);
    } catch (const ENotRegularFile& error) {
        // A pipe or a device in a part's place is lost as repair finds it.
        if (!RecoveryStandsIn()) {
            throw;
        }
        return RebuildLostPart(No, name, StreamErrorReason(settings.Language, error).c_str(),
                               Restored, WriteBehind);
    }
    TMediumFile& part = *opened;
    if (const char* shortfall = Shortfall(No, part.Size())) {
        part.Close();
        return RebuildLostPart(No, name, shortfall, Restored, WriteBehind);
    }
    // Part 000 tells the count; only then is it known whether a part is the last one.
    const std::int64_t dataLength =
        No == 0 ? ReadCountByte(part)
                : part.Size() - TPartSetFormat::Framing(No, static_cast<int>(FRun.SplitCount()));
    // Part 000 of a set of one part, without its checksum byte.
    if (dataLength < 0) {
        RaiseDamaged(name, ShortPartText(settings.Language));
    }
    if ((No == 0 || FArriving) && !Restored && !OpenRestoredFile(&part, Restored, WriteBehind)) {
        part.Close();
        return false;
    }
    if (FArriving && No == 0) {
        FArriving->KnowCount(static_cast<int>(FRun.SplitCount()));
    }
    const bool last = No == FRun.SplitCount() - 1;
    THandleStream* const out = settings.DestStream != nullptr ? settings.DestStream
                               : FArriving ? &FArriving->Into(No, dataLength, Restored->Stream())
                                           : &Restored->Stream();
    const std::int64_t start = out->Position();
    const bool copied =
        FCopy.Copy(part, out, dataLength, settings.DestStream != nullptr ? &FPassedSum : nullptr,
                   [&](int percent) {
                       WriteBehind.Written(out->Position());
                       return FRun.Raise(FRun.Events().OnBlockProgress, No, percent);
                   });
    if (copied && last) {
        std::uint8_t checkSum = 0;
        FCopy.ReadExactly(part, &checkSum, 1);
        FRun.SetCheckSum(checkSum);
        FCopy.HashIfOn(&checkSum, 1);
    }
    part.Close();
    if (!copied) {
        return false;
    }
    WriteBehind.Written(out->Position());
    if (FCopy.Mover().Hashing() && !CheckPartHash(No, name)) {
        return RebuildDamagedPart(No, name, start, Restored, WriteBehind);
    }
    if (FArriving) {
        FArriving->Read(No, name, dataLength);
    }
    // Before the count is known, no share of the whole can be told.
    const bool counted = !FArriving || FArriving->CountKnown();
    return !FRun.Raise(FRun.Events().OnBlockProgress, No, 100) &&
           (!counted || !FRun.Raise(FRun.Events().OnFileProgress, No,
                                    static_cast<int>((No * 100 + 100) / FRun.SplitCount())));
}

std::string TRestoreJob::FindPart(int No) {
    // Files of the part's name that are not part No.
    std::vector<std::string> setAside;
    for (;;) {
        // The medium that holds it may be in already, or, once asked for, mounted anywhere.
        const std::string name = FRun.LocateOnMedia(PartName(No), setAside);
        // A folder in a part's place is no missing part: its open says what it is.
        if (!FindEntry(name)) {
            if (FRun.AskForMissingPart(No, PartName(No))) {
                return {};
            }
        } else if (Belongs(No, name)) {
            return name;
        } else {
            setAside.push_back(name);
        }
    }
}

// A file of another set, of the same name on another medium, must never pass for the part.
bool TRestoreJob::Belongs(int No, const std::string& Path) {
    if (Path == PartName(No) || FRun.CameInAnswer(Path)) {
        return true;
    }
    if (const TManifest* manifest = FPartCheck.Manifest()) {
        const std::vector<std::string> hash =
            Localized(FRun.Language(), [&] { return HashFiles({Path}); });
        return manifest->Find(TPartSetFormat::DataPartFileName(FRun.Settings().BaseName, No)) ==
               hash.front();
    }
    return FRun.UseFoundPart(No, Path);
}

void TRestoreJob::LookForManifest(const std::string& Path) {
    if (const auto damaged =
            FPartCheck.Look(ExtractFileDir(Path), static_cast<int>(FRun.SplitCount()))) {
        RaiseDamaged(*damaged, HashMismatchText(FRun.Language()));
    }
}

bool TRestoreJob::RebuildPart(int No, std::unique_ptr<TRestoredFile>& Restored,
                              TWriteBehind& WriteBehind, const char* Damage) {
    if (!RecoveryStandsIn()) {
        // A part answered with Cancel: the recovery parts that were to stand in for it did
        // not come.
        if (FArriving) {
            ExamineRecovery(No, Damage);
        }
        return false;
    }
    ExamineRecovery(No, Damage);
    const int parts = FRecovery->Set().DataParts;
    // Recovery parts of another set would rebuild something else.
    if (No > 0 && parts != FRun.SplitCount()) {
        return false;
    }
    // The recovery parts answer the question for the part.
    FRun.Go();
    FRun.SetSplitCount(parts);
    if (!Restored && !OpenRestoredFile(nullptr, Restored, WriteBehind)) {
        return false;
    }
    TFileStream& out = Restored->Stream();
    if (FArriving) {
        FArriving->KnowSplitSize(FRecovery->Set().DataLength(0));
        out.Seek(FArriving->Offset(No));
    }
    FRecovery->OnProgress = [&, No](int percent, bool& Abort) {
        WriteBehind.Written(out.Position());
        Abort = FRun.Raise(FRun.Events().OnBlockProgress, No, percent);
    };
    // The callback refers to this run's stream: it goes on every way out.
    const std::unique_ptr<TRecoveryRepair, void (*)(TRecoveryRepair*)> progress(
        FRecovery.get(), [](TRecoveryRepair* Recovery) { Recovery->OnProgress = nullptr; });
    std::uint8_t checkSum = 0;
    if (!FRecovery->RebuildInto(No, out, checkSum)) {
        return false;
    }
    for (int index = 0; index < FRecovery->Set().RecoveryParts; ++index) {
        LookForManifest(FRecovery->PartPath(parts + index));
    }
    WriteBehind.Written(out.Position());
    if (No == parts - 1) {
        FRun.SetCheckSum(checkSum);
    }
    return !FRun.Raise(FRun.Events().OnFileProgress, No, (No * 100 + 100) / parts);
}

void TRestoreJob::ExamineRecovery(int No, const char* Damage) {
    std::string lost;
    try {
        // A damaged part that a later step would read must not serve as a source.
        if (const TManifest* manifest = FPartCheck.Manifest()) {
            FRecovery->Examine(*manifest);
        } else {
            FRecovery->Examine();
        }
        if (FRecovery->CanRebuild()) {
            return;
        }
        lost = FRecovery->TooMuchLostText();
    } catch (const ENoRecoveryPart& error) {
        lost = error.Message();
    }
    // The part is reported as it would be without recovery parts, and then why they could
    // not stand in for it.
    const std::string name = PartName(No);
    if (Damage != nullptr) {
        RaiseDamaged(name, (Damage + ("\n" + lost)).c_str());
    }
    throw EPartMissing(FilesNotFoundText(FRun.Language()) + name + "\n" + lost);
}

bool TRestoreJob::CheckPartHash(int No, const std::string& PartName) {
    if (FPartCheck.Check(No, static_cast<int>(FRun.SplitCount()), PartName,
                         FCopy.Mover().Digest())) {
        return true;
    }
    // Data already on their way through a stream cannot be called back: the report waits
    // for the end, as with a checksum.
    if (FRun.Settings().DestStream != nullptr) {
        if (FDamagedPart.empty()) {
            FDamagedPart = PartName;
        }
        return true;
    }
    if (FRecovery == nullptr || !FRecovery->Present()) {
        RaiseDamaged(PartName, HashMismatchText(FRun.Language()));
    }
    return false;
}

// The damaged data written from the part give way to its data rebuilt from the recovery parts.
bool TRestoreJob::RebuildDamagedPart(int No, const std::string& PartName, std::int64_t Start,
                                     std::unique_ptr<TRestoredFile>& Restored,
                                     TWriteBehind& WriteBehind) {
    if (!FArriving) {
        Restored->Stream().Truncate(Start);
        WriteBehind.Truncated(Start);
    }
    return RebuildLostPart(No, PartName, HashMismatchText(FRun.Language()), Restored, WriteBehind);
}

bool TRestoreJob::RebuildLostPart(int No, const std::string& PartName, const char* Damage,
                                  std::unique_ptr<TRestoredFile>& Restored,
                                  TWriteBehind& WriteBehind) {
    // The restore goes on with the parts that come, and rebuilds this one at the end.
    if (FArriving && RecoveryStandsIn()) {
        FArriving->Lose(No);
        return true;
    }
    if (RebuildPart(No, Restored, WriteBehind, Damage)) {
        return true;
    }
    if (!FRun.Stopped()) {
        RaiseDamaged(PartName, Damage);
    }
    return false;
}

bool TRestoreJob::RecoveryStandsIn() const {
    // The checksum of what passes to a stream would miss the rebuilt data.
    return FRecovery != nullptr && FRecovery->Present() && FRun.Settings().DestStream == nullptr;
}

const char* TRestoreJob::Shortfall(int No, std::int64_t Size) const {
    if (No == 0 && Size == 0) {
        return EmptyPartText(FRun.Language());
    }
    if (No > 0 && Size < TPartSetFormat::Framing(No, static_cast<int>(FRun.SplitCount()))) {
        return ShortPartText(FRun.Language());
    }
    return nullptr;
}

std::int64_t TRestoreJob::ReadCountByte(TFileStream& Part) {
    const std::int64_t size = Part.Size();
    unsigned char count = 0;
    if (Part.Read(&count, 1) != 1) {
        RaiseShortRead(Part.FileName(), FRun.Language());
    }
    if (count == 0) {
        RaiseDamaged(Part.FileName(), UnfinishedSplitText(FRun.Language()));
    }
    FCopy.HashIfOn(&count, 1);
    FRun.SetSplitCount(count);
    return size - TPartSetFormat::Framing(0, count);
}

bool TRestoreJob::OpenRestoredFile(const TFileStream* First,
                                   std::unique_ptr<TRestoredFile>& Restored,
                                   TWriteBehind& WriteBehind) {
    const TSplitterSettings& settings = FRun.Settings();
    const TSetFiles files(settings.SourceDir, settings.BaseName,
                          static_cast<int>(FRun.SplitCount()));
    // A part that is no regular file is rebuilt when its turn comes, where recovery parts
    // stand in for it.
    const std::vector<TFileIdentity> parts = files.AtHand(First, RecoveryStandsIn());
    if (settings.DestStream != nullptr) {
        files.RefuseAsOutput(*settings.DestStream);
        return true;
    }
    const std::string name = JoinPath(settings.DestDir, settings.BaseName);
    if (FRun.RefuseExisting(name)) {
        return false;
    }
    Restored = std::make_unique<TRestoredFile>(name, parts);
    WriteBehind.Begin(Restored->Stream());
    return true;
}

void TRestoreJob::RaiseDamaged(const std::string& PartName, const char* Reason) const {
    quarzel::RaiseDamaged(PartName, Reason, FRun.Language());
}

std::string TRestoreJob::PartName(int No) const {
    return FRun.Settings().PartName(FRun.Settings().SourceDir, No);
}

}  // namespace quarzel
