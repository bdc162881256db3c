#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quarzel {

// fmCreate: creates the file or cuts an existing one to length 0; fmCreateNew: creates a file
// that must not exist yet.
enum TFileMode : unsigned {
    fmOpenRead = 0x0000,
    fmOpenWrite = 0x0001,
    fmCreate = 0xFF00,
    fmCreateNew = 0xFF04,
    // fmOpenRead without the lock, for a second reader of a file inside this run.
    fmShareDenyNone = 0x0040,
};

// Which file a name leads to, so that two names of one file are known as one.
struct TFileIdentity {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    bool operator==(const TFileIdentity&) const = default;
};

// An open regular file held without sharing: other openers that also lock (a second stream on
// the same file, another Quarzel process) are refused while this one lives. No open waits:
// a name that leads to no regular file (a directory, pipe, device or socket, a file under /proc
// or /sys, or any other whose size says 0 but that yields data) is refused before anything is read
// or written, and so is a file to be written that is one of Spare (a file that the run reads). An
// existing file is cut by fmCreate only once all of that has passed.
class TFileStream {
  public:
    // Raises EFOpenError (EFCreateError for the create modes) naming the file and the system's
    // reason, ENotRegularFile or ESameFileError.
    TFileStream(std::string FileName, TFileMode Mode, const std::vector<TFileIdentity>& Spare = {});
    ~TFileStream();
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    // Reads until Count bytes have come or the file ends; returns how many came.
    // Raises EReadError on a system error.
    std::size_t Read(void* Buffer, std::size_t Count);
    // The same from Offset, leaving the position where it is.
    std::size_t ReadAt(std::int64_t Offset, void* Buffer, std::size_t Count);
    // Writes all Count bytes or raises EWriteError (a write that moves nothing counts as a
    // full medium).
    void Write(const void* Buffer, std::size_t Count);
    // Forces the written data to the medium; raises EWriteError.
    void Flush();
    // Closes and reports a failed close as EReadError or EWriteError by the mode.
    void Close();

    std::int64_t Size() const;
    std::int64_t Position() const { return FPosition; }
    const std::string& FileName() const { return FFileName; }
    bool IsOpen() const { return FHandle >= 0; }
    TFileIdentity Identity() const { return FIdentity; }
    int Handle() const { return FHandle; }

  private:
    void Open(const std::vector<TFileIdentity>& Spare);
    int OpenFlags() const;
    bool Reading() const { return (FMode & ~fmShareDenyNone) == fmOpenRead; }
    bool Creating() const { return FMode == fmCreate || FMode == fmCreateNew; }
    void RefuseSpecialName() const;
    void CheckOpenFile(const std::vector<TFileIdentity>& Spare);
    bool OnKernelFileSystem() const;
    void ProbeEmptyFile();
    void MakeReady();
    [[noreturn]] void RaiseOpenError(int ErrorCode) const;
    // From the position where Offset is negative.
    std::size_t ReadFrom(std::int64_t Offset, void* Buffer, std::size_t Count);
    [[noreturn]] void RaiseError(int ErrorCode) const;

    std::string FFileName;
    TFileMode FMode;
    int FHandle = -1;
    std::int64_t FPosition = 0;
    TFileIdentity FIdentity;
};

}  // namespace quarzel
