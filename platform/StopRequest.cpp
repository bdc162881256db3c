/*
 * Keeps the first nonzero stop cause in a sig_atomic_t that a signal handler may write.
 */
#include "StopRequest.h"

#include <csignal>

namespace quarzel {

namespace {

volatile std::sig_atomic_t FirstCause = 0;

}  // namespace

void RequestStop(int Cause) noexcept {
    if (FirstCause == 0) {
        FirstCause = Cause;
    }
}

int StopCause() noexcept {
    return FirstCause;
}

}  // namespace quarzel
