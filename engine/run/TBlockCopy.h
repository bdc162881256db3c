#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/run/TDataMover.h"
#include "engine/run/TRunContext.h"

namespace quarzel {

class THandleStream;

// The copy loop of every job: moves data in 4096-byte blocks as the block percent counts
// them, XORing and, while hashing is on, hashing what passes. Where the settings keep the
// program responsive, its messages run at least every 100 ms between the events, and where no
// event came for half a second the last one is told again, so that a stop is seen.
class TBlockCopy {
  public:
    static constexpr std::int64_t BlockSize = 4096;

    // The settings' source stream may end before the length asked for, as a pipe does; any
    // other source that does raises a short read.
    explicit TBlockCopy(TRunContext& Run) : FRun(Run) {}

    TDataMover& Mover() { return FMover; }

    // Copies Length bytes, calling OnRise where the block percent rises; false when OnRise
    // asks to stop. Out may be null (only read), CheckSum too.
    bool Copy(THandleStream& In, THandleStream* Out, std::int64_t Length, std::uint8_t* CheckSum,
              const std::function<bool(int)>& OnRise);
    // Takes Length bytes of the mover's move; false where an open-ended source has ended.
    bool TakeBytes(THandleStream& In, std::int64_t Length);
    void ReadExactly(THandleStream& In, void* Buffer, std::size_t Count) const;
    void HashIfOn(const void* Data, std::size_t Count);

  private:
    enum class TTaken { All, Ended, Stopped };
    using TClock = std::chrono::steady_clock;

    // Copy without the writes that end it.
    bool TakeBlocks(THandleStream& In, std::int64_t Length, const std::function<bool(int)>& OnRise);
    // TakeBytes in pieces, keeping the program responsive between them; Repeat tells the last
    // event again and answers whether to stop.
    TTaken TakeResponsive(THandleStream& In, std::int64_t Length,
                          const std::function<bool()>& Repeat);
    // True where Repeat, due now, asks to stop.
    bool KeepResponsive(const std::function<bool()>& Repeat);

    TRunContext& FRun;
    TClock::time_point FLastEvent;
    TClock::time_point FLastPulse;
    TDataMover FMover;
};

}  // namespace quarzel
