#pragma once

#include <string>

#include "Exception.h"

namespace quarzel {

// A failed system call on a named file. Carries the file and errno so that callers can
// phrase the message in their own language.
class EStreamError : public Exception {
  public:
    EStreamError(std::string Message, std::string FileName, int ErrorCode)
        : Exception(std::move(Message)), FFileName(std::move(FileName)), FErrorCode(ErrorCode) {}
    const std::string& FileName() const noexcept { return FFileName; }
    int ErrorCode() const noexcept { return FErrorCode; }

  private:
    std::string FFileName;
    int FErrorCode;
};

class EFOpenError : public EStreamError {
  public:
    using EStreamError::EStreamError;
    EFOpenError(const std::string& FileName, int ErrorCode);
};

class EFCreateError : public EStreamError {
  public:
    using EStreamError::EStreamError;
    EFCreateError(const std::string& FileName, int ErrorCode);
};

class EReadError : public EStreamError {
  public:
    using EStreamError::EStreamError;
    EReadError(const std::string& FileName, int ErrorCode);
};

class EWriteError : public EStreamError {
  public:
    using EStreamError::EStreamError;
    EWriteError(const std::string& FileName, int ErrorCode);
};

// A name that leads to no regular file: a pipe, device or socket, or a file whose size says 0
// but that yields data.
class ENotRegularFile : public EStreamError {
  public:
    using EStreamError::EStreamError;
    explicit ENotRegularFile(const std::string& FileName);
};

// A file to be written that is one the same run reads: writing it would destroy the data.
class ESameFileError : public EStreamError {
  public:
    using EStreamError::EStreamError;
    explicit ESameFileError(const std::string& FileName);
};

// The system's text for an errno value.
std::string SysErrorMessage(int ErrorCode);

}  // namespace quarzel
