/*
 * Hashes a list of files in parallel. ShareOut hands each index a buffer of ChunkSize bytes, and
 * each call writes only its own slot, so the hashes keep the order of Paths.
 */
#include "FileHashes.h"

#include "ShareOut.h"
#include "TMediumFile.h"

namespace quarzel {

namespace {

// 1 MiB: both the per-thread buffer size and the read size of each hash pass.
constexpr std::size_t ChunkSize = std::size_t{1} << 20;

std::string HashFile(const std::string& Path, unsigned char* Buffer) {
    TMediumFile file(Path);
    std::string hash = file.Hash(Buffer, ChunkSize);
    file.Close();
    return hash;
}

}  // namespace

std::vector<std::string> HashFiles(const std::vector<std::string>& Paths) {
    std::vector<std::string> hashes(Paths.size());
    ShareOut(Paths.size(), ChunkSize, [&](std::size_t Index, unsigned char* Buffer) {
        hashes[Index] = HashFile(Paths[Index], Buffer);
    });
    return hashes;
}

}  // namespace quarzel
