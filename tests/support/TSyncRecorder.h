#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/TSyncCalls.h"

namespace quarzel::test {

// Installed while it lives: records each call of write-behind with the path it concerns and
// makes it, or fails the one kind of call it was told to fail.
class TSyncRecorder : public TSyncCalls {
  public:
    enum TKind { skStart, skWait, skSyncData, skSync, skSyncFileSystem };
    struct TCall {
        TKind Kind;
        std::string Path;
        std::int64_t Offset = 0;
        std::int64_t Length = 0;
    };

    TSyncRecorder();
    ~TSyncRecorder() override;
    TSyncRecorder(const TSyncRecorder&) = delete;
    TSyncRecorder& operator=(const TSyncRecorder&) = delete;

    int StartWriteOut(int Handle, std::int64_t Offset, std::int64_t Length) override;
    int WaitForWriteOut(int Handle, std::int64_t Offset, std::int64_t Length) override;
    int SyncData(int Handle) override;
    int Sync(int Handle) override;
    int SyncFileSystem(int Handle) override;

    // Calls of this kind answer ErrorCode from now on, without being made.
    void Fail(TKind Kind, int ErrorCode);
    const std::vector<TCall>& Calls() const { return FCalls; }
    // The syncs of whole files, directories and file systems so far, as
    // "SyncData data.bin.000", "Sync dest", "SyncFileSystem data.bin.000" (through that file).
    std::vector<std::string> Syncs() const;
    // The bytes of Path from its start that calls of these kinds have covered without a gap.
    std::int64_t Covered(const std::string& Path, std::vector<TKind> Kinds) const;

  private:
    template <class TMake>
    int Note(TKind Kind, int Handle, std::int64_t Offset, std::int64_t Length, const TMake& Make);

    TSyncCalls* FPrevious;
    std::vector<TCall> FCalls;
    TKind FFailing = skStart;
    int FFailure = 0;
};

}  // namespace quarzel::test
