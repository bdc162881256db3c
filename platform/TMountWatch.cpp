#include "platform/TMountWatch.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace quarzel {

namespace {

// The kernel reports a change once per read of the whole table.
void ReadThrough(int Handle) {
    if (::lseek(Handle, 0, SEEK_SET) < 0) {
        return;
    }
    std::array<char, 4096> buffer{};
    ssize_t got = 0;
    do {
        got = ::read(Handle, buffer.data(), buffer.size());
    } while (got > 0 || (got < 0 && errno == EINTR));
}

}  // namespace

TMountWatch::TMountWatch() : FHandle(::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC)) {
    if (FHandle >= 0) {
        ReadThrough(FHandle);
    }
}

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
    if (ready <= 0 || (watched.revents & (POLLPRI | POLLERR)) == 0) {
        return false;
    }
    ReadThrough(FHandle);
    return true;
}

}  // namespace quarzel
