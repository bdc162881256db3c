#pragma once

#include <cstdint>

namespace quarzel {

// The block percent of one copy: after block j (from 0) of Blocks full blocks it is
// (j·100 + 100) div Blocks, and it is reported only where it rises. Tells, without walking
// block by block, how many blocks lie before each rise.
class TBlockPercent {
  public:
    explicit TBlockPercent(std::int64_t Blocks) : FBlocks(Blocks) {}

    bool Finished() const { return FDone >= FBlocks; }
    // Full blocks done so far.
    std::int64_t Done() const { return FDone; }
    // How many full blocks must still be copied before the next rise.
    std::int64_t BlocksToNextRise() const;
    // Moves past those blocks; returns the percent reported there.
    int Rise();

  private:
    std::int64_t FBlocks;
    std::int64_t FDone = 0;
    int FLast = 0;
};

}  // namespace quarzel
