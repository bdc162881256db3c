#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/THandleStream.h"
#include "platform/TPageBuffer.h"

namespace quarzel {

class THashPipeline;

// Moves data from one stream to another in large reads and writes through one buffer
// allocated once, XORs it into a checksum and, while hashing is on, hashes it with SHA-256
// on a second thread as it passes.
class TDataMover {
  public:
    // Large enough that system calls cost little, small enough that the block just read is
    // still in the processor's cache when it is XORed and written. 128 KiB as split and cat
    // use: writes of 256 KiB into the page cache of an ext4 file measured three times as slow
    // per byte.
    static constexpr std::size_t BufferSize = std::size_t{128} << 10;

    TDataMover();
    ~TDataMover();

    // Moves up to Length bytes from In to Out; Out and CheckSum may be null. Returns how many
    // came: fewer only where In ended.
    std::int64_t Move(THandleStream& In, THandleStream* Out, std::int64_t Length,
                      std::uint8_t* CheckSum);
    // Hashing of what Move moves, one digest per file, until StopHashing.
    void StartHashing();
    void StopHashing();
    bool Hashing() const { return FHash != nullptr; }
    // Adds bytes of the hashed file that do not pass through Move.
    void Hash(const void* Data, std::size_t Count);
    // The SHA-256 of everything hashed since the last digest, in lower-case hex.
    std::string Digest();
    // The buffer, for work of its own between moves.
    unsigned char* Buffer() { return FBuffer.Data(); }

  private:
    TPageBuffer FBuffer;
    std::unique_ptr<THashPipeline> FHash;
};

}  // namespace quarzel
