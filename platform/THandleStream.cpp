/*
 * Wraps a file descriptor in blocking reads and writes that retry when interrupted, keeping a
 * logical position and a one-byte lookahead. Read and AtEnd share ReadHandle, which remembers that
 * the data ended and, on pipes, sockets and character devices, checks for a stop request before
 * each read. ReadAt and WriteAt work at an offset and leave the position alone. Seek clears the
 * end and lookahead state. Failures become EReadError or EWriteError, chosen by the stream's mode.
 */
#include "THandleStream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "Handles.h"
#include "StopRequest.h"
#include "StreamErrors.h"
#include "TSyncCalls.h"

namespace quarzel {

THandleStream::THandleStream(int Handle, std::string FileName, TFileMode Mode)
    : FFileName(std::move(FileName)), FMode(Mode), FHandle(Handle) {
    // With a negative handle or a failed fstat, the identity stays zero and FMayWait stays false,
    // so reads never check for a stop.
    struct stat info {};
    if (Handle >= 0 && ::fstat(Handle, &info) == 0) {
        FIdentity = {static_cast<std::uint64_t>(info.st_dev),
                     static_cast<std::uint64_t>(info.st_ino)};
        FMayWait = S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) || S_ISCHR(info.st_mode);
    }
}

std::size_t THandleStream::Read(void* Buffer, std::size_t Count) {
    auto* bytes = static_cast<unsigned char*>(Buffer);
    std::size_t done = 0;
    // The byte that AtEnd fetched comes first: with Count 4, byte 0 is FAhead and at most 3 more
    // are read.
    if (FHasAhead && Count > 0) {
        bytes[done++] = FAhead;
        FHasAhead = false;
    }
    done += ReadHandle(bytes + done, Count - done);
    // The lookahead byte counts toward the position only here, when it is delivered, not when
    // AtEnd fetched it.
    FPosition += static_cast<std::int64_t>(done);
    return done;
}

std::size_t THandleStream::ReadAt(std::int64_t Offset, void* Buffer, std::size_t Count) {
    auto* bytes = static_cast<unsigned char*>(Buffer);
    std::size_t done = 0;
    while (done < Count) {
        const ssize_t got = ::pread(FHandle, bytes + done, Count - done,
                                    static_cast<off_t>(Offset + static_cast<std::int64_t>(done)));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            RaiseError(errno);
        }
        // End of file: the short count is returned rather than raised.
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return done;
}

bool THandleStream::AtEnd() {
    if (!FHasAhead) {
        // A byte that arrives is held back for the next Read, so AtEnd returns false without
        // losing data.
        FHasAhead = ReadHandle(&FAhead, 1) == 1;
    }
    return !FHasAhead;
}

std::size_t THandleStream::ReadHandle(unsigned char* Bytes, std::size_t Count) {
    std::size_t done = 0;
    // Once a pipe or terminal has ended, another read would wait for more.
    while (done < Count && !FEnded) {
        // The signal that asked for the stop interrupted the read, or came before it began.
        if (FMayWait && StopCause() != 0) {
            throw EStopRequested();
        }
        const ssize_t got = ::read(FHandle, Bytes + done, Count - done);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            RaiseError(errno);
        }
        // Once set, later reads return 0 without a system call until Seek clears it.
        FEnded = got == 0;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

void THandleStream::Write(const void* Buffer, std::size_t Count) {
    if (!WriteAll(FHandle, {static_cast<const char*>(Buffer), Count})) {
        RaiseError(errno);
    }
    // The position moves only after every byte was written.
    FPosition += static_cast<std::int64_t>(Count);
}

void THandleStream::WriteAt(std::int64_t Offset, const void* Buffer, std::size_t Count) {
    const auto* bytes = static_cast<const unsigned char*>(Buffer);
    std::size_t done = 0;
    while (done < Count) {
        const ssize_t put = ::pwrite(FHandle, bytes + done, Count - done,
                                     static_cast<off_t>(Offset + static_cast<std::int64_t>(done)));
        if (put < 0 && errno == EINTR) {
            continue;
        }
        // A write that moves nothing counts as a full medium, as in Write.
        if (put <= 0) {
            RaiseError(put < 0 ? errno : ENOSPC);
        }
        done += static_cast<std::size_t>(put);
    }
}

void THandleStream::Truncate(std::int64_t Size) {
    // ftruncate leaves the offset where it was, so lseek moves it to Size for the next write to
    // continue there.
    if (::ftruncate(FHandle, static_cast<off_t>(Size)) != 0 ||
        ::lseek(FHandle, static_cast<off_t>(Size), SEEK_SET) < 0) {
        RaiseError(errno);
    }
    FPosition = Size;
}

void THandleStream::Seek(std::int64_t Position) {
    if (::lseek(FHandle, static_cast<off_t>(Position), SEEK_SET) < 0) {
        RaiseError(errno);
    }
    FPosition = Position;
    // Otherwise a past end would block further reads and a stale lookahead byte would be delivered
    // at the new position.
    FEnded = false;
    FHasAhead = false;
}

void THandleStream::Flush() {
    const int error = SyncCalls->SyncData(FHandle);
    if (error != 0) {
        RaiseError(error);
    }
}

void THandleStream::Close() {
    // The handle is cleared before closing, so IsOpen is false even when close raises, and a
    // second Close closes nothing.
    const int handle = std::exchange(FHandle, -1);
    if (FOwnsHandle && ::close(handle) != 0 && errno != EINTR) {
        RaiseError(errno);
    }
}

std::int64_t THandleStream::Size() const {
    struct stat info {};
    if (::fstat(FHandle, &info) != 0) {
        throw EReadError(FFileName, errno);
    }
    return info.st_size;
}

void THandleStream::RaiseError(int ErrorCode) const {
    // Reading ignores fmShareDenyNone, so both read modes raise EReadError and every other mode
    // raises EWriteError.
    if (!Reading()) {
        throw EWriteError(FFileName, ErrorCode);
    }
    throw EReadError(FFileName, ErrorCode);
}

}  // namespace quarzel
