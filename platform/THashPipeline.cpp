#include "THashPipeline.h"

#include <utility>

namespace quarzel {

THashPipeline::THashPipeline(std::size_t BufferSize, std::size_t BufferCount)
    : FBufferSize(BufferSize),
      FBufferCount(BufferCount),
      FBuffers(BufferSize * BufferCount),
      FCounts(new std::size_t[BufferCount]),
      FThread(&THashPipeline::Run, this) {}

THashPipeline::~THashPipeline() {
    {
        const std::lock_guard lock(FMutex);
        FEnd = true;
    }
    FHanded.notify_one();
    FThread.join();
}

unsigned char* THashPipeline::Buffer() {
    std::unique_lock lock(FMutex);
    // Where the ring is full, wait for half of it rather than one buffer, so that the two
    // threads wake each other once per half ring, not once per buffer.
    if (FHandedCount - FHashedCount == FBufferCount) {
        FHashed.wait(lock, [this] { return FHandedCount - FHashedCount <= FBufferCount / 2; });
    }
    return FBuffers.Data() + FHandedCount % FBufferCount * FBufferSize;
}

void THashPipeline::Hash(std::size_t Count) {
    {
        const std::lock_guard lock(FMutex);
        FCounts[FHandedCount % FBufferCount] = Count;
        ++FHandedCount;
    }
    FHanded.notify_one();
}

std::string THashPipeline::Digest() {
    std::unique_lock lock(FMutex);
    FHashed.wait(lock, [this] { return FHashedCount == FHandedCount; });
    if (FError) {
        std::rethrow_exception(std::exchange(FError, nullptr));
    }
    // The hash thread touches the digest only while a buffer waits for it.
    return FSha.Final();
}

void THashPipeline::Run() {
    std::unique_lock lock(FMutex);
    for (;;) {
        FHanded.wait(lock, [this] { return FEnd || FHashedCount < FHandedCount; });
        if (FEnd) {
            return;
        }
        const std::size_t slot = FHashedCount % FBufferCount;
        lock.unlock();
        try {
            FSha.Update(FBuffers.Data() + slot * FBufferSize, FCounts[slot]);
        } catch (...) {
            const std::lock_guard relock(FMutex);
            FError = std::current_exception();
        }
        lock.lock();
        ++FHashedCount;
        // What the caller may wait for: half the ring free, or everything hashed.
        const std::uint64_t waiting = FHandedCount - FHashedCount;
        if (waiting == FBufferCount / 2 || waiting == 0) {
            FHashed.notify_one();
        }
    }
}

}  // namespace quarzel
