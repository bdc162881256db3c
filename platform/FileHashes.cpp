#include "FileHashes.h"

#include "ShareOut.h"
#include "TFileStream.h"
#include "TSha256.h"

namespace quarzel {

namespace {

constexpr std::size_t ChunkSize = std::size_t{1} << 20;

std::string HashFile(const std::string& Path, unsigned char* Buffer) {
    TFileStream file(Path, fmOpenRead);
    TSha256 hash;
    for (std::size_t got = file.Read(Buffer, ChunkSize); got > 0;
         got = file.Read(Buffer, ChunkSize)) {
        hash.Update(Buffer, got);
    }
    file.Close();
    return hash.Final();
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
