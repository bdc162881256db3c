#include "engine/FileSplitter.h"

#include <algorithm>
#include <optional>

#include "engine/format/TManifest.h"
#include "engine/format/TPartSetFormat.h"
#include "engine/format/XorSum.h"
#include "engine/recovery/ENoRecoveryPart.h"
#include "engine/recovery/TRecoveryHeader.h"
#include "engine/recovery/TRecoveryRepair.h"
#include "engine/recovery/TSplitRecovery.h"
#include "engine/restore/TRestoredFile.h"
#include "engine/run/EPartMissing.h"
#include "engine/run/RaiseEvent.h"
#include "engine/run/TBlockPercent.h"
#include "engine/run/TSetFiles.h"
#include "engine/text/LocalizedErrors.h"
#include "engine/text/OutcomeTexts.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/StreamErrors.h"
#include "platform/TApplication.h"
#include "platform/TFileStream.h"
#include "platform/TWriteBehind.h"

namespace quarzel {

namespace {

constexpr std::int64_t BlockSize = 4096;
constexpr int MaxParts = TPartSetFormat::MaxParts;

// Hashing for the length of one run, and off on every way out of it.
class THashingRun {
  public:
    THashingRun(TDataMover& Mover, bool On) : FMover(Mover) {
        if (On) {
            FMover.StartHashing();
        }
    }
    ~THashingRun() { FMover.StopHashing(); }
    THashingRun(const THashingRun&) = delete;
    THashingRun& operator=(const THashingRun&) = delete;

  private:
    TDataMover& FMover;
};

}  // namespace

TFileSplitter::TFileSplitter(TComponent* AOwner)
    : TComponent(AOwner), FInfo("TFileSplitter 1.0.1") {}

TFileSplitter::~TFileSplitter() = default;

template <class TOperation>
auto TFileSplitter::Localized(const TOperation& Operation) -> decltype(Operation()) {
    return quarzel::Localized(FLanguage, Operation);
}

template <class TEvent, class... TArgs>
bool TFileSplitter::Raise(const TEvent& Event, TArgs&&... Args) {
    if (!Event) {
        return false;
    }
    FAborted = RaiseEvent(Event, std::forward<TArgs>(Args)...);
    return FAborted;
}

void TFileSplitter::SetSourceFile(std::string Value) {
    FSourceFile = ExtractFileName(Value);
    FSourceDir = ExtractFileDir(Value);
    FBaseName = FSourceFile;
    CalcSplitCount();
}

void TFileSplitter::SetDestDir(std::string Value) {
    FDestDir = StripTrailingSlash(Value);
}

void TFileSplitter::SetSplitSize(std::int64_t Value) {
    FSplitSize = std::clamp<std::int64_t>(Value, 0, MaxSplitSize);
    FSplitSizeK = static_cast<int>(FSplitSize / 1024);
    CalcSplitCount();
}

void TFileSplitter::SetSplitSizeK(int Value) {
    FSplitSizeK = std::max(Value, 0);
    FSplitSize = std::int64_t{FSplitSizeK} * 1024;
    CalcSplitCount();
}

void TFileSplitter::SetInfo(std::string) {}

void TFileSplitter::CalcSplitCount() {
    FSourceCount = 0;
    if (FSplitSize != 0 && FileExists(SourcePath())) {
        if (const auto entry = FindEntry(SourcePath())) {
            FSourceCount = TPartSetFormat::CountParts(entry->Size, FSplitSize);
        }
    }
    FSplitCount = FSourceCount;
}

std::string TFileSplitter::GetNumString(int n) {
    return TPartSetFormat::NumberText(n);
}

void TFileSplitter::CalcCheckSum(const unsigned char* Buffer, std::int64_t Count) {
    if (Count > 0) {
        FCheckSum ^= XorBytes(Buffer, static_cast<std::size_t>(Count));
    }
}

bool TFileSplitter::ExDirectory(const std::string& Dir) const {
    if (Dir.empty()) {
        return false;
    }
    // The root plays the part of a bare drive: it is there without asking.
    return Dir == "/" || DirectoryExists(Dir);
}

std::int64_t TFileSplitter::ProofDiskSpace(const std::string& FileName,
                                           std::int64_t Required) const {
    const TDriveType type = GetDriveType(FileName);
    if (type == DRIVE_UNKNOWN || type == DRIVE_NO_ROOT_DIR || type == DRIVE_REMOTE) {
        return 0;
    }
    const auto free = DiskFreeSpace(FileName);
    if (!free || *free >= Required) {
        return 0;
    }
    return Required - *free;
}

bool TFileSplitter::IsDriveRemovable(const std::string& Root) const {
    return GetDriveType(Root) == DRIVE_REMOVABLE;
}

bool TFileSplitter::IsDriveWritable(const std::string& Root) const {
    const TDriveType type = GetDriveType(Root);
    return type != DRIVE_CDROM && type != DRIVE_UNKNOWN;
}

std::int64_t TFileSplitter::GetFileSize(const std::string& FileName) const {
    const auto entry = FindEntry(FileName);
    return entry ? entry->Size : -1;
}

bool TFileSplitter::Split() {
    return Localized([this] { return DoSplit(); });
}

bool TFileSplitter::DoSplit() {
    FAborted = false;
    FCheckSum = 0;
    FDigests.clear();
    // A set whose manifest cannot have a name is refused before any part is written.
    if (FManifest) {
        CheckNameFits(ManifestPath());
    }
    std::unique_ptr<TSplitRecovery> recovery;
    if (FSourceStream == nullptr && FRecoveryParts > 0) {
        recovery = std::make_unique<TSplitRecovery>(
            *this, SourcePath(), std::max<std::int64_t>(GetFileSize(SourcePath()), 0),
            FRecoveryParts);
        if (!recovery->Start()) {
            return false;
        }
    }
    bool done = false;
    try {
        const THashingRun hashing(FMover, FManifest);
        done = (FSourceStream != nullptr ? SplitStream() : SplitFile()) && Finish(recovery.get());
    } catch (...) {
        FHeldParts.Drop();
        throw;
    }
    // A split that stopped lets go of its parts too.
    if (!done) {
        FHeldParts.Drop();
    }
    return done;
}

bool TFileSplitter::Finish(TSplitRecovery* Recovery) {
    if (Recovery != nullptr) {
        return Recovery->Finish();
    }
    EndSplit();
    return true;
}

bool TFileSplitter::SplitFile() {
    FSplitCount = FSourceCount;
    const std::int64_t length = CheckSplitInput();
    TFileStream in(SourcePath(), fmOpenRead);
    TWriteBehind writeBehind;
    int blockPercent = 0;
    for (int i = 0; i < FSplitCount; ++i) {
        const std::int64_t dataLength =
            i == FSplitCount - 1 ? length - (FSplitCount - 1) * FSplitSize : FSplitSize;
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
bool TFileSplitter::SplitStream() {
    CheckStreamInput();
    FSplitCount = 0;
    TWriteBehind writeBehind;
    int blockPercent = 0;
    int parts = 0;
    while (parts == 0 || !FSourceStream->AtEnd()) {
        if (parts == MaxParts) {
            throw Exception(Tr("Zu viele Dateien: mehr als 255 (max. 255).",
                               "Too many files: more than 255 (max. 255)."));
        }
        if (!SplitPart(*FSourceStream, parts++, FSplitSize, blockPercent, writeBehind)) {
            return false;
        }
    }
    SetStreamCount(parts);
    return true;
}

std::int64_t TFileSplitter::CheckSplitInput() const {
    const std::string source = SourcePath();
    if (FSplitCount > MaxParts) {
        throw Exception(Tr("Zu viele Dateien: ", "Too many files: ") + std::to_string(FSplitCount) +
                        " (max. 255).");
    }
    CheckDestDir();
    if (!ExDirectory(FSourceDir)) {
        throw Exception(
            Tr("Das Quellverzeichnis existiert nicht: \n", "The source directory not exists: \n") +
            FSourceDir);
    }
    if (FSourceFile.empty() || DirectoryExists(source)) {
        throw Exception(Tr("Die Quelle ist ein Ordner, keine Datei: \n",
                           "The source is a folder, not a file: \n") +
                        source);
    }
    if (!FileExists(source)) {
        throw Exception(Tr("Die Quelldatei existiert nicht: \n", "The source file not exists: \n") +
                        source);
    }
    if (FSplitCount < 1) {
        throw Exception(Tr("Unbekannter Fehler.", "Unknown error."));
    }
    const auto entry = FindEntry(source);
    if (!entry) {
        throw Exception(Tr("Die Quelldatei konnte nicht geöffnet werden: \n",
                           "Unable to open the souce file: \n") +
                        source);
    }
    // The count was made when the properties were set; a part set cut from a source that has
    // changed since would not restore.
    if (TPartSetFormat::CountParts(entry->Size, FSplitSize) != FSplitCount) {
        RaiseSourceChanged(source, FLanguage);
    }
    return entry->Size;
}

void TFileSplitter::CheckDestDir() const {
    if (!ExDirectory(FDestDir)) {
        throw Exception(Tr("Das Zielverzeichnis existiert nicht: \n",
                           "The destination directory not exists: \n") +
                        FDestDir);
    }
}

void TFileSplitter::CheckStreamInput() const {
    CheckDestDir();
    if (FSplitSize < 1) {
        throw Exception(Tr("Unbekannter Fehler.", "Unknown error."));
    }
}

bool TFileSplitter::SplitPart(THandleStream& In, int No, std::int64_t DataLength, int& BlockPercent,
                              TWriteBehind& WriteBehind) {
    const int parts = static_cast<int>(FSplitCount);
    const bool stream = FSourceStream != nullptr;
    bool last = !stream && No == parts - 1;
    if (!last && Raise(OnBeforeFileProgress, No, BlockPercent)) {
        return false;
    }
    const std::string name = PartName(FDestDir, No);
    // The count byte leads part 000, the checksum byte ends the last part, which from a
    // stream may be any part.
    const std::int64_t partBytes =
        DataLength + TPartSetFormat::DataStart(No) + (last || stream ? 1 : 0);
    if (!WaitForMedium(No, parts, name) || !WaitForSpace(No, name, partBytes) ||
        (FileExists(name) && Raise(OnFileExists, name))) {
        return false;
    }
    auto held =
        std::make_unique<TFileStream>(name, fmCreate, std::vector<TFileIdentity>{In.Identity()});
    TFileStream& part = *held;
    RemoveStaleFiles(No);
    WriteBehind.Begin(part);
    if (No == 0) {
        const auto countByte = static_cast<unsigned char>(parts);
        part.Write(&countByte, 1);
        HashIfOn(&countByte, 1);
    }
    const bool copied = !(last && Raise(OnBeforeFileProgress, No, 0)) &&
                        CopyBlocks(In, &part, DataLength, &FCheckSum, [&](int percent) {
                            WriteBehind.Written(part.Position());
                            return Raise(OnBlockProgress, No, percent);
                        });
    // A stream's last part is the one after which the data end.
    last = last || (copied && stream && In.AtEnd());
    if (copied && last) {
        part.Write(&FCheckSum, 1);
        HashIfOn(&FCheckSum, 1);
    }
    if (!copied) {
        part.Close();
        return false;
    }
    const std::int64_t size = part.Position();
    HoldPart(std::move(held));
    if (FMover.Hashing()) {
        FDigests.push_back(FMover.Digest());
    }
    WriteBehind.EndFile(size);
    // The part is wholly on its medium before the next medium is asked for, the set before
    // success is reported.
    if (last || FDiskRequest) {
        WriteBehind.MakeDurable();
    }
    BlockPercent = DataLength >= BlockSize ? 100 : 0;
    if (last) {
        In.Close();
    }
    // Without a known count the file percent cannot be told.
    const int filePercent = parts > 0 ? (No * 100 + 100) / parts : 0;
    return !Raise(OnBlockProgress, No, 100) && !Raise(OnFileProgress, No, filePercent);
}

void TFileSplitter::RemoveStaleFiles(int No) {
    if (No != 0) {
        return;
    }
    // A manifest of an earlier set of this name must never vouch for the new parts.
    RemoveFileIfExists(ManifestPath());
    // Nor may its recovery parts count as parts of the new set. A folder is the user's.
    const int own = FSourceStream == nullptr ? FRecoveryParts : 0;
    for (int index = own; index < TRecoveryHeader::MaxRecoveryParts; ++index) {
        const std::string path = TPartSetFormat::RecoveryPartName(FDestDir, FBaseName, index);
        if (FileExists(path)) {
            RemoveFileIfExists(path);
        }
    }
}

void TFileSplitter::SetStreamCount(int Parts) {
    FSplitCount = Parts;
    const std::string name = PartName(FDestDir, 0);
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
    if (FMover.Hashing()) {
        // Its hash during the copy covered the placeholder.
        TFileStream again(name, held != nullptr ? fmShareDenyNone : fmOpenRead);
        FMover.Begin(again, nullptr, nullptr);
        TakeBytes(again, again.Size());
        FMover.WriteGathered();
        again.Close();
        FDigests.front() = FMover.Digest();
    }
}

void TFileSplitter::HoldPart(std::unique_ptr<TFileStream> Part) {
    if (FDiskRequest) {
        Part->Close();
    } else {
        FHeldParts.Hold(std::move(Part));
    }
}

void TFileSplitter::EndSplit(const std::vector<TManifest::TEntry>& More) {
    // The manifest is written while the parts that it vouches for are held.
    try {
        if (FManifest) {
            WriteManifest(More);
        }
    } catch (...) {
        FHeldParts.Drop();
        throw;
    }
    FHeldParts.Release();
}

void TFileSplitter::WriteManifest(const std::vector<TManifest::TEntry>& More) {
    TManifest manifest(FLanguage);
    for (int i = 0; i < FSplitCount; ++i) {
        manifest.Add(ExtractFileName(PartName(FDestDir, i)), FDigests[static_cast<std::size_t>(i)]);
    }
    for (const TManifest::TEntry& entry : More) {
        manifest.Add(entry.Name, entry.Hash);
    }
    manifest.Save(ManifestPath());
}

bool TFileSplitter::HasRecoveryParts() const {
    return TRecoveryRepair(FSourceDir, FBaseName, FLanguage).Present();
}

bool TFileSplitter::Unsplit() {
    return Localized([this] { return DoUnsplit(); });
}

bool TFileSplitter::DoUnsplit() {
    FAborted = false;
    FCheckSum = 0;
    FSplitCount = 1;
    FRestored.reset();
    FUnverifiedFile.clear();
    FPassedSum = 0;
    FDamagedPart.clear();
    if (FDestStream == nullptr) {
        CheckDestDir();
    }
    // From the same paths as the parts, so that the two can never name different sets.
    FRecovery = std::make_unique<TRecoveryRepair>(FSourceDir, FBaseName, FLanguage);
    FRecovery->OnRebuilt = [this](const std::string& Path) {
        if (OnRebuilt) {
            OnRebuilt(Path);
        }
    };
    const THashingRun hashing(FMover,
                              FPartCheck.Start(FSourceDir, FBaseName, FDiskRequest, FLanguage));
    std::unique_ptr<TRestoredFile> restored;
    TWriteBehind writeBehind;
    bool done = true;
    for (int i = 0; done && i < FSplitCount; ++i) {
        done = RestorePart(i, restored, writeBehind);
    }
    if (!done) {
        return false;
    }
    if (FDamagedPart.empty()) {
        FDamagedPart = FPartCheck.Finish(static_cast<int>(FSplitCount)).value_or("");
    }
    // The joined data go with the replacement: the existing file stays as it is.
    if (!FDamagedPart.empty()) {
        RaiseDamaged(FDamagedPart, HashMismatchText(FLanguage));
    }
    if (restored) {
        restored->Close();
        FRestored = std::move(restored);
    }
    return true;
}

bool TFileSplitter::RestorePart(int No, std::unique_ptr<TRestoredFile>& Restored,
                                TWriteBehind& WriteBehind) {
    const std::string name = PartName(FSourceDir, No);
    // A folder in a part's place is no missing part: its open says what it is.
    while (!FindEntry(name)) {
        if (AskForMissingPart(No, name)) {
            return RebuildPart(No, Restored, WriteBehind, nullptr);
        }
    }
    TFileStream part(name, fmOpenRead);
    // Part 000 tells the count; only then is it known whether a part is the last one.
    const std::int64_t dataLength =
        No == 0 ? ReadCountByte(part)
                : part.Size() - TPartSetFormat::Framing(No, static_cast<int>(FSplitCount));
    if (dataLength < 0) {
        RaiseDamaged(name, Tr("Die Datei ist zu kurz.", "The file is too short."));
    }
    if (No == 0 && !OpenRestoredFile(&part, Restored, WriteBehind)) {
        part.Close();
        return false;
    }
    const bool last = No == FSplitCount - 1;
    THandleStream* const out = FDestStream != nullptr ? FDestStream : &Restored->Stream();
    const std::int64_t start = out->Position();
    const bool copied = CopyBlocks(
        part, out, dataLength, FDestStream != nullptr ? &FPassedSum : nullptr, [&](int percent) {
            WriteBehind.Written(out->Position());
            return Raise(OnBlockProgress, No, percent);
        });
    if (copied && last) {
        ReadExactly(part, &FCheckSum, 1);
        HashIfOn(&FCheckSum, 1);
    }
    part.Close();
    if (!copied) {
        return false;
    }
    WriteBehind.Written(out->Position());
    if (FMover.Hashing() && !CheckPartHash(No, name)) {
        return RebuildDamagedPart(No, name, start, Restored, WriteBehind);
    }
    return !Raise(OnBlockProgress, No, 100) &&
           !Raise(OnFileProgress, No, static_cast<int>((No * 100 + 100) / FSplitCount));
}

bool TFileSplitter::RebuildPart(int No, std::unique_ptr<TRestoredFile>& Restored,
                                TWriteBehind& WriteBehind, const char* Damage) {
    // The checksum of what passes to a stream would miss the rebuilt data.
    if (FRecovery == nullptr || !FRecovery->Present() || FDestStream != nullptr) {
        return false;
    }
    ExamineRecovery(No, Damage);
    const int parts = FRecovery->Set().DataParts;
    // Recovery parts of another set would rebuild something else.
    if (No > 0 && parts != FSplitCount) {
        return false;
    }
    FAborted = false;
    FSplitCount = parts;
    if (!Restored && !OpenRestoredFile(nullptr, Restored, WriteBehind)) {
        return false;
    }
    TFileStream& out = Restored->Stream();
    FRecovery->OnProgress = [&, No](int percent, bool& Abort) {
        WriteBehind.Written(out.Position());
        Abort = Raise(OnBlockProgress, No, percent);
    };
    // The callback refers to this run's stream: it goes on every way out.
    const std::unique_ptr<TRecoveryRepair, void (*)(TRecoveryRepair*)> progress(
        FRecovery.get(), [](TRecoveryRepair* Recovery) { Recovery->OnProgress = nullptr; });
    std::uint8_t checkSum = 0;
    if (!FRecovery->RebuildInto(No, out, checkSum)) {
        return false;
    }
    WriteBehind.Written(out.Position());
    if (No == parts - 1) {
        FCheckSum = checkSum;
    }
    return !Raise(OnFileProgress, No, (No * 100 + 100) / parts);
}

void TFileSplitter::ExamineRecovery(int No, const char* Damage) {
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
    const std::string name = PartName(FSourceDir, No);
    if (Damage != nullptr) {
        RaiseDamaged(name, (Damage + ("\n" + lost)).c_str());
    }
    throw EPartMissing(FilesNotFoundText(FLanguage) + name + "\n" + lost);
}

bool TFileSplitter::CheckPartHash(int No, const std::string& PartName) {
    if (FPartCheck.Check(No, static_cast<int>(FSplitCount), PartName, FMover.Digest())) {
        return true;
    }
    // Data already on their way through a stream cannot be called back: the report waits
    // for the end, as with a checksum.
    if (FDestStream != nullptr) {
        if (FDamagedPart.empty()) {
            FDamagedPart = PartName;
        }
        return true;
    }
    if (FRecovery == nullptr || !FRecovery->Present()) {
        RaiseDamaged(PartName, HashMismatchText(FLanguage));
    }
    return false;
}

// The damaged data written from the part give way to its data rebuilt from the recovery parts.
bool TFileSplitter::RebuildDamagedPart(int No, const std::string& PartName, std::int64_t Start,
                                       std::unique_ptr<TRestoredFile>& Restored,
                                       TWriteBehind& WriteBehind) {
    Restored->Stream().Truncate(Start);
    WriteBehind.Truncated(Start);
    if (RebuildPart(No, Restored, WriteBehind, HashMismatchText(FLanguage))) {
        return true;
    }
    if (!FAborted) {
        RaiseDamaged(PartName, HashMismatchText(FLanguage));
    }
    return false;
}

std::int64_t TFileSplitter::ReadCountByte(TFileStream& Part) {
    const std::int64_t size = Part.Size();
    unsigned char count = 0;
    if (Part.Read(&count, 1) != 1) {
        RaiseDamaged(Part.FileName(), Tr("Die Datei ist leer.", "The file is empty."));
    }
    if (count == 0) {
        RaiseDamaged(Part.FileName(), UnfinishedSplitText(FLanguage));
    }
    HashIfOn(&count, 1);
    FSplitCount = count;
    return size - TPartSetFormat::Framing(0, count);
}

bool TFileSplitter::OpenRestoredFile(const TFileStream* First,
                                     std::unique_ptr<TRestoredFile>& Restored,
                                     TWriteBehind& WriteBehind) {
    const std::vector<TFileIdentity> parts = PartsAtHand(First);
    if (FDestStream != nullptr) {
        TSetFiles(FSourceDir, FBaseName, static_cast<int>(FSplitCount))
            .RefuseAsOutput(*FDestStream);
        return true;
    }
    const std::string name = JoinPath(FDestDir, FBaseName);
    if (FileExists(name) && Raise(OnFileExists, name)) {
        return false;
    }
    Restored = std::make_unique<TRestoredFile>(name, parts);
    WriteBehind.Begin(Restored->Stream());
    return true;
}

// Every part that is there is opened once before anything is written, so that one that is no
// regular file or that another run holds stops the restore before it begins. First: part 000,
// unless it is missing.
std::vector<TFileIdentity> TFileSplitter::PartsAtHand(const TFileStream* First) const {
    std::vector<TFileIdentity> parts;
    if (First != nullptr) {
        parts.push_back(First->Identity());
    }
    for (int i = 1; i < FSplitCount; ++i) {
        const std::string name = PartName(FSourceDir, i);
        if (FindEntry(name)) {
            TFileStream part(name, fmOpenRead);
            parts.push_back(part.Identity());
            part.Close();
        }
    }
    // The set's other files are read in the run too.
    for (const std::string& name :
         TSetFiles(FSourceDir, FBaseName, static_cast<int>(FSplitCount)).Others()) {
        if (const auto entry = FindEntry(name)) {
            parts.push_back(entry->Identity);
        }
    }
    return parts;
}

bool TFileSplitter::AskForMissingPart(int No, const std::string& PartName) {
    if (!FDiskRequest) {
        return OnMissingFile
                   ? Raise(OnMissingFile, No, PartName)
                   : AskOkCancel(Tr("Datei nicht gefunden:\n\n", "File not exists:\n\n") + PartName,
                                 Tr("Fehler", "Error"));
    }
    return OnNextDisk ? Raise(OnNextDisk, No, PartName)
                      : AskOkCancel(InsertDiskText(No, static_cast<int>(FSplitCount), PartName,
                                                   "Please insert disk no "),
                                    Tr("Bestätigung", ""));
}

bool TFileSplitter::WaitForMediumOf(int No, int Total, const std::string& FileName,
                                    std::int64_t Required) {
    return WaitForMedium(No, Total, FileName) && WaitForSpace(No, FileName, Required);
}

bool TFileSplitter::WaitForMedium(int No, int Total, const std::string& PartName) {
    if (!FDiskRequest) {
        return true;
    }
    return !(OnNextDisk ? Raise(OnNextDisk, No, PartName)
                        : AskOkCancel(InsertDiskText(No, Total, PartName, "Please insert disk "),
                                      Tr("Bestätigung", "Confirmation")));
}

std::string TFileSplitter::InsertDiskText(int No, int Total, const std::string& PartName,
                                          const char* EnglishStart) const {
    return Tr("Bitte legen Sie den Datenträger ", EnglishStart) + std::to_string(No + 1) + " / " +
           std::to_string(Total) + Tr(" ein.\nDatei: ", ".\nFile: ") + PartName;
}

std::string TFileSplitter::FilesComplete() {
    return Localized([this] { return DoFilesComplete(); });
}

std::string TFileSplitter::DoFilesComplete() const {
    const std::string first = PartName(FSourceDir, 0);
    if (!FindEntry(first)) {
        return first;
    }
    const std::optional<int> count = TPartSetFormat::ReadCountByte(first);
    if (!count) {
        return first;
    }
    // However many parts there are, the set is not whole.
    if (count == 0) {
        RaiseDamaged(first, UnfinishedSplitText(FLanguage));
    }
    std::string missing;
    for (int i = 1; i < *count; ++i) {
        const std::string name = PartName(FSourceDir, i);
        if (!FindEntry(name)) {
            missing += name + "\n";
        }
    }
    return missing;
}

int TFileSplitter::GetExpectedFileCount() {
    return Localized([this] {
        const std::string first = PartName(FSourceDir, 0);
        // An empty part 000 promises no part at all.
        return FindEntry(first) ? TPartSetFormat::ReadCountByte(first).value_or(0) : -1;
    });
}

int TFileSplitter::GetSplitCountByFirstFile(const std::string& firstFile) const {
    if (!FileExists(firstFile)) {
        return 0;
    }
    try {
        return TPartSetFormat::ReadCountByte(firstFile).value_or(0);
    } catch (const Exception&) {
        return 0;
    }
}

bool TFileSplitter::SumCheck() {
    return Localized([this] { return DoSumCheck(); });
}

bool TFileSplitter::DoSumCheck() {
    FUnverifiedFile.clear();
    if (FDestStream != nullptr) {
        return FPassedSum == FCheckSum;
    }
    // Leaves on every way out: committed, kept, or removed with it.
    const std::unique_ptr<TRestoredFile> restored = std::move(FRestored);
    const std::string name = JoinPath(FDestDir, FBaseName);
    if (!restored && !FileExists(name)) {
        return false;
    }
    // The restore's data are read through its own hold: they may have no name yet.
    const std::unique_ptr<TFileStream> file =
        restored ? restored->ReadData() : std::make_unique<TFileStream>(name, fmOpenRead);
    std::uint8_t sum = 0;
    const bool finished = CopyBlocks(*file, nullptr, file->Size(), &sum, [this](int percent) {
        return Raise(OnSumCheckProgress, percent);
    });
    file->Close();
    const bool passed = finished && sum == FCheckSum;
    if (restored && passed) {
        restored->Commit();
    } else if (restored && finished) {
        restored->Keep();
        FUnverifiedFile = restored->DataFile();
    }
    return passed;
}

std::int64_t TFileSplitter::CompareFiles(const std::string& first, const std::string& second) {
    return Localized([&] { return DoCompareFiles(first, second); });
}

std::int64_t TFileSplitter::DoCompareFiles(const std::string& First, const std::string& Second) {
    TFileStream one(First, fmOpenRead);
    TFileStream two(Second, fmOpenRead);
    const std::int64_t sizeOne = one.Size();
    const std::int64_t sizeTwo = two.Size();
    const std::int64_t common = std::min(sizeOne, sizeTwo);
    constexpr std::size_t Half = TDataMover::BufferSize / 2;
    unsigned char* const left = FMover.Buffer();
    unsigned char* const right = FMover.Buffer() + Half;
    std::int64_t offset = 0;
    while (offset < common) {
        const auto chunk = static_cast<std::size_t>(std::min<std::int64_t>(common - offset, Half));
        ReadExactly(one, left, chunk);
        ReadExactly(two, right, chunk);
        const auto differ = std::mismatch(left, left + chunk, right).first;
        if (differ != left + chunk) {
            offset += differ - left;
            one.Close();
            two.Close();
            return offset;
        }
        offset += static_cast<std::int64_t>(chunk);
    }
    one.Close();
    two.Close();
    return sizeOne == sizeTwo ? -1 : common;
}

bool TFileSplitter::WaitForSpace(int No, const std::string& PartName, std::int64_t PartBytes) {
    for (;;) {
        const std::int64_t missing = ProofDiskSpace(PartName, PartBytes);
        if (missing <= 0) {
            return true;
        }
        const bool stop = OnNoDiskSpace ? Raise(OnNoDiskSpace, No, PartName, missing)
                                        : AskOkCancel(NoDiskSpaceText(FLanguage, PartName, missing),
                                                      Tr("Fehler", "Error"));
        if (stop) {
            return false;
        }
    }
}

bool TFileSplitter::CopyBlocks(THandleStream& In, THandleStream* Out, std::int64_t Length,
                               std::uint8_t* CheckSum, const std::function<bool(int)>& OnRise) {
    // The bytes before an event are read, not always written yet: they reach Out in long
    // writes, and before the copy ends in any way, so that a stop or a fault leaves exactly
    // them on the medium.
    FMover.Begin(In, Out, CheckSum);
    bool copied = false;
    try {
        copied = TakeBlocks(In, Length, OnRise);
    } catch (...) {
        FMover.WriteGathered();
        throw;
    }
    FMover.WriteGathered();
    return copied;
}

bool TFileSplitter::TakeBlocks(THandleStream& In, std::int64_t Length,
                               const std::function<bool(int)>& OnRise) {
    TBlockPercent percent(Length / BlockSize);
    while (!percent.Finished()) {
        if (!TakeBytes(In, percent.BlocksToNextRise() * BlockSize)) {
            return true;
        }
        if (OnRise(percent.Rise())) {
            return false;
        }
    }
    TakeBytes(In, Length % BlockSize);
    return true;
}

bool TFileSplitter::TakeBytes(THandleStream& In, std::int64_t Length) {
    if (FMover.Take(Length) == Length) {
        return true;
    }
    if (&In != FSourceStream) {
        RaiseShortRead(In.FileName());
    }
    return false;
}

void TFileSplitter::HashIfOn(const void* Data, std::size_t Count) {
    if (FMover.Hashing()) {
        FMover.Hash(Data, Count);
    }
}

bool TFileSplitter::AskOkCancel(const std::string& Text, const std::string& Caption) {
    // With nobody to ask, stopping is the answer that cannot lose data.
    const bool cancel =
        Application == nullptr || Application->MessageBox(Text, Caption, MB_OKCANCEL) == IDCANCEL;
    if (cancel) {
        FAborted = true;
    }
    return cancel;
}

const char* TFileSplitter::Tr(const char* German, const char* English) const {
    return quarzel::Tr(FLanguage, German, English);
}

void TFileSplitter::RaiseDamaged(const std::string& PartName, const char* Reason) const {
    quarzel::RaiseDamaged(PartName, Reason, FLanguage);
}

void TFileSplitter::RaiseShortRead(const std::string& FileName) const {
    quarzel::RaiseShortRead(FileName, FLanguage);
}

void TFileSplitter::ReadExactly(THandleStream& In, void* Buffer, std::size_t Count) const {
    if (In.Read(Buffer, Count) != Count) {
        RaiseShortRead(In.FileName());
    }
}

std::string TFileSplitter::SourcePath() const {
    return JoinPath(FSourceDir, FSourceFile);
}

std::string TFileSplitter::PartName(const std::string& Dir, int No) const {
    return TPartSetFormat::DataPartName(Dir, FBaseName, No);
}

std::string TFileSplitter::ManifestPath() const {
    return JoinPath(FDestDir, TManifest::FileName(FBaseName));
}

}  // namespace quarzel
