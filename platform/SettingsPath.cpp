/*
 * Chooses the settings file, preferring a readable copy beside the executable over one in the
 * user's configuration folder, and creates the folders above it.
 */
#include "SettingsPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "FileSystem.h"
#include "HomeDir.h"
#include "Paths.h"
#include "StreamErrors.h"

namespace quarzel {

namespace {

const char* const SettingsName = "Quarzel.ini";

std::string ConfigHome() {
    // Relative values are to be ignored, as if the variable were not set.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') {
        return config;
    }
    return JoinPath(HomeDir(), ".config");
}

// 0 when Dir is there or could be made, else the errno.
int MakeDir(const std::string& Dir) {
    if (Dir.empty() || DirectoryExists(Dir)) {
        return 0;
    }
    // Parents are made first; the recursion ends at an empty or existing folder, for example "/"
    // for an absolute path.
    if (const int error = MakeDir(ExtractFileDir(Dir)); error != 0) {
        return error;
    }
    // EEXIST from a race counts as success only when a directory is there; a file in that place
    // gives ENOTDIR.
    if (::mkdir(Dir.c_str(), 0700) == 0 || (errno == EEXIST && DirectoryExists(Dir))) {
        return 0;
    }
    return errno == EEXIST ? ENOTDIR : errno;
}

}  // namespace

std::string SettingsFileName(const std::string& ExeName) {
    const std::string portable = JoinPath(ExtractFileDir(ExeName), SettingsName);
    // The empty check keeps an empty name from testing "/Quarzel.ini", which JoinPath makes from
    // an empty folder.
    if (!ExeName.empty() && FileExists(portable) && ::access(portable.c_str(), R_OK) == 0) {
        return portable;
    }
    return JoinPath(JoinPath(StripTrailingSlash(ConfigHome()), "quarzel"), SettingsName);
}

void CreateSettingsDir(const std::string& FileName) {
    if (const int error = MakeDir(ExtractFileDir(FileName)); error != 0) {
        throw EWriteError(FileName, error);
    }
}

}  // namespace quarzel
