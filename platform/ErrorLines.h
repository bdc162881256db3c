#pragma once

#include <string>
#include <string_view>

namespace quarzel {

// Text with "Program:" in front of each of its lines, as the shell's tools report; a last line
// without its line feed gets one.
std::string ErrorLinesOf(std::string_view Program, std::string_view Text);

}  // namespace quarzel
