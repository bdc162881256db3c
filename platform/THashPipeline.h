#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/TPageBuffer.h"
#include "platform/TSha256.h"

namespace quarzel {

// SHA-256 on a second thread beside the caller's copy: the caller fills one of a ring of
// buffers, hands it over and fills the next while the hash works through the ones before.
// Memory stays at the ring's size whatever passes through.
class THashPipeline {
  public:
    THashPipeline(std::size_t BufferSize, std::size_t BufferCount);
    ~THashPipeline();
    THashPipeline(const THashPipeline&) = delete;
    THashPipeline& operator=(const THashPipeline&) = delete;

    // The buffer to fill next, of BufferSize bytes; waits while the hash still reads it.
    unsigned char* Buffer();
    // Hands the first Count bytes of the buffer that Buffer() gave to the hash.
    void Hash(std::size_t Count);
    // Waits until everything handed over is hashed and gives its digest in lower-case hex;
    // what is handed over next starts a new one. Raises what the hash raised.
    std::string Digest();

  private:
    void Run();

    const std::size_t FBufferSize;
    const std::size_t FBufferCount;
    TPageBuffer FBuffers;
    std::unique_ptr<std::size_t[]> FCounts;
    TSha256 FSha;
    std::mutex FMutex;
    std::condition_variable FHanded;  // the caller handed a buffer over, or the end came
    std::condition_variable FHashed;  // the hash is done with a buffer
    // Buffers handed over and buffers hashed since the start; the ring slot is the count
    // modulo BufferCount.
    std::uint64_t FHandedCount = 0;
    std::uint64_t FHashedCount = 0;
    bool FEnd = false;
    std::exception_ptr FError;
    std::thread FThread;
};

}  // namespace quarzel
