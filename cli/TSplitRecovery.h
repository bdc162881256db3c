#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/TProgressPrinter.h"
#include "engine/FileSplitter.h"
#include "engine/TRecoveryWriter.h"

namespace quarzel::cli {

// Writes the recovery parts after a split: all in one pass beside the parts, or with a disk
// request each on a medium asked for as for a part; then adds their lines to the set's
// manifest where one lies beside them.
class TSplitRecovery {
  public:
    TSplitRecovery(TFileSplitter& Splitter, const std::string& Source, std::int64_t SourceBytes,
                   int RecoveryParts, TSplitLanguage Language);

    // False when stopped.
    bool Write(TProgressPrinter& Printer);

  private:
    bool WriteParts(const std::vector<int>& Indices, std::int64_t Required,
                    TProgressPrinter& Printer);
    void AddToManifest() const;
    std::string PartPath(int Index) const;

    TFileSplitter& FSplitter;
    TRecoveryHeader FSet;
    TRecoveryWriter FWriter;
    std::vector<std::string> FHashes;
};

}  // namespace quarzel::cli
