#include "ErrorLines.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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

std::string WithLookupReason(std::string Message) {
    const std::string path = Message.substr(Message.rfind('\n') + 1);
    struct stat entry {};
    if (!path.starts_with('/') || ::stat(path.c_str(), &entry) == 0) {
        return Message;
    }
    const int error = errno;
    return Message + "\n" + SysErrorMessage(error);
}

}  // namespace quarzel::cli
