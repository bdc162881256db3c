#include "FileSplitter.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "TBlockPercent.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/StreamErrors.h"
#include "platform/TApplication.h"
#include "platform/TFileStream.h"

namespace quarzel {

namespace {

constexpr std::int64_t BlockSize = 4096;
// Data move between two event points in reads and writes of this size.
constexpr std::size_t BufferSize = std::size_t{1} << 20;
constexpr int MaxParts = 255;
constexpr std::int64_t MaxSplitSize = std::int64_t{INT_MAX} * 1024 + 1023;

std::int64_t CountParts(std::int64_t Length, std::int64_t SplitSize) {
    const std::int64_t whole = Length / SplitSize;
    return Length % SplitSize != 0 || whole == 0 ? whole + 1 : whole;
}

std::uint8_t XorBytes(const unsigned char* Buffer, std::size_t Count) {
    std::uint64_t word = 0;
    std::size_t i = 0;
    for (; i + sizeof word <= Count; i += sizeof word) {
        std::uint64_t next;
        std::memcpy(&next, Buffer + i, sizeof next);
        word ^= next;
    }
    for (unsigned shift = 32; shift >= 8; shift /= 2) {
        word ^= word >> shift;
    }
    auto sum = static_cast<std::uint8_t>(word);
    for (; i < Count; ++i) {
        sum ^= Buffer[i];
    }
    return sum;
}

}  // namespace

TFileSplitter::TFileSplitter(TComponent* AOwner)
    : TComponent(AOwner), FInfo("TFileSplitter 1.0.1"), FBuffer(new unsigned char[BufferSize]) {}

TFileSplitter::~TFileSplitter() = default;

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
    FSplitCount = 0;
    if (FSplitSize == 0 || !FileExists(SourcePath())) {
        return;
    }
    if (const auto entry = FindEntry(SourcePath())) {
        FSplitCount = CountParts(entry->Size, FSplitSize);
    }
}

std::string TFileSplitter::GetNumString(int n) {
    const std::string digits = std::to_string(n);
    if (n <= 9) {
        return "00" + digits;
    }
    return n <= 99 ? "0" + digits : digits;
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
    try {
        return DoSplit();
    } catch (const EStreamError& error) {
        RaiseLocalized(error);
    }
}

bool TFileSplitter::DoSplit() {
    FAborted = false;
    FCheckSum = 0;
    const std::int64_t count = FSplitCount;
    const std::string source = SourcePath();
    if (count > MaxParts) {
        throw Exception(Tr("Zu viele Dateien: ", "Too many files: ") + std::to_string(count) +
                        " (max. 255).");
    }
    if (!ExDirectory(FDestDir)) {
        throw Exception(Tr("Das Zielverzeichnis existiert nicht: \n",
                           "The destination directory not exists: \n") +
                        FDestDir);
    }
    if (!ExDirectory(FSourceDir)) {
        throw Exception(
            Tr("Das Quellverzeichnis existiert nicht: \n", "The source directory not exists: \n") +
            FSourceDir);
    }
    if (!FileExists(source)) {
        throw Exception(Tr("Die Quelldatei existiert nicht: \n", "The source file not exists: \n") +
                        source);
    }
    if (count < 1) {
        throw Exception(Tr("Unbekannter Fehler.", "Unknown error."));
    }
    const auto entry = FindEntry(source);
    if (!entry) {
        throw Exception(Tr("Die Quelldatei konnte nicht geöffnet werden: \n",
                           "Unable to open the souce file: \n") +
                        source);
    }
    const std::int64_t length = entry->Size;
    // The count was made when the properties were set; a part set cut from a source that has
    // changed since would not restore.
    if (CountParts(length, FSplitSize) != count) {
        throw Exception(
            Tr("Die Quelldatei hat sich geändert: \n", "The source file has changed: \n") + source);
    }
    TFileStream in(source, fmOpenRead);
    const int parts = static_cast<int>(count);
    int blockPercent = 0;
    for (int i = 0; i < parts; ++i) {
        const bool last = i == parts - 1;
        if (!last && Raise(OnBeforeFileProgress, i, blockPercent)) {
            in.Close();
            return false;
        }
        const int filePercent = (i * 100 + 100) / parts;
        const std::string name = PartName(FDestDir, i);
        if (!WaitForMedium(i, name) || !WaitForSpace(i, name) ||
            (FileExists(name) && Raise(OnFileExists, name)) || !CreatePartFile(name)) {
            in.Close();
            return false;
        }
        TFileStream part(name, fmOpenWrite);
        if (i == 0) {
            const auto countByte = static_cast<unsigned char>(parts);
            part.Write(&countByte, 1);
        }
        const std::int64_t dataLength = last ? length - (count - 1) * FSplitSize : FSplitSize;
        const bool stopped = (last && Raise(OnBeforeFileProgress, i, 0)) ||
                             !CopyBlocks(in, &part, dataLength, FCheckSum, [&](int percent) {
                                 part.Flush();
                                 return Raise(OnBlockProgress, i, percent);
                             });
        if (stopped) {
            part.Close();
            in.Close();
            return false;
        }
        blockPercent = dataLength >= BlockSize ? 100 : 0;
        if (last) {
            part.Write(&FCheckSum, 1);
        }
        part.Close();
        if (last) {
            in.Close();
        }
        if (Raise(OnBlockProgress, i, 100) || Raise(OnFileProgress, i, filePercent)) {
            if (in.IsOpen()) {
                in.Close();
            }
            return false;
        }
    }
    return true;
}

bool TFileSplitter::WaitForMedium(int No, const std::string& PartName) {
    if (!FDiskRequest) {
        return true;
    }
    if (OnNextDisk) {
        return !Raise(OnNextDisk, No, PartName);
    }
    const std::string text = Tr("Bitte legen Sie den Datenträger ", "Please insert disk ") +
                             std::to_string(No + 1) + " / " + std::to_string(FSplitCount) +
                             Tr(" ein.\nDatei: ", ".\nFile: ") + PartName;
    return !AskOkCancel(text, Tr("Bestätigung", "Confirmation"));
}

bool TFileSplitter::WaitForSpace(int No, const std::string& PartName) {
    for (;;) {
        const std::int64_t missing = ProofDiskSpace(PartName, FSplitSize);
        if (missing <= 0) {
            return true;
        }
        const bool stop = OnNoDiskSpace ? Raise(OnNoDiskSpace, No, PartName, missing)
                                        : AskOkCancel(Tr("Nicht genug Speicherplatz.\nDatei: ",
                                                         "Not enough disk space.\nFile: ") +
                                                          PartName,
                                                      Tr("Fehler", "Error"));
        if (stop) {
            return false;
        }
    }
}

bool TFileSplitter::CreatePartFile(const std::string& FileName) {
    const int error = CreateEmptyFile(FileName);
    if (error != 0) {
        Application->ShowException(Exception(
            Tr("Die Datei konnte nicht erstellt werden: \n", "Unable to create the file: \n") +
            FileName + "\n" + SysErrorMessage(error)));
        return false;
    }
    return true;
}

bool TFileSplitter::CopyBlocks(TFileStream& In, TFileStream* Out, std::int64_t Length,
                               std::uint8_t& CheckSum, const std::function<bool(int)>& OnRise) {
    TBlockPercent percent(Length / BlockSize);
    while (!percent.Finished()) {
        MoveBytes(In, Out, percent.BlocksToNextRise() * BlockSize, CheckSum);
        if (OnRise(percent.Rise())) {
            return false;
        }
    }
    MoveBytes(In, Out, Length % BlockSize, CheckSum);
    return true;
}

void TFileSplitter::MoveBytes(TFileStream& In, TFileStream* Out, std::int64_t Length,
                              std::uint8_t& CheckSum) {
    while (Length > 0) {
        const auto chunk = static_cast<std::size_t>(std::min<std::int64_t>(Length, BufferSize));
        if (In.Read(FBuffer.get(), chunk) != chunk) {
            throw Exception(
                Tr("Die Datei konnte nicht gelesen werden: \n", "Unable to read the file: \n") +
                In.FileName() + "\n" +
                Tr("Die Datei ist kürzer als erwartet.", "The file is shorter than expected."));
        }
        CheckSum ^= XorBytes(FBuffer.get(), chunk);
        if (Out != nullptr) {
            Out->Write(FBuffer.get(), chunk);
        }
        Length -= static_cast<std::int64_t>(chunk);
    }
}

template <class TEvent, class... TArgs>
bool TFileSplitter::Raise(const TEvent& Event, TArgs&&... Args) {
    if (!Event) {
        return false;
    }
    bool abort = false;
    Event(std::forward<TArgs>(Args)..., abort);
    FAborted = abort;
    return abort;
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
    return FLanguage == lanDE ? German : English;
}

void TFileSplitter::RaiseLocalized(const EStreamError& Error) const {
    const std::string detail = Error.FileName() + "\n" + SysErrorMessage(Error.ErrorCode());
    if (dynamic_cast<const EFOpenError*>(&Error) != nullptr) {
        throw EFOpenError(
            Tr("Die Datei konnte nicht geöffnet werden: \n", "Unable to open the file: \n") +
                detail,
            Error.FileName(), Error.ErrorCode());
    }
    if (dynamic_cast<const EReadError*>(&Error) != nullptr) {
        throw EReadError(
            Tr("Die Datei konnte nicht gelesen werden: \n", "Unable to read the file: \n") + detail,
            Error.FileName(), Error.ErrorCode());
    }
    throw EWriteError(
        Tr("Die Datei konnte nicht geschrieben werden: \n", "Unable to write the file: \n") +
            detail,
        Error.FileName(), Error.ErrorCode());
}

std::string TFileSplitter::SourcePath() const {
    return JoinPath(FSourceDir, FSourceFile);
}

std::string TFileSplitter::PartName(const std::string& Dir, int No) const {
    return JoinPath(Dir, FBaseName + "." + GetNumString(No));
}

}  // namespace quarzel
