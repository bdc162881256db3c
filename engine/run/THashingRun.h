#pragma once

#include "engine/run/TDataMover.h"

namespace quarzel {

// Hashing for the length of one run, and off on every way out of it.
class THashingRun {
  public:
    THashingRun(TDataMover& Mover, bool On) : FMover(Mover) {
        if (On) {
            FMover.StartHashing();
        }
    }
    ~THashingRun() { FMover.StopHashing(); }
    THashingRun(const THashingRun&) = delete;
    THashingRun& operator=(const THashingRun&) = delete;

  private:
    TDataMover& FMover;
};

}  // namespace quarzel
