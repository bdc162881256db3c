#pragma once

#include <cerrno>

namespace quarzel {

// Makes a call that returns 0 or -1 with errno again while a signal interrupts it, for calls
// that have done nothing when interrupted; gives 0 or the call's errno.
template <class TCall>
int Retried(const TCall& Call) {
    int result = 0;
    do {
        result = Call();
    } while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : errno;
}

}  // namespace quarzel
