#include "platform/TMountWatch.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace quarzel {

// The kernel marks the table once for each change since the handle was opened or last
// polled: the poll that sees the mark takes it away.
TMountWatch::TMountWatch() : FHandle(::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC)) {}

TMountWatch::~TMountWatch() {
    if (FHandle >= 0) {
        ::close(FHandle);
    }
}

bool TMountWatch::Wait(int TimeoutMs) {
    if (FHandle < 0) {
        return false;
    }
    pollfd watched{FHandle, POLLPRI, 0};
    int ready = 0;
    do {
        ready = ::poll(&watched, 1, TimeoutMs);
    } while (ready < 0 && errno == EINTR);
    return ready > 0 && (watched.revents & (POLLPRI | POLLERR)) != 0;
}

}  // namespace quarzel
