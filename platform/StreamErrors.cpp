#include "StreamErrors.h"

#include <cstring>

namespace quarzel {

std::string SysErrorMessage(int ErrorCode) {
    char buffer[256];
    // GNU strerror_r may return a static string instead of filling the buffer.
    return strerror_r(ErrorCode, buffer, sizeof buffer);
}

EFOpenError::EFOpenError(const std::string& FileName, int ErrorCode)
    : EStreamError("Cannot open file \"" + FileName + "\". " + SysErrorMessage(ErrorCode), FileName,
                   ErrorCode) {}

EFCreateError::EFCreateError(const std::string& FileName, int ErrorCode)
    : EStreamError("Cannot create file \"" + FileName + "\". " + SysErrorMessage(ErrorCode),
                   FileName, ErrorCode) {}

EReadError::EReadError(const std::string& FileName, int ErrorCode)
    : EStreamError("Cannot read file \"" + FileName + "\". " + SysErrorMessage(ErrorCode), FileName,
                   ErrorCode) {}

EWriteError::EWriteError(const std::string& FileName, int ErrorCode)
    : EStreamError("Cannot write file \"" + FileName + "\". " + SysErrorMessage(ErrorCode),
                   FileName, ErrorCode) {}

}  // namespace quarzel
