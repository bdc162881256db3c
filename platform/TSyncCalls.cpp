/*
 * Implements the default calls as thin wrappers over sync_file_range, fdatasync, fsync and syncfs,
 * each passed through Retried; SyncCalls points at a static instance until a test replaces the
 * pointer.
 */
#include "TSyncCalls.h"

#include <fcntl.h>
#include <unistd.h>

#include "Retried.h"

namespace quarzel {

namespace {

TSyncCalls SystemCalls;

}  // namespace

TSyncCalls* SyncCalls = &SystemCalls;

int TSyncCalls::StartWriteOut(int Handle, std::int64_t Offset, std::int64_t Length) {
    return Retried(
        [&] { return ::sync_file_range(Handle, Offset, Length, SYNC_FILE_RANGE_WRITE); });
}

int TSyncCalls::WaitForWriteOut(int Handle, std::int64_t Offset, std::int64_t Length) {
    // WAIT_BEFORE waits for write-out that is already under way, WRITE starts the rest and
    // WAIT_AFTER waits for all of it, so the whole range is written when the call returns.
    constexpr unsigned flags =
        SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
    return Retried([&] { return ::sync_file_range(Handle, Offset, Length, flags); });
}

int TSyncCalls::SyncData(int Handle) {
    return Retried([&] { return ::fdatasync(Handle); });
}

int TSyncCalls::Sync(int Handle) {
    return Retried([&] { return ::fsync(Handle); });
}

int TSyncCalls::SyncFileSystem(int Handle) {
    return Retried([&] { return ::syncfs(Handle); });
}

}  // namespace quarzel
