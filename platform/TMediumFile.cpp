#include "TMediumFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <utility>

#include "Retried.h"
#include "TSha256.h"

namespace quarzel {

TMediumFile::TMediumFile(std::string FileName, TFileMode Mode)
    : TFileStream(std::move(FileName), Mode) {
    // The cache keeps dirty pages: they go to the medium first, so that none is left to be
    // read from the cache. A file system without syncs (EINVAL), as a CD's, has none.
    if (const int error = Retried([this] { return ::fdatasync(FHandle); });
        error != 0 && error != EINVAL) {
        RaiseError(error);
    }
    if (const int error = ::posix_fadvise(FHandle, 0, 0, POSIX_FADV_DONTNEED)) {
        RaiseError(error);
    }
}

TMediumFile::~TMediumFile() {
    if (IsOpen()) {
        DropPages();
    }
}

std::string TMediumFile::Hash(unsigned char* Buffer, std::size_t BufferSize, const TTake& Take) {
    TSha256 hash;
    // As long as the file is now: one that grows while it is read does not hold the reader.
    std::int64_t left = Size() - Position();
    while (left > 0) {
        const std::size_t got =
            Read(Buffer, static_cast<std::size_t>(std::min<std::int64_t>(left, BufferSize)));
        if (got == 0) {
            break;
        }
        if (Take) {
            Take(Buffer, got);
        }
        hash.Update(Buffer, got);
        left -= static_cast<std::int64_t>(got);
    }
    return hash.Final();
}

void TMediumFile::Close() {
    if (IsOpen()) {
        DropPages();
    }
    TFileStream::Close();
}

void TMediumFile::DropPages() const {
    // Only advice: pages that stay cached change nothing that was read.
    (void)::posix_fadvise(FHandle, 0, 0, POSIX_FADV_DONTNEED);
}

}  // namespace quarzel
