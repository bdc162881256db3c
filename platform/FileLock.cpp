/*
 * Wraps one replaceable lock call in non-blocking locks, with a reader's fallback from exclusive
 * to shared to none.
 */
#include "FileLock.h"

#include <sys/file.h>

#include <cerrno>

namespace quarzel {

namespace {

TLockCall LockCall = &::flock;

// 0 or the errno.
int Lock(int Handle, int Operation) {
    // LOCK_NB: a held lock is refused at once, never waited for.
    return LockCall(Handle, Operation | LOCK_NB) == 0 ? 0 : errno;
}

bool NoLocksHere(int Error) {
    return Error == ENOLCK || Error == EOPNOTSUPP;
}

}  // namespace

void SetLockCall(TLockCall Call) {
    LockCall = Call != nullptr ? Call : &::flock;
}

int LockForReading(int Handle) {
    const int exclusive = Lock(Handle, LOCK_EX);
    // EBADF is taken as a read-only handle refused an exclusive lock; it and a missing lock
    // facility both go on to the shared lock.
    if (exclusive != EBADF && !NoLocksHere(exclusive)) {
        return exclusive;
    }
    const int shared = Lock(Handle, LOCK_SH);
    return NoLocksHere(shared) ? 0 : shared;
}

int LockForWriting(int Handle) {
    return Lock(Handle, LOCK_EX);
}

}  // namespace quarzel
