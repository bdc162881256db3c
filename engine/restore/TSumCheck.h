#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace quarzel {

class TBlockCopy;
class TRestoredFile;
class TRunContext;

// The checksum pass after a restore: the restored data against the set's checksum byte. Data
// that pass take the file's name; data that do not stay beside it under a name of their own.
class TSumCheck {
  public:
    TSumCheck(TRunContext& Run, TBlockCopy& Copy) : FRun(Run), FCopy(Copy) {}

    // Restored: what the restore wrote, or null to check the file in the destination as it
    // is. PassedSum: where the data went to a stream, the checksum of what passed.
    bool Run(std::unique_ptr<TRestoredFile> Restored, std::uint8_t PassedSum);
    // Where the data stay that failed the pass; empty otherwise.
    const std::string& UnverifiedFile() const { return FUnverifiedFile; }

  private:
    TRunContext& FRun;
    TBlockCopy& FCopy;
    std::string FUnverifiedFile;
};

}  // namespace quarzel
