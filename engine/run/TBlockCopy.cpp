#include "engine/run/TBlockCopy.h"

#include "engine/run/TBlockPercent.h"
#include "engine/text/LocalizedErrors.h"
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
        FMover.WriteGathered();
        throw;
    }
    FMover.WriteGathered();
    return copied;
}

bool TBlockCopy::TakeBlocks(THandleStream& In, std::int64_t Length,
                            const std::function<bool(int)>& OnRise) {
    TBlockPercent percent(Length / BlockSize);
    while (!percent.Finished()) {
        if (!TakeBytes(In, percent.BlocksToNextRise() * BlockSize)) {
            return true;
        }
        if (OnRise(percent.Rise())) {
            return false;
        }
    }
    TakeBytes(In, Length % BlockSize);
    return true;
}

bool TBlockCopy::TakeBytes(THandleStream& In, std::int64_t Length) {
    if (FMover.Take(Length) == Length) {
        return true;
    }
    if (&In != FSettings.SourceStream) {
        RaiseShortRead(In.FileName(), FSettings.Language);
    }
    return false;
}

void TBlockCopy::ReadExactly(THandleStream& In, void* Buffer, std::size_t Count) const {
    if (In.Read(Buffer, Count) != Count) {
        RaiseShortRead(In.FileName(), FSettings.Language);
    }
}

void TBlockCopy::HashIfOn(const void* Data, std::size_t Count) {
    if (FMover.Hashing()) {
        FMover.Hash(Data, Count);
    }
}

}  // namespace quarzel
