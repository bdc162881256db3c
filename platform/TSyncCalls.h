#pragma once

#include <cstdint>

namespace quarzel {

// The system's calls that bring written data to the medium, each returning 0 or the errno
// value of its failure. Write-behind makes them through the installed object, so that a test
// can watch them.
class TSyncCalls {
  public:
    virtual ~TSyncCalls() = default;

    // Starts the write-out of a range of a file and returns without waiting for it.
    virtual int StartWriteOut(int Handle, std::int64_t Offset, std::int64_t Length);
    // Returns once a range of a file is written out, starting what is not yet under way.
    virtual int WaitForWriteOut(int Handle, std::int64_t Offset, std::int64_t Length);
    // The file's data and what is needed to read them back are on the medium.
    virtual int SyncData(int Handle);
    // All of a file or directory is on the medium, for a directory its entries.
    virtual int Sync(int Handle);
    // Everything written to the file system that holds the file or directory is on the medium.
    virtual int SyncFileSystem(int Handle);
};

// The installed calls: the system's own unless a test has put its object in place.
extern TSyncCalls* SyncCalls;

}  // namespace quarzel
