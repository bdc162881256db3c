/*
 * Turns command-line paths into the full paths the engine needs, and turns a part's path into its
 * set's original.
 */
#include "cli/CliPaths.h"

#include <filesystem>

#include "engine/format/TPartSetFormat.h"

namespace quarzel::cli {

std::string Absolute(const std::string& Path) {
    // Empty and already absolute paths pass unchanged; others resolve against the current
    // directory.
    return Path.empty() || Path[0] == '/' ? Path : std::filesystem::absolute(Path).string();
}

std::string Original(const std::string& Path) {
    return TPartSetFormat::SetNamedBy(Absolute(Path));
}

}  // namespace quarzel::cli
