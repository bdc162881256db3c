/*
 * Spreads indexed work over a few threads that each claim the next index from one atomic counter,
 * each thread with its own buffer. The failure with the lowest index is kept under a lock and
 * rethrown after all threads have joined.
 */
#include "ShareOut.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "TPageBuffer.h"

namespace quarzel {

namespace {

constexpr unsigned MostThreads = 4;

}  // namespace

void ShareOut(std::size_t Count, std::size_t BufferSize,
              const std::function<void(std::size_t Index, unsigned char* Buffer)>& Work) {
    // Eight cores and Count 3 give min(4, 3) = 3 threads. An unknown core count of 0 is clamped to
    // 1, and Count 0 gives no threads.
    const auto threads = static_cast<unsigned>(std::min<std::size_t>(
        std::clamp<unsigned>(std::thread::hardware_concurrency(), 1, MostThreads), Count));
    // Taken before any thread starts, so that a lack of memory is raised here.
    std::vector<TPageBuffer> buffers;
    for (unsigned i = 0; i < threads; ++i) {
        buffers.emplace_back(BufferSize);
    }
    std::atomic<std::size_t> next = 0;
    std::mutex failureLock;
    std::size_t failedAt = Count;
    std::exception_ptr failure;
    auto work = [&](unsigned char* Buffer) {
        for (std::size_t i = next++; i < Count; i = next++) {
            try {
                Work(i, Buffer);
            } catch (...) {
                const std::lock_guard lock(failureLock);
                // Every lower index was taken before this one and still ends.
                if (i < failedAt) {
                    failedAt = i;
                    failure = std::current_exception();
                }
                // Makes every later claim at least Count, so no new index starts.
                next = Count;
            }
        }
    };
    {
        std::vector<std::jthread> helpers;
        for (unsigned i = 1; i < threads; ++i) {
            helpers.emplace_back(work, buffers[i].Data());
        }
        if (threads > 0) {
            work(buffers[0].Data());
        }
    }
    // Reached only after the helpers' destructors have joined them.
    if (failure) {
        std::rethrow_exception(failure);
    }
}

}  // namespace quarzel
