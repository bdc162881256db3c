#include "ErrorLines.h"

namespace quarzel {

std::string ErrorLinesOf(std::string_view Program, std::string_view Text) {
    std::string lines;
    while (!Text.empty()) {
        const std::size_t end = Text.find('\n');
        const std::string_view line = Text.substr(0, end);
        // No blank at the end of an empty line.
        lines.append(Program).append(line.empty() ? ":" : ": ").append(line).append("\n");
        Text.remove_prefix(end == std::string_view::npos ? Text.size() : end + 1);
    }
    return lines;
}

}  // namespace quarzel
