#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/THandleStream.h"

namespace quarzel {

enum TDriveType : int {
    DRIVE_UNKNOWN = 0,
    DRIVE_NO_ROOT_DIR = 1,
    DRIVE_REMOVABLE = 2,
    DRIVE_FIXED = 3,
    DRIVE_REMOTE = 4,
    DRIVE_CDROM = 5,
    DRIVE_RAMDISK = 6,
};

struct TDirEntry {
    bool IsDirectory = false;
    std::int64_t Size = 0;
    TFileIdentity Identity;
};

// The directory entry of Path, looked up without opening the file (symbolic links followed).
std::optional<TDirEntry> FindEntry(const std::string& Path);
// Path names something, whatever it is or leads to: a symbolic link that leads nowhere too.
bool NameExists(const std::string& Path);
// Path is a symbolic link, wherever it leads.
bool IsSymbolicLink(const std::string& Path);
// Why Path cannot be found, following links: the system's error number; 0 where it can.
int LookupError(const std::string& Path);
// An entry exists and is not a directory.
bool FileExists(const std::string& Path);
// An entry exists and is a directory.
bool DirectoryExists(const std::string& Path);
// Makes the entries of Dir ("" is the current directory) last through a power cut, a rename
// among them; raises EWriteError naming it.
void SyncDirectory(const std::string& Dir);
// The whole content of a file as its medium holds it (TMediumFile); raises EFOpenError or
// EReadError.
std::string ReadFileText(const std::string& Path);
// Writes Text to a file beside Path, through to the disk, and renames it over Path, so that
// Path never holds half of it; keeps the mode of a file it replaces. Raises EWriteError naming
// Path; the file beside it is gone then.
void ReplaceFile(const std::string& Path, const std::string& Text);
// The longest name, in bytes, that the directory Dir ("" is the current one) holds; NAME_MAX
// where the system cannot tell.
std::size_t NameLimit(const std::string& Dir);
// Raises EFCreateError naming Path, for the system's ENAMETOOLONG, where its directory cannot
// hold its name, so that a set is refused before any of its files is written.
void CheckNameFits(const std::string& Path);
// Removes Path where it exists; raises EWriteError naming it when that fails.
void RemoveFileIfExists(const std::string& Path);
// The nearest part of Path, itself included, that exists; "" when none does.
std::string ExistingAncestor(const std::string& Path);
// Path with every link, "." and ".." resolved; none where it does not exist.
std::optional<std::string> RealPath(const std::string& Path);
// The type of the file system that holds Path, from the mount table.
TDriveType GetDriveType(const std::string& Path);
// Bytes free to the caller on the file system that holds Path; none where that cannot be
// judged.
std::optional<std::int64_t> DiskFreeSpace(const std::string& Path);

}  // namespace quarzel
