#include "TDataMover.h"

#include <algorithm>
#include <cstring>

#include "XorSum.h"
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

std::int64_t TDataMover::Move(THandleStream& In, THandleStream* Out, std::int64_t Length,
                              std::uint8_t* CheckSum) {
    std::int64_t moved = 0;
    while (moved < Length) {
        // While hashing, the data go through the hash's ring, so that the hash reads one
        // buffer while the next is filled.
        unsigned char* const buffer = FHash ? FHash->Buffer() : FBuffer.Data();
        const auto chunk = static_cast<std::size_t>(
            std::min<std::int64_t>(Length - moved, FHash ? HashBufferSize : BufferSize));
        const std::size_t got = In.Read(buffer, chunk);
        if (CheckSum != nullptr) {
            *CheckSum ^= XorBytes(buffer, got);
        }
        if (Out != nullptr) {
            Out->Write(buffer, got);
        }
        if (FHash) {
            FHash->Hash(got);
        }
        moved += static_cast<std::int64_t>(got);
        if (got < chunk) {
            break;
        }
    }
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
