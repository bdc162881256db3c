#include "ErrorLines.h"

#include <unistd.h>

#include "platform/Handles.h"
#include "platform/StreamErrors.h"

namespace quarzel::cli {

namespace {

constexpr std::string_view Prefix = "quarzel-cli:";

}  // namespace

std::string ErrorLines(std::string_view Text) {
    std::string lines;
    while (!Text.empty()) {
        const std::size_t end = Text.find('\n');
        const std::string_view line = Text.substr(0, end);
        // No blank at the end of an empty line.
        lines.append(Prefix).append(line.empty() ? "" : " ").append(line).append("\n");
        Text.remove_prefix(end == std::string_view::npos ? Text.size() : end + 1);
    }
    return lines;
}

void ReportError(std::string_view Text) {
    WriteText(STDERR_FILENO, ErrorLines(Text));
}

std::string WithReason(std::string Message, int ErrorCode) {
    return ErrorCode == 0 ? Message : Message + "\n" + SysErrorMessage(ErrorCode);
}

}  // namespace quarzel::cli
