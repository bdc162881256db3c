#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quarzel {

enum TFileMode : unsigned { fmOpenRead = 0x0000, fmOpenWrite = 0x0001 };

// An open file held without sharing: other openers that also lock (a second stream on the
// same file, another Quarzel process) are refused while this one lives. Never creates a file.
class TFileStream {
  public:
    // Raises EFOpenError naming the file and the system's reason.
    TFileStream(std::string FileName, TFileMode Mode);
    ~TFileStream();
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    // Reads until Count bytes have come or the file ends; returns how many came.
    // Raises EReadError on a system error.
    std::size_t Read(void* Buffer, std::size_t Count);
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

  private:
    [[noreturn]] void RaiseError(int ErrorCode) const;

    std::string FFileName;
    TFileMode FMode;
    int FHandle = -1;
    std::int64_t FPosition = 0;
};

}  // namespace quarzel
