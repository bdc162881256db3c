/*
 * Defines the global application pointer, the default medium prompt and the lookup of the
 * executable's path.
 */
#include "TApplication.h"

#include <unistd.h>

#include <climits>

namespace quarzel {

TApplication* Application = nullptr;

int TApplication::AskForMedium(TMediumPrompt& Prompt) {
    Prompt.Choice = 0;
    return MessageBox(Prompt.Text, Prompt.Caption, MB_OKCANCEL);
}

std::string TApplication::ExeName() const {
    char path[PATH_MAX];
    // readlink adds no terminator, so the length builds the string; a failure gives "".
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

}  // namespace quarzel
