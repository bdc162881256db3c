/*
 * Writes a whole string to a descriptor with write(2), looping until every byte has gone out.
 */
#include "Console.h"

#include <unistd.h>

#include <cerrno>

namespace quarzel {

void WriteText(int Handle, std::string_view Text) {
    while (!Text.empty()) {
        const ssize_t put = ::write(Handle, Text.data(), Text.size());
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return;
        }
        // A short write leaves only the unwritten rest of Text for the next pass.
        Text.remove_prefix(static_cast<std::size_t>(put));
    }
}

}  // namespace quarzel
