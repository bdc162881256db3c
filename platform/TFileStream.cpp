#include "TFileStream.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "FileLock.h"
#include "FileSystem.h"
#include "StreamErrors.h"

namespace quarzel {

namespace {

// Another link can be put in the place of one removed; then the run gives up.
constexpr int LinkAttempts = 3;

}  // namespace

TFileStream::TFileStream(std::string FileName, TFileMode Mode,
                         const std::vector<TFileIdentity>& Spare)
    : THandleStream(-1, std::move(FileName), Mode) {
    RefuseSpecialName();
    FHandle = OpenByName(Spare);
    FOwnsHandle = true;
    if (FHandle < 0) {
        // A pipe without a reader or a device without its driver, put there since the look.
        if (errno == ENXIO) {
            throw ENotRegularFile(FFileName);
        }
        RaiseOpenError(errno);
    }
    try {
        CheckOpenFile(Spare);
        MakeReady();
    } catch (...) {
        ::close(FHandle);
        FHandle = -1;
        throw;
    }
}

TFileStream::TFileStream(int Handle, std::string FileName, TFileMode Mode)
    : THandleStream(Handle, std::move(FileName), Mode) {
    FOwnsHandle = true;
    try {
        CheckOpenFile({});
        MakeReady();
    } catch (...) {
        ::close(FHandle);
        FHandle = -1;
        throw;
    }
}

TFileStream::~TFileStream() {
    if (FHandle >= 0) {
        // Reached only on a way out that already reports an error or a stop.
        ::close(FHandle);
    }
}

int TFileStream::OpenByName(const std::vector<TFileIdentity>& Spare) const {
    for (int attempt = 1;; ++attempt) {
        const int handle = ::open(FFileName.c_str(), OpenFlags(), 0666);
        if (handle >= 0 || errno != ELOOP || FMode != fmCreate || attempt == LinkAttempts) {
            return handle;
        }
        RemoveLink(Spare);
    }
}

// A symbolic link where a file is to be created goes itself, so that the file it leads to,
// perhaps another user's, is never written. One that leads to a file of this run is refused
// as that file would be.
void TFileStream::RemoveLink(const std::vector<TFileIdentity>& Spare) const {
    if (const auto target = FindEntry(FFileName);
        target && std::ranges::find(Spare, target->Identity) != Spare.end()) {
        throw ESameFileError(FFileName);
    }
    if (::unlink(FFileName.c_str()) != 0 && errno != ENOENT) {
        RaiseOpenError(errno);
    }
}

int TFileStream::OpenFlags() const {
    // Non-blocking, so that a pipe or a device put in place after the look cannot hold the
    // open; a regular file behaves the same either way. A file is never written through a
    // symbolic link.
    const int always = O_CLOEXEC | O_NONBLOCK;
    switch (FMode) {
        case fmOpenRead:
        case fmShareDenyNone:
            return always | O_RDONLY;
        case fmOpenWrite:
            return always | O_WRONLY | O_NOFOLLOW;
        case fmCreate:
            return always | O_WRONLY | O_CREAT | O_NOFOLLOW;
        case fmCreateNew:
            return always | O_WRONLY | O_CREAT | O_EXCL;
    }
    return always | O_RDONLY;
}

// Some devices act on being opened (a tape rewinds), so they are refused by a look first. A
// file to be written is looked at itself: a symbolic link there is no special file.
void TFileStream::RefuseSpecialName() const {
    if (FMode == fmCreateNew) {
        return;
    }
    struct stat info {};
    const int looked =
        Reading() ? ::stat(FFileName.c_str(), &info) : ::lstat(FFileName.c_str(), &info);
    if (looked != 0 || S_ISLNK(info.st_mode)) {
        return;  // the open tells what is wrong
    }
    if (S_ISDIR(info.st_mode)) {
        RaiseOpenError(EISDIR);
    }
    if (!S_ISREG(info.st_mode)) {
        throw ENotRegularFile(FFileName);
    }
}

void TFileStream::CheckOpenFile(const std::vector<TFileIdentity>& Spare) {
    struct stat info {};
    if (::fstat(FHandle, &info) != 0) {
        RaiseOpenError(errno);
    }
    if (S_ISDIR(info.st_mode)) {
        RaiseOpenError(EISDIR);
    }
    if (!S_ISREG(info.st_mode) || OnKernelFileSystem()) {
        throw ENotRegularFile(FFileName);
    }
    FIdentity = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
    // Before the lock, which the run's own hold on that file would refuse as another's.
    if (std::ranges::find(Spare, FIdentity) != Spare.end()) {
        throw ESameFileError(FFileName);
    }
    if ((FMode & fmShareDenyNone) == 0) {
        if (const int refused = Reading() ? LockForReading(FHandle) : LockForWriting(FHandle)) {
            RaiseOpenError(refused);
        }
    }
    if (Reading() && info.st_size == 0) {
        ProbeEmptyFile();
    }
}

// The files under /proc and /sys say they are regular, but they are the kernel's: what is
// read from them is no file's content, and what is written to them changes the system.
bool TFileStream::OnKernelFileSystem() const {
    struct statfs info {};
    if (::fstatfs(FHandle, &info) != 0) {
        RaiseOpenError(errno);
    }
    return info.f_type == PROC_SUPER_MAGIC || info.f_type == SYSFS_MAGIC;
}

// Any other file whose size says 0 but that yields data (debugfs, some FUSE file systems)
// would be taken for an empty one; one that has nothing yet (EAGAIN) is no plain file either.
void TFileStream::ProbeEmptyFile() {
    unsigned char byte = 0;
    ssize_t got = 0;
    do {
        got = ::read(FHandle, &byte, 1);
    } while (got < 0 && errno == EINTR);
    if (got > 0 || (got < 0 && errno == EAGAIN)) {
        throw ENotRegularFile(FFileName);
    }
    if (got < 0) {
        RaiseOpenError(errno);
    }
}

void TFileStream::MakeReady() {
    if (FMode == fmCreate && ::ftruncate(FHandle, 0) != 0) {
        RaiseOpenError(errno);
    }
    const int flags = ::fcntl(FHandle, F_GETFL);
    if (flags < 0 || ::fcntl(FHandle, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        RaiseOpenError(errno);
    }
    if (Reading()) {
        // Only advice: a refusal changes nothing about correctness.
        (void)::posix_fadvise(FHandle, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
}

void TFileStream::RaiseOpenError(int ErrorCode) const {
    if (Creating()) {
        throw EFCreateError(FFileName, ErrorCode);
    }
    throw EFOpenError(FFileName, ErrorCode);
}

}  // namespace quarzel
