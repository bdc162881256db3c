/*
 * Thin wrappers over stat, lstat, open, unlink, pathconf, statvfs and realpath. Lookups answer
 * with an optional, a bool or an errno. Writes throw stream errors that name the path. File
 * contents go through TMediumFile and TReplacementFile, syncing through SyncCalls, and drive types
 * through the mount table.
 */
#include "FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "Paths.h"
#include "StreamErrors.h"
#include "TMediumFile.h"
#include "TMountTable.h"
#include "TReplacementFile.h"
#include "TSyncCalls.h"

namespace quarzel {

std::optional<TDirEntry> FindEntry(const std::string& Path) {
    struct stat info {};
    // stat follows links, so a link that leads nowhere gives no entry.
    if (Path.empty() || ::stat(Path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return TDirEntry{
        S_ISDIR(info.st_mode),
        static_cast<std::int64_t>(info.st_size),
        {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)}};
}

bool NameExists(const std::string& Path) {
    struct stat info {};
    // lstat does not follow links, so a dangling link still counts.
    return !Path.empty() && ::lstat(Path.c_str(), &info) == 0;
}

bool IsSymbolicLink(const std::string& Path) {
    struct stat info {};
    return !Path.empty() && ::lstat(Path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

int LookupError(const std::string& Path) {
    struct stat info {};
    // An empty path reports 0, as an existing one does.
    return Path.empty() || ::stat(Path.c_str(), &info) == 0 ? 0 : errno;
}

bool FileExists(const std::string& Path) {
    const auto entry = FindEntry(Path);
    return entry && !entry->IsDirectory;
}

bool DirectoryExists(const std::string& Path) {
    const auto entry = FindEntry(Path);
    return entry && entry->IsDirectory;
}

void SyncDirectory(const std::string& Dir) {
    const std::string path = Dir.empty() ? "." : Dir;
    const int handle = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0) {
        throw EWriteError(path, errno);
    }
    // Sync answers 0 or an errno.
    int error = SyncCalls->Sync(handle);
    // EINVAL: a file system that keeps no directory to sync.
    if (error == EINVAL) {
        error = 0;
    }
    // A failed close counts only where the sync succeeded; EINTR on close is not treated as a
    // failure.
    if (::close(handle) != 0 && error == 0 && errno != EINTR) {
        error = errno;
    }
    if (error != 0) {
        throw EWriteError(path, error);
    }
}

std::string ReadFileText(const std::string& Path) {
    TMediumFile file(Path);
    std::string text(static_cast<std::size_t>(file.Size()), '\0');
    // Read's count trims the string, so a file that shrank since Size leaves no trailing zero
    // bytes.
    text.resize(file.Read(text.data(), text.size()));
    file.Close();
    return text;
}

void ReplaceFile(const std::string& Path, const std::string& Text) {
    try {
        TReplacementFile file(Path);
        file.Stream().Write(Text.data(), Text.size());
        file.Commit();
    } catch (const EStreamError& error) {
        // Opening, writing and committing all fail as EStreamError; the system's code is kept, and
        // Path is named.
        throw EWriteError(Path, error.ErrorCode());
    }
}

std::size_t NameLimit(const std::string& Dir) {
    const long limit = ::pathconf(Dir.empty() ? "." : Dir.c_str(), _PC_NAME_MAX);
    // pathconf gives -1 where there is no limit or it fails; that and 0 fall back to NAME_MAX.
    return limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
}

void CheckNameFits(const std::string& Path) {
    // Compares the byte length of the last component only: a 256-byte name in a directory that
    // holds 255 raises.
    if (ExtractFileName(Path).size() > NameLimit(ExtractFileDir(Path))) {
        throw EFCreateError(Path, ENAMETOOLONG);
    }
}

void RemoveFileIfExists(const std::string& Path) {
    // ENAMETOOLONG: a name that its directory cannot hold names no file there.
    if (::unlink(Path.c_str()) != 0 && errno != ENOENT && errno != ENAMETOOLONG) {
        throw EWriteError(Path, errno);
    }
}

std::string ExistingAncestor(const std::string& Path) {
    std::string candidate = Path;
    // Walks up one directory at a time. A name with no directory part has "" as its parent, so "."
    // is tried next. The walk stops where ExtractFileDir gives back the same name.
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

std::optional<std::string> RealPath(const std::string& Path) {
    // realpath with nullptr allocates the result, which is released with free.
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(Path.c_str(), nullptr),
                                                               &std::free);
    if (!resolved) {
        return std::nullopt;
    }
    return std::string(resolved.get());
}

TDriveType GetDriveType(const std::string& Path) {
    // Nothing of Path exists: no root. Otherwise the mount that holds it decides, and none found
    // gives unknown.
    if (ExistingAncestor(Path).empty()) {
        return DRIVE_NO_ROOT_DIR;
    }
    const TMountTable table = TMountTable::FromSystem();
    const TMountEntry* mount = table.Holding(Path);
    if (mount == nullptr) {
        return DRIVE_UNKNOWN;
    }
    return ClassifyMount(*mount, IsBlockDeviceRemovable);
}

std::optional<std::int64_t> DiskFreeSpace(const std::string& Path) {
    const std::string existing = ExistingAncestor(Path);
    struct statvfs info {};
    // A file system without any blocks (ramfs, tmpfs without a size limit) cannot be judged.
    if (existing.empty() || ::statvfs(existing.c_str(), &info) != 0 || info.f_blocks == 0) {
        return std::nullopt;
    }
    // f_bavail counts the blocks free to unprivileged users, in units of f_frsize. Both are
    // widened to 64 bits before multiplying.
    return static_cast<std::int64_t>(info.f_bavail) * static_cast<std::int64_t>(info.f_frsize);
}

}  // namespace quarzel
