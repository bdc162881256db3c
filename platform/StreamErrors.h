#pragma once

#include <exception>
#include <string>

#include "Exception.h"

namespace quarzel {

// Which failure of the stream layer an EStreamError is.
enum class TStreamFailure { Open, Create, Read, Write, NotRegularFile, SameFile };

// A failed system call on a named file. Carries the file and errno so that callers can
// phrase the message in their own language.
class EStreamError : public Exception {
  public:
    EStreamError(std::string Message, std::string FileName, int ErrorCode)
        : Exception(std::move(Message)), FFileName(std::move(FileName)), FErrorCode(ErrorCode) {}
    const std::string& FileName() const noexcept { return FFileName; }
    int ErrorCode() const noexcept { return FErrorCode; }
    virtual TStreamFailure Failure() const noexcept = 0;
    // The same error of the same class with Message in place of this one's.
    virtual std::exception_ptr WithMessage(std::string Message) const = 0;

  private:
    std::string FFileName;
    int FErrorCode;
};

// What every class of stream error has in common but its failure.
template <class TSelf, TStreamFailure Kind>
class TStreamErrorOf : public EStreamError {
  public:
    using EStreamError::EStreamError;
    TStreamFailure Failure() const noexcept override { return Kind; }
    std::exception_ptr WithMessage(std::string Message) const override {
        return std::make_exception_ptr(TSelf(std::move(Message), FileName(), ErrorCode()));
    }
};

class EFOpenError : public TStreamErrorOf<EFOpenError, TStreamFailure::Open> {
  public:
    using TStreamErrorOf::TStreamErrorOf;
    EFOpenError(const std::string& FileName, int ErrorCode);
};

class EFCreateError : public TStreamErrorOf<EFCreateError, TStreamFailure::Create> {
  public:
    using TStreamErrorOf::TStreamErrorOf;
    EFCreateError(const std::string& FileName, int ErrorCode);
};

class EReadError : public TStreamErrorOf<EReadError, TStreamFailure::Read> {
  public:
    using TStreamErrorOf::TStreamErrorOf;
    EReadError(const std::string& FileName, int ErrorCode);
};

class EWriteError : public TStreamErrorOf<EWriteError, TStreamFailure::Write> {
  public:
    using TStreamErrorOf::TStreamErrorOf;
    EWriteError(const std::string& FileName, int ErrorCode);
};

// A name that leads to no regular file: a pipe, device or socket, or a file whose size says 0
// but that yields data.
class ENotRegularFile : public TStreamErrorOf<ENotRegularFile, TStreamFailure::NotRegularFile> {
  public:
    using TStreamErrorOf::TStreamErrorOf;
    explicit ENotRegularFile(const std::string& FileName);
};

// A file to be written that is one the same run reads: writing it would destroy the data.
class ESameFileError : public TStreamErrorOf<ESameFileError, TStreamFailure::SameFile> {
  public:
    using TStreamErrorOf::TStreamErrorOf;
    explicit ESameFileError(const std::string& FileName);
};

// The system's text for an errno value.
std::string SysErrorMessage(int ErrorCode);

}  // namespace quarzel
