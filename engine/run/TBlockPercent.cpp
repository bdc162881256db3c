#include "engine/run/TBlockPercent.h"

namespace quarzel {

std::int64_t TBlockPercent::BlocksToNextRise() const {
    // The smallest count c of finished blocks with c·100 div Blocks > FLast.
    const std::int64_t wanted = static_cast<std::int64_t>(FLast) + 1;
    const std::int64_t count = (wanted * FBlocks + 99) / 100;
    return count - FDone;
}

int TBlockPercent::Rise() {
    FDone += BlocksToNextRise();
    FLast = static_cast<int>(FDone * 100 / FBlocks);
    return FLast;
}

}  // namespace quarzel
