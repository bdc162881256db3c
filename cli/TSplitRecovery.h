#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "cli/TProgressPrinter.h"
#include "engine/FileSplitter.h"
#include "engine/TRecoveryWriter.h"

namespace quarzel::cli {

// Writes the recovery parts of a split. Without a disk request they are computed on a
// thread of their own while the split runs and put in place after its last part; with one,
// each goes on a medium asked for as for a part, after the split, in a pass of its own. Where
// the split writes a manifest, their lines follow the parts' lines in it.
class TSplitRecovery {
  public:
    TSplitRecovery(TFileSplitter& Splitter, const std::string& Source, std::int64_t SourceBytes,
                   int RecoveryParts, TSplitLanguage Language);
    // Stops a pass still running; what it wrote goes away.
    ~TSplitRecovery();

    // Before the split; false when stopped.
    bool Start();
    // After a split that ended well; false when stopped.
    bool Finish(TProgressPrinter& Printer);

  private:
    // Each recovery part in a pass of its own after the split.
    bool WriteOnMedia(TProgressPrinter& Printer);
    void Done(const std::vector<int>& Indices, TProgressPrinter& Printer);
    // The split's end with its manifest, once its recovery parts are complete.
    void EndSplit() const;
    std::string PartPath(int Index) const;

    TFileSplitter& FSplitter;
    TRecoveryHeader FSet;
    TRecoveryWriter FWriter;
    std::vector<int> FIndices;
    // Of each recovery part, where the split writes a manifest.
    std::vector<std::string> FHashes;
    std::atomic<bool> FStop = false;
    bool FEncoded = false;
    std::exception_ptr FFailure;
    std::jthread FPass;
};

}  // namespace quarzel::cli
