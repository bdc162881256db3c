#include "TFileStream.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "Handles.h"
#include "StreamErrors.h"

namespace quarzel {

TFileStream::TFileStream(std::string FileName, TFileMode Mode)
    : FFileName(std::move(FileName)), FMode(Mode) {
    const int flags = (Mode == fmOpenWrite ? O_WRONLY : O_RDONLY) | O_CLOEXEC;
    FHandle = ::open(FFileName.c_str(), flags);
    if (FHandle < 0) {
        throw EFOpenError(FFileName, errno);
    }
    struct stat info {};
    int error = 0;
    if (::fstat(FHandle, &info) != 0) {
        error = errno;
    } else if (S_ISDIR(info.st_mode)) {
        error = EISDIR;  // a directory is no file stream, also where the system would read it
    } else if (::flock(FHandle, LOCK_EX | LOCK_NB) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::close(FHandle);
        FHandle = -1;
        throw EFOpenError(FFileName, error);
    }
    if (Mode == fmOpenRead) {
        // Only advice: a refusal changes nothing about correctness.
        (void)::posix_fadvise(FHandle, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
}

TFileStream::~TFileStream() {
    if (FHandle >= 0) {
        // Reached only on a way out that already reports an error or a stop.
        ::close(FHandle);
    }
}

std::size_t TFileStream::Read(void* Buffer, std::size_t Count) {
    auto* bytes = static_cast<unsigned char*>(Buffer);
    std::size_t done = 0;
    while (done < Count) {
        const ssize_t got = ::read(FHandle, bytes + done, Count - done);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            RaiseError(errno);
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    FPosition += static_cast<std::int64_t>(done);
    return done;
}

void TFileStream::Write(const void* Buffer, std::size_t Count) {
    if (!WriteAll(FHandle, {static_cast<const char*>(Buffer), Count})) {
        RaiseError(errno);
    }
    FPosition += static_cast<std::int64_t>(Count);
}

void TFileStream::Flush() {
    if (::fdatasync(FHandle) != 0) {
        RaiseError(errno);
    }
}

void TFileStream::Close() {
    const int handle = FHandle;
    FHandle = -1;
    if (::close(handle) != 0 && errno != EINTR) {
        RaiseError(errno);
    }
}

std::int64_t TFileStream::Size() const {
    struct stat info {};
    if (::fstat(FHandle, &info) != 0) {
        throw EReadError(FFileName, errno);
    }
    return info.st_size;
}

void TFileStream::RaiseError(int ErrorCode) const {
    if (FMode == fmOpenWrite) {
        throw EWriteError(FFileName, ErrorCode);
    }
    throw EReadError(FFileName, ErrorCode);
}

}  // namespace quarzel
