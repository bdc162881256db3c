/*
 * Runs long work on a worker thread while the caller keeps pulsing, and passes the work's
 * exception back through a future.
 */
#include "platform/PulsedWait.h"

#include <future>
#include <thread>

namespace quarzel {

void RunPulsed(const std::function<void()>& Work, const std::function<void()>& Pulse) {
    if (!Pulse) {
        Work();
        return;
    }
    std::packaged_task<void()> task(Work);
    std::future<void> done = task.get_future();
    std::jthread worker(std::move(task));
    while (done.wait_for(PulseInterval) != std::future_status::ready) {
        Pulse();
    }
    // get rethrows what Work threw.
    done.get();
}

}  // namespace quarzel
