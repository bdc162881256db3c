#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/format/TPartSetFormat.h"
#include "engine/restore/TRestoreJob.h"
#include "engine/run/SplitEvents.h"
#include "engine/run/TBlockCopy.h"
#include "engine/run/TRunContext.h"
#include "engine/run/TSplitterSettings.h"
#include "engine/split/TSplitJob.h"
#include "platform/SplitLanguage.h"
#include "platform/TComponent.h"

namespace quarzel {

// Cuts a file into a numbered part set and joins such a set back. Knows no window: it asks
// and reports through its events, and through the installed application object where an
// asking event has no handler. A façade: the jobs of a run do the work.
class TFileSplitter : public TComponent, public TSplitEvents {
  public:
    static constexpr std::int64_t MaxSplitSize = TPartSetFormat::MaxSplitSize;

    explicit TFileSplitter(TComponent* AOwner = nullptr);
    ~TFileSplitter() override;

    TSplitLanguage Language() const { return FSettings.Language; }
    void SetLanguage(TSplitLanguage Value) { FSettings.Language = Value; }
    // Reading back gives the file-name part only.
    const std::string& SourceFile() const { return FSettings.SourceFile; }
    void SetSourceFile(std::string Value);
    const std::string& DestDir() const { return FSettings.DestDir; }
    void SetDestDir(std::string Value);
    std::int64_t SplitSize() const { return FSettings.SplitSize; }
    void SetSplitSize(std::int64_t Value);
    int SplitSizeK() const { return FSplitSizeK; }
    void SetSplitSizeK(int Value);
    bool DiskRequest() const { return FSettings.DiskRequest; }
    void SetDiskRequest(bool Value) { FSettings.DiskRequest = Value; }
    // While set, a run lets the application object process its messages at least every
    // 100 ms, also while it waits for a medium, and tells the last block progress again where
    // none came for half a second, so that a stop is seen: for a window, which would freeze
    // on a slow medium otherwise.
    bool KeepResponsive() const { return FSettings.KeepResponsive; }
    void SetKeepResponsive(bool Value) { FSettings.KeepResponsive = Value; }
    // Where media are asked for: ejects each medium once its parts are on it, before the
    // next medium is asked for.
    bool EjectMedia() const { return FSettings.EjectMedia; }
    void SetEjectMedia(bool Value) { FSettings.EjectMedia = Value; }
    // Whether Split reads back from its medium every file it wrote: Auto where the destination
    // is a user medium or DiskRequest is set.
    void SetReadBack(TReadBackChoice Value) { FSettings.ReadBack = Value; }
    // Where the media come from; tests make media of their own mounts.
    void SetMediaSource(TMediaSource Value) { FSettings.Media = std::move(Value); }
    // For a question for a medium that the window puts itself: the text on the media that
    // arrived since this call, and, where a medium was written in this run and is still
    // there, the action that ejects it (empty otherwise).
    std::function<std::string()> MediumArrivals() const;
    std::function<TEjectReport(int)> MediumEjector();
    // While a restore asks for a part: the parts it still lacks, as a line; empty for none.
    const std::string& StillMissing() const;
    // Some recovery part lies beside the set that SourceFile names: a restore then rebuilds
    // from them a part that is missing and that the user would not or could not bring, or
    // that does not match its line of the manifest.
    bool HasRecoveryParts() const;
    const std::string& Info() const { return FInfo; }
    void SetInfo(std::string Value);
    // Split also writes the manifest NAME.sha256 beside the parts.
    bool Manifest() const { return FSettings.Manifest; }
    void SetManifest(bool Value) { FSettings.Manifest = Value; }
    // The recovery parts that a split from a file writes after its last part, computed with
    // an erasure code over the data of the parts, so that any that many lost parts can be
    // rebuilt; their lines follow the parts' lines in the manifest. Split removes every other
    // recovery part of this name, which an earlier set left.
    int RecoveryParts() const { return FSettings.RecoveryParts; }
    void SetRecoveryParts(int Value) { FSettings.RecoveryParts = Value; }
    // Where set, Split reads the source from this stream to its end instead of from
    // SourceFile, whose name then only names the set.
    void SetSourceStream(THandleStream* Value) { FSettings.SourceStream = Value; }
    // Where set, Unsplit writes the restored data to this stream instead of a file in
    // DestDir, and SumCheck compares the checksum of what passed.
    void SetDestStream(THandleStream* Value) { FSettings.DestStream = Value; }

    // Read by the window while an operation runs.
    std::int64_t SplitCount() const { return FRun.SplitCount(); }
    const std::string& BaseName() const { return FSettings.BaseName; }
    std::uint8_t CheckSum() const { return FRun.CheckSum(); }
    bool Aborted() const { return FRun.Stopped(); }
    // How the last run ended, and where a question ended it, which.
    const TRunOutcome& Outcome() const { return FRun.Outcome(); }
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
    std::string SourcePath() const { return FSettings.SourcePath(); }

    TSplitterSettings FSettings;
    int FSplitSizeK = 0;
    std::string FInfo;
    std::string FUnverifiedFile;
    TRunContext FRun{FSettings, *this};
    TBlockCopy FCopy{FRun};
    TSplitJob FSplitJob{FRun, FCopy};
    TRestoreJob FRestoreJob{FRun, FCopy};
};

}  // namespace quarzel
