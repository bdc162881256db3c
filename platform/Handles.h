#pragma once

#include <string_view>

namespace quarzel {

// Writes all of Text to the open handle, going on after short writes and interrupting
// signals; false with errno set when the system refuses (a write that moves nothing counts
// as a full medium).
bool WriteAll(int Handle, std::string_view Text);
// The same for a console: one that refuses output has nobody left to tell, so its errors
// end the write silently.
void WriteText(int Handle, std::string_view Text);

}  // namespace quarzel
