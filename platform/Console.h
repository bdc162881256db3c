#pragma once

#include <string_view>

namespace quarzel {

// Writes all of Text to the handle, going on after interrupting signals. A console that
// refuses output has nobody left to tell, so other errors end the write silently.
void WriteText(int Handle, std::string_view Text);

}  // namespace quarzel
