/*
 * Builds the English messages of the stream error classes from a verb, the file name and the errno
 * text.
 */
#include "StreamErrors.h"

#include <cstring>

namespace quarzel {

namespace {

// Describe("read", "a.txt", code) gives Cannot read file "a.txt". followed by the system text for
// code.
std::string Describe(const char* Verb, const std::string& FileName, int ErrorCode) {
    return std::string("Cannot ") + Verb + " file \"" + FileName + "\". " +
           SysErrorMessage(ErrorCode);
}

}  // namespace

std::string SysErrorMessage(int ErrorCode) {
    // buffer lives only in this call, so the text is copied into the returned string before the
    // call ends.
    char buffer[256];
    // GNU strerror_r may return a static string instead of filling the buffer.
    return strerror_r(ErrorCode, buffer, sizeof buffer);
}

EFOpenError::EFOpenError(const std::string& FileName, int ErrorCode)
    : TStreamErrorOf(Describe("open", FileName, ErrorCode), FileName, ErrorCode) {}

EFCreateError::EFCreateError(const std::string& FileName, int ErrorCode)
    : TStreamErrorOf(Describe("create", FileName, ErrorCode), FileName, ErrorCode) {}

EReadError::EReadError(const std::string& FileName, int ErrorCode)
    : TStreamErrorOf(Describe("read", FileName, ErrorCode), FileName, ErrorCode) {}

EWriteError::EWriteError(const std::string& FileName, int ErrorCode)
    : TStreamErrorOf(Describe("write", FileName, ErrorCode), FileName, ErrorCode) {}

// No errno stands behind this error or the next, so their code is 0.
ENotRegularFile::ENotRegularFile(const std::string& FileName)
    : TStreamErrorOf("Cannot open file \"" + FileName + "\". Not a regular file", FileName, 0) {}

ESameFileError::ESameFileError(const std::string& FileName)
    : TStreamErrorOf("Cannot write file \"" + FileName + "\". The same run reads it", FileName, 0) {
}

}  // namespace quarzel
