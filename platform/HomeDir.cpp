/*
 * Finds the home folder from $HOME or the password database, and expands a leading tilde with it.
 * An empty $HOME counts as unset.
 */
#include "HomeDir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "Paths.h"

namespace quarzel {

namespace {

std::string PasswordHome() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 where the system sets no size; 16384 bytes are used then.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A failed lookup, no entry for the uid, or an entry without a folder all give "".
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_dir == nullptr) {
        return {};
    }
    return found->pw_dir;
}

}  // namespace

std::string HomeDir() {
    const char* home = std::getenv("HOME");
    return home != nullptr && *home != '\0' ? std::string(home) : PasswordHome();
}

std::string ExpandHome(const std::string& Path) {
    if (Path != "~" && !Path.starts_with("~/")) {
        return Path;
    }
    const std::string home = HomeDir();
    if (home.empty()) {
        return Path;
    }
    // "~/docs" with home "/home/u/" becomes JoinPath("/home/u", "docs"); a lone "~" gives the home
    // folder as it stands.
    return Path == "~" ? home : JoinPath(StripTrailingSlash(home), Path.substr(2));
}

}  // namespace quarzel
