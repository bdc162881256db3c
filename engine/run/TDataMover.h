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
// on a second thread as it passes. The caller may take the bytes of a move in small pieces,
// to report progress between them: each piece is read as it is taken, so that a source that
// changes is seen where it changes, but the pieces are gathered into long writes, which
// cost far less on a file system such as ext4 than many short ones.
class TDataMover {
  public:
    // Large enough that system calls cost little, small enough that the block just read is
    // still in the processor's cache when it is XORed and written. 128 KiB as split and cat
    // use: writes of 256 KiB into the page cache of an ext4 file measured three times as slow
    // per byte.
    static constexpr std::size_t BufferSize = std::size_t{128} << 10;

    TDataMover();
    ~TDataMover();

    // Begins a move from In to Out; Out and CheckSum may be null.
    void Begin(THandleStream& In, THandleStream* Out, std::uint8_t* CheckSum);
    // Reads the next Count bytes of the move and gathers them for Out; returns how many came:
    // fewer only where In ended. Up to a buffer of what was taken may wait to be written.
    std::int64_t Take(std::int64_t Count);
    // Writes what was taken and not yet written; a move ends with it.
    void WriteGathered();
    // A whole move: Begin, Take of Length and WriteGathered. Returns how many bytes came.
    std::int64_t Move(THandleStream& In, THandleStream* Out, std::int64_t Length,
                      std::uint8_t* CheckSum);
    // Hashing of what Move moves, one digest per file, until StopHashing.
    void StartHashing();
    void StopHashing();
    bool Hashing() const { return FHash != nullptr; }
    // Adds bytes of the hashed file that do not pass through a move, between moves.
    void Hash(const void* Data, std::size_t Count);
    // The SHA-256 of everything hashed since the last digest, in lower-case hex.
    std::string Digest();
    // The buffer, for work of its own between moves.
    unsigned char* Buffer() { return FBuffer.Data(); }

  private:
    TPageBuffer FBuffer;
    std::unique_ptr<THashPipeline> FHash;
    THandleStream* FIn = nullptr;
    THandleStream* FOut = nullptr;
    std::uint8_t* FCheckSum = nullptr;
    // The buffer being filled, and how much of it holds taken bytes not yet written.
    unsigned char* FData = nullptr;
    std::size_t FFilled = 0;
};

}  // namespace quarzel
