#include "FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "Handles.h"
#include "Paths.h"
#include "StreamErrors.h"
#include "TFileStream.h"
#include "TMountTable.h"

namespace quarzel {

namespace {

// Gives the new file the mode of the one it replaces, then writes it through to the disk.
int FillTemporary(int Fd, const std::string& Path, const std::string& Text) {
    struct stat existing {};
    if (::stat(Path.c_str(), &existing) == 0 && ::fchmod(Fd, existing.st_mode & 07777) != 0) {
        return errno;
    }
    if (!WriteAll(Fd, Text) || ::fdatasync(Fd) != 0) {
        return errno;
    }
    return 0;
}

}  // namespace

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

std::string ReadFileText(const std::string& Path) {
    TFileStream file(Path, fmOpenRead);
    std::string text(static_cast<std::size_t>(file.Size()), '\0');
    text.resize(file.Read(text.data(), text.size()));
    file.Close();
    return text;
}

void ReplaceFile(const std::string& Path, const std::string& Text) {
    // A process never writes twice at once, so its id makes the temporary name its own.
    const std::string temporary = Path + "." + std::to_string(::getpid()) + ".tmp";
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        throw EWriteError(Path, errno);
    }
    int error = FillTemporary(fd, Path, Text);
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && ::rename(temporary.c_str(), Path.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(temporary.c_str());
        throw EWriteError(Path, error);
    }
}

void RemoveFileIfExists(const std::string& Path) {
    if (::unlink(Path.c_str()) != 0 && errno != ENOENT) {
        throw EWriteError(Path, errno);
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
    // A file system without any blocks (ramfs, tmpfs without a size limit) cannot be judged.
    if (existing.empty() || ::statvfs(existing.c_str(), &info) != 0 || info.f_blocks == 0) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(info.f_bavail) * static_cast<std::int64_t>(info.f_frsize);
}

}  // namespace quarzel
