#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/TComponent.h"

namespace quarzel {

class TFileStream;
class EStreamError;
class TBlockPercent;

enum TSplitLanguage : std::uint8_t { lanDE = 0, lanEN = 1 };

using TSplitProgressEvent = std::function<void(int no, int percent, bool& Abort)>;
using TSplitFileEvent = std::function<void(int no, const std::string& filename, bool& Abort)>;
using TSplitNoDiskSpaceEvent =
    std::function<void(int no, const std::string& filename, std::int64_t reqSpace, bool& Abort)>;
using TSplitPercentEvent = std::function<void(int percent, bool& Abort)>;
using TSplitFileExistsEvent = std::function<void(const std::string& filename, bool& Abort)>;

// Cuts a file into a numbered part set and joins such a set back. Knows no window: it asks
// and reports through its events, and through the installed application object where an
// asking event has no handler.
class TFileSplitter : public TComponent {
  public:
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
    const std::string& Info() const { return FInfo; }
    void SetInfo(std::string Value);

    TSplitProgressEvent OnFileProgress;
    TSplitProgressEvent OnBeforeFileProgress;
    TSplitFileEvent OnMissingFile;
    TSplitNoDiskSpaceEvent OnNoDiskSpace;
    TSplitFileEvent OnNextDisk;
    TSplitProgressEvent OnBlockProgress;
    TSplitPercentEvent OnSumCheckProgress;
    TSplitFileExistsEvent OnFileExists;

    // Read by the window while an operation runs.
    std::int64_t SplitCount() const { return FSplitCount; }
    const std::string& BaseName() const { return FBaseName; }
    std::uint8_t CheckSum() const { return FCheckSum; }
    bool Aborted() const { return FAborted; }

    bool Split();

    void CalcSplitCount();
    static std::string GetNumString(int n);
    void CalcCheckSum(const unsigned char* Buffer, std::int64_t Count);
    bool ExDirectory(const std::string& Dir) const;
    std::int64_t ProofDiskSpace(const std::string& FileName, std::int64_t Required) const;
    bool IsDriveRemovable(const std::string& Root) const;
    bool IsDriveWritable(const std::string& Root) const;
    std::int64_t GetFileSize(const std::string& FileName) const;

  private:
    bool DoSplit();
    bool WaitForMedium(int No, const std::string& PartName);
    bool WaitForSpace(int No, const std::string& PartName);
    bool CreatePartFile(const std::string& FileName);
    bool CopyBlocks(TFileStream& In, TFileStream* Out, std::int64_t Length, std::uint8_t& CheckSum,
                    const std::function<bool(int)>& OnRise);
    void MoveBytes(TFileStream& In, TFileStream* Out, std::int64_t Length, std::uint8_t& CheckSum);

    template <class TEvent, class... TArgs>
    bool Raise(const TEvent& Event, TArgs&&... Args);
    bool AskOkCancel(const std::string& Text, const std::string& Caption);
    const char* Tr(const char* German, const char* English) const;
    [[noreturn]] void RaiseLocalized(const EStreamError& Error) const;
    std::string SourcePath() const;
    std::string PartName(const std::string& Dir, int No) const;

    std::string FDestDir;
    std::string FSourceDir;
    std::string FSourceFile;
    std::int64_t FSplitSize = 0;
    int FSplitSizeK = 0;
    std::int64_t FSplitCount = 0;
    std::string FBaseName;
    bool FDiskRequest = false;
    std::uint8_t FCheckSum = 0;
    TSplitLanguage FLanguage = lanDE;
    std::string FInfo;
    bool FAborted = false;
    std::unique_ptr<unsigned char[]> FBuffer;
};

}  // namespace quarzel
