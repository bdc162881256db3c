#pragma once

#include <string>
#include <string_view>

namespace quarzel::cli {

// Text with the program's name in front of each of its lines, as the shell's tools report;
// a last line without its line feed gets one.
std::string ErrorLines(std::string_view Text);
// Text on standard error as error lines.
void ReportError(std::string_view Text);
// A message with the system's reason for ErrorCode on a line of its own after it; without
// one for 0.
std::string WithReason(std::string Message, int ErrorCode);

}  // namespace quarzel::cli
