#include "FileSystem.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "Paths.h"
#include "StreamErrors.h"
#include "TMountTable.h"

namespace quarzel {

std::optional<TDirEntry> FindEntry(const std::string& Path) {
    struct stat info {};
    if (Path.empty() || ::stat(Path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return TDirEntry{S_ISDIR(info.st_mode), static_cast<std::int64_t>(info.st_size)};
}

bool FileExists(const std::string& Path) {
    const auto entry = FindEntry(Path);
    return entry && !entry->IsDirectory;
}

bool DirectoryExists(const std::string& Path) {
    const auto entry = FindEntry(Path);
    return entry && entry->IsDirectory;
}

void CreateEmptyFile(const std::string& Path) {
    std::FILE* file = std::fopen(Path.c_str(), "w");
    if (file == nullptr || std::fclose(file) != 0) {
        throw EFCreateError(Path, errno);
    }
}

std::string ExistingAncestor(const std::string& Path) {
    std::string candidate = Path;
    while (!candidate.empty()) {
        if (FindEntry(candidate)) {
            return candidate;
        }
        const std::string parent = ExtractFileDir(candidate);
        if (parent == candidate) {
            break;
        }
        // A relative name stands in the current directory.
        candidate = parent.empty() ? std::string(".") : parent;
    }
    return {};
}

TDriveType GetDriveType(const std::string& Path) {
    const std::string existing = ExistingAncestor(Path);
    if (existing.empty()) {
        return DRIVE_NO_ROOT_DIR;
    }
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(existing.c_str(), nullptr),
                                                         &std::free);
    if (!resolved) {
        return DRIVE_UNKNOWN;
    }
    const TMountTable table = TMountTable::FromSystem();
    const TMountEntry* mount = table.Find(resolved.get());
    if (mount == nullptr) {
        return DRIVE_UNKNOWN;
    }
    return ClassifyMount(*mount, IsBlockDeviceRemovable);
}

std::optional<std::int64_t> DiskFreeSpace(const std::string& Path) {
    const std::string existing = ExistingAncestor(Path);
    struct statvfs info {};
    if (existing.empty() || ::statvfs(existing.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(info.f_bavail) * static_cast<std::int64_t>(info.f_frsize);
}

}  // namespace quarzel
