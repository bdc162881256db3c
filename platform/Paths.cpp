/*
 * Small string helpers for '/'-separated paths; none of them touch the file system.
 */
#include "Paths.h"

namespace quarzel {

std::string ExtractFileName(const std::string& Path) {
    const auto slash = Path.rfind('/');
    return slash == std::string::npos ? Path : Path.substr(slash + 1);
}

std::string ExtractFileDir(const std::string& Path) {
    const auto slash = Path.rfind('/');
    if (slash == std::string::npos) {
        return {};
    }
    return slash == 0 ? std::string("/") : Path.substr(0, slash);
}

std::string JoinPath(const std::string& Dir, const std::string& Name) {
    // An empty Dir also gives "/name".
    return Dir == "/" ? "/" + Name : Dir + "/" + Name;
}

std::string StripTrailingSlash(const std::string& Path) {
    if (Path.size() > 1 && Path.back() == '/') {
        return Path.substr(0, Path.size() - 1);
    }
    return Path;
}

// A prefix alone is not enough: "/mnt/usb2/x" starts with "/mnt/usb", but the next character is
// '2', so it is not within. The root folder holds every path.
bool IsWithin(const std::string& Path, const std::string& Folder) {
    if (Folder == "/") {
        return true;
    }
    return Path.compare(0, Folder.size(), Folder) == 0 &&
           (Path.size() == Folder.size() || Path[Folder.size()] == '/');
}

}  // namespace quarzel
