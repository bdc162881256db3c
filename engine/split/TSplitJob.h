#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/manifest/TManifest.h"
#include "engine/split/THeldParts.h"
#include "engine/split/TReadBack.h"
#include "engine/text/SplitTexts.h"

namespace quarzel {

class TBlockCopy;
class THandleStream;
class TRunContext;
class TSplitRecovery;
class TWriteBehind;

// Cuts the source, a file or a stream, into the parts of a set, with their manifest and
// recovery parts where the settings ask for them.
class TSplitJob {
  public:
    TSplitJob(TRunContext& Run, TBlockCopy& Copy);
    ~TSplitJob();

    // False when stopped.
    bool Run();
    TRunContext& Context() { return FRun; }
    // What the split wrote on its media, to be read back from them.
    TReadBack& ReadBack() { return FReadBack; }
    // Ends a split whose parts and recovery parts are written: its manifest where the settings
    // ask for one, a line for each part, then More; then lets go of its parts. False when
    // stopped.
    bool EndSplit(const std::vector<TManifest::TEntry>& More = {});

  private:
    bool Finish(TSplitRecovery* Recovery);
    bool SplitFile();
    bool SplitStream();
    std::int64_t CheckSplitInput() const;
    void CheckStreamInput() const;
    bool SplitPart(THandleStream& In, int No, std::int64_t DataLength, int& BlockPercent,
                   TWriteBehind& WriteBehind);
    // Copies DataLength bytes of In into Part, part No; false when stopped, by an event's
    // answer or while In waited for data. Last becomes true where a stream ends after them.
    bool CopyPart(THandleStream& In, TFileStream& Part, int No, std::int64_t DataLength, bool& Last,
                  TWriteBehind& WriteBehind);
    // Before part No is written: the files that an earlier set of this name left and that
    // would pass for files of the new set.
    void RemoveStaleFiles(int No) const;
    // Part No, DataLength bytes of the source's, once more at Path, as SplitPart wrote it;
    // its SHA-256.
    std::string RewritePart(int No, std::int64_t DataLength, bool Last, const std::string& Path);
    // Writes Byte, framing part data, into Part and hashes it where hashing is on.
    void WriteFraming(TFileStream& Part, std::uint8_t Byte);
    void HoldPart(std::unique_ptr<TFileStream> Part);
    // Its path; empty when stopped.
    std::string WriteManifest(const std::vector<TManifest::TEntry>& More);
    void SetStreamCount(int Parts);
    [[noreturn]] void Refuse(TSplitRefusal Why, const std::string& Path = {}) const;

    TRunContext& FRun;
    TBlockCopy& FCopy;
    // The parts written, held open and so locked until the split ends, so that no other run
    // rewrites them meanwhile. A part on a medium that the user takes out is not held.
    THeldParts FHeldParts;
    // The hash of each part written, in order.
    std::vector<std::string> FDigests;
    // Where part 000 went, which a stream's split completes with its count at the end.
    std::string FFirstPart;
    TReadBack FReadBack;
};

}  // namespace quarzel
