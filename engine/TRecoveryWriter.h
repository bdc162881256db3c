#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/FileSplitter.h"
#include "engine/TRecoveryHeader.h"

namespace quarzel {

// Writes recovery parts of a part set from the source file it was cut from: one more pass
// over the source, reading every part's data at the same offset. A recovery part appears
// only complete, and only when the source still gives the set's checksum.
class TRecoveryWriter {
  public:
    // Set: the shape of the part set; its Index is not used.
    TRecoveryWriter(std::string Source, const TRecoveryHeader& Set, TSplitLanguage Language);

    // The recovery parts Indices of the set BaseName into Dir, in one pass. CheckSum: the
    // set's checksum byte. False when OnProgress or OnFileExists stopped it.
    bool Write(const std::string& Dir, const std::string& BaseName, const std::vector<int>& Indices,
               std::uint8_t CheckSum);

    // The SHA-256 of each recovery part written by the last Write, in its order.
    const std::vector<std::string>& Hashes() const { return FHashes; }

    TSplitPercentEvent OnProgress;
    TSplitFileExistsEvent OnFileExists;

  private:
    bool DoWrite(const std::string& Dir, const std::string& BaseName,
                 const std::vector<int>& Indices, std::uint8_t CheckSum);

    std::string FSource;
    TRecoveryHeader FSet;
    TSplitLanguage FLanguage;
    std::vector<std::string> FHashes;
};

}  // namespace quarzel
