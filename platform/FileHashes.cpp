#include "FileHashes.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

#include "TFileStream.h"
#include "TPageBuffer.h"
#include "TSha256.h"

namespace quarzel {

namespace {

constexpr std::size_t ChunkSize = std::size_t{1} << 20;
constexpr unsigned MostThreads = 4;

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
    std::atomic<std::size_t> next = 0;
    std::exception_ptr failure;
    std::mutex failureLock;
    auto work = [&] {
        const TPageBuffer buffer(ChunkSize);
        for (std::size_t i = next++; i < Paths.size(); i = next++) {
            try {
                hashes[i] = HashFile(Paths[i], buffer.Data());
            } catch (...) {
                const std::lock_guard lock(failureLock);
                failure = failure ? failure : std::current_exception();
                next = Paths.size();
            }
        }
    };
    const unsigned threads =
        std::clamp<unsigned>(std::thread::hardware_concurrency(), 1, MostThreads);
    std::vector<std::jthread> helpers;
    for (unsigned i = 1; i < std::min<std::size_t>(threads, Paths.size()); ++i) {
        helpers.emplace_back(work);
    }
    work();
    helpers.clear();
    if (failure) {
        std::rethrow_exception(failure);
    }
    return hashes;
}

}  // namespace quarzel
