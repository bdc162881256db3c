#include "TApplication.h"

#include <unistd.h>

#include <climits>

namespace quarzel {

TApplication* Application = nullptr;

std::string TApplication::ExeName() const {
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

}  // namespace quarzel
