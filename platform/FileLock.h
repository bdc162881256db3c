#pragma once

namespace quarzel {

// The call that locks an open file, flock(2) unless a test has put in another one (the
// refusals of a network share); nullptr puts flock back.
using TLockCall = int (*)(int Handle, int Operation);
void SetLockCall(TLockCall Call);

// Locks an open file against every other run that locks it: 0, or the errno of the refusal
// (EWOULDBLOCK when another run holds it). A reader asks for the exclusive lock, since it
// opens its files without sharing, and falls back to the shared lock where the file system
// grants no exclusive lock on a read-only handle (NFS maps flock to byte-range locks), and
// to none where it has no locks at all; a writer always locks exclusively, so it never meets
// a reader of either kind.
int LockForReading(int Handle);
int LockForWriting(int Handle);

}  // namespace quarzel
