/*
 * Forwards the splitter's settings, queries and operations to the objects that do the work.
 * Settings live in FSettings, and run state and medium handling live in FRun. Split, Unsplit and
 * SumCheck run the split job, the restore job and a checksum check. Each operation runs inside
 * Localized, which passes the chosen language to quarzel::Localized around it. Setters that change
 * the part count call CalcSplitCount, which stores the count in FRun. SumCheck takes the data
 * restored by the restore job, so it belongs after Unsplit.
 */
#include "engine/FileSplitter.h"

#include <algorithm>

#include "engine/format/XorSum.h"
#include "engine/recovery/TRecoveryRepair.h"
#include "engine/restore/TCompleteness.h"
#include "engine/restore/TRestoredFile.h"
#include "engine/restore/TSumCheck.h"
#include "engine/run/MediumQueries.h"
#include "engine/text/LocalizedErrors.h"
#include "engine/verify/TFileComparison.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

namespace quarzel {

TFileSplitter::TFileSplitter(TComponent* AOwner)
    : TComponent(AOwner), FInfo("TFileSplitter 1.0.1") {}

TFileSplitter::~TFileSplitter() = default;

template <class TOperation>
auto TFileSplitter::Localized(const TOperation& Operation) -> decltype(Operation()) {
    return quarzel::Localized(FSettings.Language, Operation);
}

void TFileSplitter::SetSourceFile(std::string Value) {
    // The path is split into name and directory. The name also becomes the set's base name, so
    // SourceFile reads back without its directory.
    FSettings.SourceFile = ExtractFileName(Value);
    FSettings.SourceDir = ExtractFileDir(Value);
    FSettings.BaseName = FSettings.SourceFile;
    CalcSplitCount();
}

void TFileSplitter::SetDestDir(std::string Value) {
    FSettings.DestDir = StripTrailingSlash(Value);
}

void TFileSplitter::SetSplitSize(std::int64_t Value) {
    // Clamped to 0..MaxSplitSize. The kilobyte value comes from truncating division: 1536 bytes
    // gives SplitSizeK 1.
    FSettings.SplitSize = std::clamp<std::int64_t>(Value, 0, MaxSplitSize);
    FSplitSizeK = static_cast<int>(FSettings.SplitSize / 1024);
    CalcSplitCount();
}

void TFileSplitter::SetSplitSizeK(int Value) {
    FSplitSizeK = std::max(Value, 0);
    // Negative values become 0, and the product is formed in 64 bits so that a large K value
    // cannot overflow int.
    FSettings.SplitSize = std::int64_t{FSplitSizeK} * 1024;
    CalcSplitCount();
}

// Info is fixed at construction; the setter ignores its argument.
void TFileSplitter::SetInfo(std::string) {}

std::function<std::string()> TFileSplitter::MediumArrivals() const {
    return FRun.MediumArrivals();
}

const std::string& TFileSplitter::StillMissing() const {
    return FRun.StillMissing();
}

std::function<TEjectReport(int)> TFileSplitter::MediumEjector() {
    return FRun.MediumEjector();
}

bool TFileSplitter::HasRecoveryParts() const {
    return TRecoveryRepair(FSettings.SourceDir, FSettings.BaseName, FSettings.Language).Present();
}

void TFileSplitter::CalcSplitCount() {
    // The count stays 0 when no size is set, the source does not exist or its entry cannot be
    // found. The result goes into FRun in every case.
    FSettings.SourceCount = 0;
    if (FSettings.SplitSize != 0 && FileExists(SourcePath())) {
        if (const auto entry = FindEntry(SourcePath())) {
            FSettings.SourceCount = TPartSetFormat::CountParts(entry->Size, FSettings.SplitSize);
        }
    }
    FRun.SetSplitCount(FSettings.SourceCount);
}

std::string TFileSplitter::GetNumString(int n) {
    return TPartSetFormat::NumberText(n);
}

void TFileSplitter::CalcCheckSum(const unsigned char* Buffer, std::int64_t Count) {
    // The XOR of the buffer's bytes is folded into the running checksum. Because XOR is
    // associative and commutative, the result does not depend on how the data are cut into
    // buffers.
    if (Count > 0) {
        FRun.SetCheckSum(FRun.CheckSum() ^ XorBytes(Buffer, static_cast<std::size_t>(Count)));
    }
}

bool TFileSplitter::ExDirectory(const std::string& Dir) const {
    return quarzel::ExDirectory(Dir);
}

std::int64_t TFileSplitter::ProofDiskSpace(const std::string& FileName,
                                           std::int64_t Required) const {
    return quarzel::ProofDiskSpace(FileName, Required);
}

bool TFileSplitter::IsDriveRemovable(const std::string& Root) const {
    return GetDriveType(Root) == DRIVE_REMOVABLE;
}

bool TFileSplitter::IsDriveWritable(const std::string& Root) const {
    const TDriveType type = GetDriveType(Root);
    // Every drive type other than CD-ROM and unknown counts as writable.
    return type != DRIVE_CDROM && type != DRIVE_UNKNOWN;
}

std::int64_t TFileSplitter::GetFileSize(const std::string& FileName) const {
    const auto entry = FindEntry(FileName);
    // -1 marks a file whose entry cannot be found.
    return entry ? entry->Size : -1;
}

bool TFileSplitter::WaitForMediumOf(int No, int Total, const std::string& FileName,
                                    std::int64_t Required) {
    return FRun.WaitForMediumOf(No, Total, FileName, Required);
}

bool TFileSplitter::Split() {
    return Localized([this] { return FSplitJob.Run(); });
}

bool TFileSplitter::Unsplit() {
    // Cleared first, so a path from an earlier failed check is not reported for this restore.
    FUnverifiedFile.clear();
    return Localized([this] { return FRestoreJob.Run(); });
}

bool TFileSplitter::SumCheck() {
    return Localized([this] {
        TSumCheck check(FRun, FCopy);
        // TakeRestored hands over what the last Unsplit produced. The check's unverified path is
        // kept so that UnverifiedFile can report it.
        const bool passed = check.Run(FRestoreJob.TakeRestored(), FRestoreJob.PassedSum());
        FUnverifiedFile = check.UnverifiedFile();
        return passed;
    });
}

std::string TFileSplitter::FilesComplete() {
    return Localized([this] {
        return TCompleteness(FSettings.SourceDir, FSettings.BaseName, FSettings.Language)
            .MissingFiles();
    });
}

int TFileSplitter::GetExpectedFileCount() {
    return Localized([this] {
        return TCompleteness(FSettings.SourceDir, FSettings.BaseName, FSettings.Language)
            .ExpectedFileCount();
    });
}

int TFileSplitter::GetSplitCountByFirstFile(const std::string& firstFile) const {
    return TCompleteness::CountOfFirstFile(firstFile);
}

std::int64_t TFileSplitter::CompareFiles(const std::string& first, const std::string& second) {
    return Localized([&] { return TFileComparison(FCopy).Compare(first, second); });
}

}  // namespace quarzel
