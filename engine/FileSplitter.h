#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/format/TManifest.h"
#include "engine/format/TPartSetFormat.h"
#include "engine/restore/TPartCheck.h"
#include "engine/run/SplitEvents.h"
#include "engine/run/TDataMover.h"
#include "engine/split/THeldParts.h"
#include "platform/SplitLanguage.h"
#include "platform/TComponent.h"
#include "platform/TFileStream.h"

namespace quarzel {

class TBlockPercent;
class TRecoveryRepair;
class TRestoredFile;
class TSplitRecovery;
class TWriteBehind;

// Cuts a file into a numbered part set and joins such a set back. Knows no window: it asks
// and reports through its events, and through the installed application object where an
// asking event has no handler.
class TFileSplitter : public TComponent {
  public:
    static constexpr std::int64_t MaxSplitSize = TPartSetFormat::MaxSplitSize;

    explicit TFileSplitter(TComponent* AOwner = nullptr);
    ~TFileSplitter() override;

    TSplitLanguage Language() const { return FLanguage; }
    void SetLanguage(TSplitLanguage Value) { FLanguage = Value; }
    // Reading back gives the file-name part only.
    const std::string& SourceFile() const { return FSourceFile; }
    void SetSourceFile(std::string Value);
    const std::string& DestDir() const { return FDestDir; }
    void SetDestDir(std::string Value);
    std::int64_t SplitSize() const { return FSplitSize; }
    void SetSplitSize(std::int64_t Value);
    int SplitSizeK() const { return FSplitSizeK; }
    void SetSplitSizeK(int Value);
    bool DiskRequest() const { return FDiskRequest; }
    void SetDiskRequest(bool Value) { FDiskRequest = Value; }
    // Some recovery part lies beside the set that SourceFile names: a restore then rebuilds
    // from them a part that is missing and that the user would not or could not bring, or
    // that does not match its line of the manifest.
    bool HasRecoveryParts() const;
    const std::string& Info() const { return FInfo; }
    void SetInfo(std::string Value);
    // Split also writes the manifest NAME.sha256 beside the parts.
    bool Manifest() const { return FManifest; }
    void SetManifest(bool Value) { FManifest = Value; }
    // The recovery parts that a split from a file writes after its last part, computed with
    // an erasure code over the data of the parts, so that any that many lost parts can be
    // rebuilt; their lines follow the parts' lines in the manifest. Split removes every other
    // recovery part of this name, which an earlier set left.
    int RecoveryParts() const { return FRecoveryParts; }
    void SetRecoveryParts(int Value) { FRecoveryParts = Value; }
    // For the recovery parts of a split: ends it, writing its manifest where Manifest is set,
    // a line for each part, then More, and lets go of its parts.
    void EndSplit(const std::vector<TManifest::TEntry>& More = {});
    // Where set, Split reads the source from this stream to its end instead of from
    // SourceFile, whose name then only names the set.
    void SetSourceStream(THandleStream* Value) { FSourceStream = Value; }
    // Where set, Unsplit writes the restored data to this stream instead of a file in
    // DestDir, and SumCheck compares the checksum of what passed.
    void SetDestStream(THandleStream* Value) { FDestStream = Value; }

    TSplitProgressEvent OnFileProgress;
    TSplitProgressEvent OnBeforeFileProgress;
    TSplitFileEvent OnMissingFile;
    TSplitNoDiskSpaceEvent OnNoDiskSpace;
    TSplitFileEvent OnNextDisk;
    TSplitProgressEvent OnBlockProgress;
    TSplitPercentEvent OnSumCheckProgress;
    TSplitFileExistsEvent OnFileExists;
    // A restore has rebuilt the part at Path from the recovery parts.
    TSplitRebuiltEvent OnRebuilt;
    // How far the recovery parts of a split are; recovery part no is complete at filename.
    TSplitPercentEvent OnRecoveryProgress;
    TSplitFileEvent OnRecoveryPartDone;

    // Read by the window while an operation runs.
    std::int64_t SplitCount() const { return FSplitCount; }
    const std::string& BaseName() const { return FBaseName; }
    std::uint8_t CheckSum() const { return FCheckSum; }
    bool Aborted() const { return FAborted; }
    // Where the joined data of the last restore stay when SumCheck found them wrong; empty
    // otherwise.
    const std::string& UnverifiedFile() const { return FUnverifiedFile; }

    bool Split();
    // The restored file takes its new contents only when the following SumCheck passes them;
    // until then an existing file of that name stays as it is.
    bool Unsplit();
    // The part files of the set named by SourceFile that are missing, each followed by "\n";
    // part 000 alone, without "\n", when it is missing or empty.
    std::string FilesComplete();
    int GetExpectedFileCount();
    int GetSplitCountByFirstFile(const std::string& firstFile) const;
    bool SumCheck();
    // -1 for equal files, else the offset of the first difference or the shorter length.
    std::int64_t CompareFiles(const std::string& first, const std::string& second);

    void CalcSplitCount();
    static std::string GetNumString(int n);
    void CalcCheckSum(const unsigned char* Buffer, std::int64_t Count);
    bool ExDirectory(const std::string& Dir) const;
    std::int64_t ProofDiskSpace(const std::string& FileName, std::int64_t Required) const;
    bool IsDriveRemovable(const std::string& Root) const;
    bool IsDriveWritable(const std::string& Root) const;
    std::int64_t GetFileSize(const std::string& FileName) const;
    // For a file written after the parts (a recovery part): asks for its medium as for a
    // part, number No + 1 of Total, when DiskRequest is set, and waits until Required bytes
    // are free there. False when stopped.
    bool WaitForMediumOf(int No, int Total, const std::string& FileName, std::int64_t Required);

  private:
    template <class TOperation>
    auto Localized(const TOperation& Operation) -> decltype(Operation());
    template <class TEvent, class... TArgs>
    bool Raise(const TEvent& Event, TArgs&&... Args);

    bool DoSplit();
    // Ends a split whose parts are written, with its recovery parts where it has some; false
    // when stopped.
    bool Finish(TSplitRecovery* Recovery);
    bool SplitFile();
    bool SplitStream();
    std::int64_t CheckSplitInput() const;
    void CheckDestDir() const;
    void CheckStreamInput() const;
    bool SplitPart(THandleStream& In, int No, std::int64_t DataLength, int& BlockPercent,
                   TWriteBehind& WriteBehind);
    // Before part No is written: the files that an earlier set of this name left and that
    // would pass for files of the new set.
    void RemoveStaleFiles(int No);
    void HoldPart(std::unique_ptr<TFileStream> Part);
    void WriteManifest(const std::vector<TManifest::TEntry>& More);
    void SetStreamCount(int Parts);
    bool WaitForMedium(int No, int Total, const std::string& PartName);
    bool WaitForSpace(int No, const std::string& PartName, std::int64_t PartBytes);
    bool DoUnsplit();
    bool RestorePart(int No, std::unique_ptr<TRestoredFile>& Restored, TWriteBehind& WriteBehind);
    // Damage: why the part is damaged; null where it is missing.
    bool RebuildPart(int No, std::unique_ptr<TRestoredFile>& Restored, TWriteBehind& WriteBehind,
                     const char* Damage);
    // Examines the recovery parts to rebuild part No; raises EPartMissing or EPartDamaged for
    // the part where they cannot.
    void ExamineRecovery(int No, const char* Damage);
    std::int64_t ReadCountByte(TFileStream& Part);
    bool OpenRestoredFile(const TFileStream* First, std::unique_ptr<TRestoredFile>& Restored,
                          TWriteBehind& WriteBehind);
    // The files of the set that are there: the parts, each opened once, the recovery parts
    // and the manifest.
    std::vector<TFileIdentity> PartsAtHand(const TFileStream* First) const;
    // False where the part is to be rebuilt from the recovery parts instead.
    bool CheckPartHash(int No, const std::string& PartName);
    bool RebuildDamagedPart(int No, const std::string& PartName, std::int64_t Start,
                            std::unique_ptr<TRestoredFile>& Restored, TWriteBehind& WriteBehind);
    bool AskForMissingPart(int No, const std::string& PartName);
    std::string InsertDiskText(int No, int Total, const std::string& PartName,
                               const char* EnglishStart) const;
    std::string DoFilesComplete() const;
    bool DoSumCheck();
    std::int64_t DoCompareFiles(const std::string& First, const std::string& Second);

    // Copies Length bytes in 4096-byte blocks, calling OnRise where the block percent rises;
    // false when OnRise asks to stop. Out may be null (only read), CheckSum too. The source
    // stream may end before Length; a file that does so raises a short read.
    bool CopyBlocks(THandleStream& In, THandleStream* Out, std::int64_t Length,
                    std::uint8_t* CheckSum, const std::function<bool(int)>& OnRise);
    // CopyBlocks without the writes that end it; false when OnRise asks to stop.
    bool TakeBlocks(THandleStream& In, std::int64_t Length, const std::function<bool(int)>& OnRise);
    // Takes Length bytes of the mover's move; false where the source stream has ended.
    bool TakeBytes(THandleStream& In, std::int64_t Length);
    void ReadExactly(THandleStream& In, void* Buffer, std::size_t Count) const;
    void HashIfOn(const void* Data, std::size_t Count);

    bool AskOkCancel(const std::string& Text, const std::string& Caption);
    const char* Tr(const char* German, const char* English) const;
    [[noreturn]] void RaiseDamaged(const std::string& PartName, const char* Reason) const;
    [[noreturn]] void RaiseShortRead(const std::string& FileName) const;
    std::string SourcePath() const;
    std::string PartName(const std::string& Dir, int No) const;
    std::string ManifestPath() const;

    std::string FDestDir;
    std::string FSourceDir;
    std::string FSourceFile;
    std::int64_t FSplitSize = 0;
    int FSplitSizeK = 0;
    std::int64_t FSplitCount = 0;
    // The count that CalcSplitCount made from the source and the split size; a restore puts
    // the count of the set it reads into FSplitCount.
    std::int64_t FSourceCount = 0;
    std::string FBaseName;
    bool FDiskRequest = false;
    std::uint8_t FCheckSum = 0;
    TSplitLanguage FLanguage = lanDE;
    std::string FInfo;
    bool FAborted = false;
    // What the last Unsplit wrote, waiting for SumCheck.
    std::unique_ptr<TRestoredFile> FRestored;
    std::string FUnverifiedFile;
    // The recovery parts beside the set that the restore under way reads.
    std::unique_ptr<TRecoveryRepair> FRecovery;
    bool FManifest = false;
    int FRecoveryParts = 0;
    THandleStream* FSourceStream = nullptr;
    THandleStream* FDestStream = nullptr;
    TDataMover FMover;
    // The parts that the split under way has written, held open and so locked until it ends,
    // so that no other run rewrites them meanwhile. A part on a medium that the user takes out
    // is not held.
    THeldParts FHeldParts;
    // The hash of each part written, in order.
    std::vector<std::string> FDigests;
    TPartCheck FPartCheck;
    // Where the restored data go to a stream: the first damaged part, told when all passed.
    std::string FDamagedPart;
    // Where the restored data go to a stream: the checksum of what passed.
    std::uint8_t FPassedSum = 0;
};

}  // namespace quarzel
