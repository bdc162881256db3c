/*
 * Writes a whole string to a handle in a loop of write calls, retrying after signals.
 */
#include "Handles.h"

#include <unistd.h>

#include <cerrno>

namespace quarzel {

bool WriteAll(int Handle, std::string_view Text) {
    while (!Text.empty()) {
        const ssize_t put = ::write(Handle, Text.data(), Text.size());
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            if (put == 0) {
                // A write that moves nothing would loop forever. ENOSPC ends it and tells the
                // caller the medium is full.
                errno = ENOSPC;
            }
            return false;
        }
        Text.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

void WriteText(int Handle, std::string_view Text) {
    (void)WriteAll(Handle, Text);
}

}  // namespace quarzel
