#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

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

// Reads or writes an open handle; one that it is given, such as standard input or output,
// stays open for its owner. The base of TFileStream.
class THandleStream {
  public:
    // FileName names the data in error messages.
    THandleStream(int Handle, std::string FileName, TFileMode Mode);
    virtual ~THandleStream() = default;
    THandleStream(const THandleStream&) = delete;
    THandleStream& operator=(const THandleStream&) = delete;

    // Reads until Count bytes have come or the data end; returns how many came.
    // Raises EReadError on a system error; from a pipe, socket or terminal, EStopRequested
    // where a stop was asked for (StopRequest.h).
    std::size_t Read(void* Buffer, std::size_t Count);
    // The same from Offset, leaving the position where it is; for a file.
    std::size_t ReadAt(std::int64_t Offset, void* Buffer, std::size_t Count);
    // Whether the data have ended, found by reading one byte ahead, which the next Read
    // delivers first; for data whose length nobody knows before they end (a pipe). Raises as
    // Read.
    bool AtEnd();
    // Writes all Count bytes or raises EWriteError (a write that moves nothing counts as a
    // full medium).
    void Write(const void* Buffer, std::size_t Count);
    // Writes all Count bytes at Offset, leaving the position where it is; for a file. Raises
    // EWriteError.
    void WriteAt(std::int64_t Offset, const void* Buffer, std::size_t Count);
    // Cuts the file to Size bytes and goes on writing there; raises EWriteError.
    void Truncate(std::int64_t Size);
    // Goes on reading or writing at Position of a file; raises as the mode's errors.
    void Seek(std::int64_t Position);
    // Forces the written data to the medium; raises EWriteError.
    void Flush();
    // Ends the use of the handle, closing it where the stream owns it; reports a failed
    // close as EReadError or EWriteError by the mode.
    virtual void Close();

    std::int64_t Size() const;
    std::int64_t Position() const { return FPosition; }
    const std::string& FileName() const { return FFileName; }
    bool IsOpen() const { return FHandle >= 0; }
    TFileIdentity Identity() const { return FIdentity; }
    int Handle() const { return FHandle; }

  protected:
    bool Reading() const { return (FMode & ~fmShareDenyNone) == fmOpenRead; }
    [[noreturn]] void RaiseError(int ErrorCode) const;

    std::string FFileName;
    TFileMode FMode;
    int FHandle = -1;
    bool FOwnsHandle = false;
    TFileIdentity FIdentity;

  private:
    std::size_t ReadHandle(unsigned char* Bytes, std::size_t Count);

    std::int64_t FPosition = 0;
    bool FEnded = false;
    // Data that come when someone sends them, which a read may wait for without end.
    bool FMayWait = false;
    bool FHasAhead = false;
    unsigned char FAhead = 0;
};

}  // namespace quarzel
