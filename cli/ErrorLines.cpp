/*
 * Formats error text for standard error with the program's name in front of each line. It can add
 * the system's reason for an error code.
 */
#include "ErrorLines.h"

#include <unistd.h>

#include "platform/ErrorLines.h"
#include "platform/Handles.h"
#include "platform/StreamErrors.h"

namespace quarzel::cli {

std::string ErrorLines(std::string_view Text) {
    return ErrorLinesOf("quarzel-cli", Text);
}

void ReportError(std::string_view Text) {
    WriteText(STDERR_FILENO, ErrorLines(Text));
}

std::string WithReason(std::string Message, int ErrorCode) {
    return ErrorCode == 0 ? Message : Message + "\n" + SysErrorMessage(ErrorCode);
}

}  // namespace quarzel::cli
