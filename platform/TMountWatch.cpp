#include "platform/TMountWatch.h"

#include <fcntl.h>
#include <unistd.h>

namespace quarzel {

// The kernel marks the table once for each change since the handle was opened or last
// polled: the poll that sees the mark takes it away.
TMountWatch::TMountWatch() : FHandle(::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC)) {}

TMountWatch::~TMountWatch() {
    if (FHandle >= 0) {
        ::close(FHandle);
    }
}

}  // namespace quarzel
