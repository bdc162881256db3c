/*
 * Reads each path's bytes at construction and keeps them at the same index as the path. Files
 * reports sizes from those kept bytes, and Lost rereads the disk and compares against them.
 */
#include "TSetCopy.h"

#include <sys/stat.h>

#include <filesystem>

namespace quarzel::test {

TSetCopy::TSetCopy(const std::vector<std::string>& Paths) : FPaths(Paths) {
    for (const std::string& path : Paths) {
        FBytes.push_back(ReadFile(path));
    }
}

std::vector<TSetFile> TSetCopy::Files() const {
    std::vector<TSetFile> files;
    for (std::size_t i = 0; i < FPaths.size(); ++i) {
        files.push_back({FPaths[i], static_cast<std::int64_t>(FBytes[i].size())});
    }
    return files;
}

std::vector<std::string> TSetCopy::Lost() const {
    std::vector<std::string> lost;
    for (std::size_t i = 0; i < FPaths.size(); ++i) {
        struct stat info {};
        // The short-circuit means ReadFile runs only on a regular file, so a link, folder or fifo
        // put in its place is never read through.
        if (::lstat(FPaths[i].c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
            ReadFile(FPaths[i]) != FBytes[i]) {
            lost.push_back(std::filesystem::path(FPaths[i]).filename());
        }
    }
    return lost;
}

}  // namespace quarzel::test
