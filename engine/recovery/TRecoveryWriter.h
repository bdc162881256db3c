#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/recovery/TRecoveryHeader.h"
#include "engine/recovery/TRecoveryStripes.h"
#include "engine/run/SplitEvents.h"
#include "platform/TReplacementFile.h"
#include "platform/TSha256.h"

namespace quarzel {

// Writes recovery parts of a part set from the source file it was cut from: one more pass
// over the source, reading every part's data at the same offset. A recovery part appears
// only complete, and only when the source still gives the set's checksum. The pass may run
// on a thread of its own beside the split; it reads the source without locking it.
class TRecoveryWriter {
  public:
    // Set: the shape of the part set; its Index is not used.
    TRecoveryWriter(std::string Source, const TRecoveryHeader& Set, TSplitLanguage Language);

    // Prepare, Encode and Commit in one; false when stopped.
    bool Write(const std::string& Dir, const std::string& BaseName, const std::vector<int>& Indices,
               std::uint8_t CheckSum);

    // Starts the recovery parts Indices of the set BaseName in Dir, as temporary files; false
    // when OnFileExists stopped it.
    bool Prepare(const std::string& Dir, const std::string& BaseName,
                 const std::vector<int>& Indices);
    // The pass over the source; false when Stop was set or OnProgress stopped it.
    bool Encode(const std::atomic<bool>& Stop);
    // Puts the parts in place when the pass gave CheckSum, the set's checksum byte.
    void Commit(std::uint8_t CheckSum);
    // Where HashParts was set before Prepare: the SHA-256 of each part of the last pass, in
    // lower-case hex, in the order of its Indices.
    const std::vector<std::string>& Hashes() const { return FHashes; }

    TSplitPercentEvent OnProgress;
    TSplitFileExistsEvent OnFileExists;
    // The parts are hashed as they are written, which costs less than reading them again.
    bool HashParts = false;

  private:
    bool DoEncode(const std::atomic<bool>& Stop);

    std::string FSource;
    TRecoveryHeader FSet;
    TSplitLanguage FLanguage;
    std::vector<int> FLost;
    std::vector<std::unique_ptr<TReplacementFile>> FFiles;
    std::vector<TStripeColumn> FTargets;
    std::vector<std::unique_ptr<TSha256>> FSha;
    std::vector<std::string> FHashes;
    std::uint8_t FDataXor = 0;
    TCellTable FCells;
};

}  // namespace quarzel
