/*
 * Moves every job's data in three layers: Copy hands the streams to the mover and writes what it
 * gathered on every exit, TakeBlocks walks the block percent from one rise to the next, and
 * TakeResponsive, where the settings ask, takes each stretch in buffer-sized pieces with pulses
 * and repeated events between them.
 */
#include "engine/run/TBlockCopy.h"

#include <algorithm>

#include "engine/run/TBlockPercent.h"
#include "engine/text/LocalizedErrors.h"
#include "platform/PulsedWait.h"
#include "platform/THandleStream.h"

namespace quarzel {

bool TBlockCopy::Copy(THandleStream& In, THandleStream* Out, std::int64_t Length,
                      std::uint8_t* CheckSum, const std::function<bool(int)>& OnRise) {
    // The bytes before an event are read, not always written yet: they reach Out in long
    // writes, and before the copy ends in any way, so that a stop or a fault leaves exactly
    // them on the medium.
    FMover.Begin(In, Out, CheckSum);
    bool copied = false;
    try {
        copied = TakeBlocks(In, Length, OnRise);
    } catch (...) {
        // Even on a fault, what was read before it still reaches Out before the exception goes on.
        FMover.WriteGathered();
        throw;
    }
    FMover.WriteGathered();
    return copied;
}

bool TBlockCopy::TakeBlocks(THandleStream& In, std::int64_t Length,
                            const std::function<bool(int)>& OnRise) {
    // Only full blocks count: for 10000 bytes Blocks is 2, the first stretch is 1 block and rises
    // to 50, the second rises to 100, and the 1808 bytes left over follow without an event.
    TBlockPercent percent(Length / BlockSize);
    int told = 0;
    // Repeats the last percent told, 0 before the first rise.
    const auto repeat = [&] { return OnRise(told); };
    FLastEvent = FLastPulse = TClock::now();
    while (!percent.Finished()) {
        const TTaken taken = TakeResponsive(In, percent.BlocksToNextRise() * BlockSize, repeat);
        if (taken != TTaken::All) {
            // An ended pipe counts as a finished copy; a stop does not.
            return taken == TTaken::Ended;
        }
        told = percent.Rise();
        FLastEvent = FLastPulse = TClock::now();
        if (OnRise(told)) {
            return false;
        }
    }
    return TakeResponsive(In, Length % BlockSize, repeat) != TTaken::Stopped;
}

TBlockCopy::TTaken TBlockCopy::TakeResponsive(THandleStream& In, std::int64_t Length,
                                              const std::function<bool()>& Repeat) {
    if (!FRun.Settings().KeepResponsive) {
        return TakeBytes(In, Length) ? TTaken::All : TTaken::Ended;
    }
    constexpr auto Piece = static_cast<std::int64_t>(TDataMover::BufferSize);
    for (std::int64_t left = Length; left > 0;) {
        const std::int64_t piece = std::min(left, Piece);
        if (!TakeBytes(In, piece)) {
            return TTaken::Ended;
        }
        left -= piece;
        // No wait after the last piece: a rise or the return follows it at once.
        if (left > 0 && KeepResponsive(Repeat)) {
            return TTaken::Stopped;
        }
    }
    return TTaken::All;
}

bool TBlockCopy::KeepResponsive(const std::function<bool()>& Repeat) {
    constexpr auto Silence = std::chrono::milliseconds(500);
    const TClock::time_point now = TClock::now();
    // Both clocks restart, so no pulse falls due right after the repeated event.
    if (now - FLastEvent >= Silence) {
        FLastEvent = FLastPulse = now;
        return Repeat();
    }
    if (now - FLastPulse >= PulseInterval) {
        FLastPulse = now;
        FRun.Pulse();
    }
    return false;
}

bool TBlockCopy::TakeBytes(THandleStream& In, std::int64_t Length) {
    if (FMover.Take(Length) == Length) {
        return true;
    }
    if (&In != FRun.Settings().SourceStream) {
        RaiseShortRead(In.FileName(), FRun.Language());
    }
    return false;
}

void TBlockCopy::ReadExactly(THandleStream& In, void* Buffer, std::size_t Count) const {
    // Here a short read raises for any stream, the settings' source stream included.
    if (In.Read(Buffer, Count) != Count) {
        RaiseShortRead(In.FileName(), FRun.Language());
    }
}

void TBlockCopy::HashIfOn(const void* Data, std::size_t Count) {
    if (FMover.Hashing()) {
        FMover.Hash(Data, Count);
    }
}

}  // namespace quarzel
