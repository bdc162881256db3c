#include "engine/run/TDataMover.h"

#include <algorithm>
#include <cstring>

#include "engine/format/XorSum.h"
#include "platform/THashPipeline.h"

namespace quarzel {

namespace {

// Enough buffers in flight that neither the copy nor the hash waits for the other while
// both run, small enough that the ring adds half a MiB to the program's memory.
constexpr std::size_t HashBuffers = 4;
constexpr std::size_t HashBufferSize = std::size_t{128} << 10;

}  // namespace

TDataMover::TDataMover() : FBuffer(BufferSize) {}

TDataMover::~TDataMover() = default;

void TDataMover::Begin(THandleStream& In, THandleStream* Out, std::uint8_t* CheckSum) {
    FIn = &In;
    FOut = Out;
    FCheckSum = CheckSum;
    FFilled = 0;
}

std::int64_t TDataMover::Take(std::int64_t Count) {
    const std::size_t size = FHash ? HashBufferSize : BufferSize;
    std::int64_t taken = 0;
    while (taken < Count) {
        const auto piece = static_cast<std::size_t>(std::min<std::int64_t>(Count - taken, size));
        if (FFilled + piece > size) {
            WriteGathered();
        }
        if (FFilled == 0) {
            // While hashing, the data go through the hash's ring, so that the hash reads one
            // buffer while the next is filled.
            FData = FHash ? FHash->Buffer() : FBuffer.Data();
        }
        const std::size_t got = FIn->Read(FData + FFilled, piece);
        if (FCheckSum != nullptr) {
            *FCheckSum ^= XorBytes(FData + FFilled, got);
        }
        FFilled += got;
        taken += static_cast<std::int64_t>(got);
        if (got < piece) {
            break;
        }
    }
    return taken;
}

void TDataMover::WriteGathered() {
    const std::size_t count = FFilled;
    // A write that failed is not tried again on the way out.
    FFilled = 0;
    if (count == 0) {
        return;
    }
    if (FOut != nullptr) {
        FOut->Write(FData, count);
    }
    if (FHash) {
        FHash->Hash(count);
    }
}

std::int64_t TDataMover::Move(THandleStream& In, THandleStream* Out, std::int64_t Length,
                              std::uint8_t* CheckSum) {
    Begin(In, Out, CheckSum);
    const std::int64_t moved = Take(Length);
    WriteGathered();
    return moved;
}

void TDataMover::StartHashing() {
    FHash = std::make_unique<THashPipeline>(HashBufferSize, HashBuffers);
}

void TDataMover::StopHashing() {
    FHash.reset();
}

void TDataMover::Hash(const void* Data, std::size_t Count) {
    std::memcpy(FHash->Buffer(), Data, Count);
    FHash->Hash(Count);
}

std::string TDataMover::Digest() {
    return FHash->Digest();
}

}  // namespace quarzel
