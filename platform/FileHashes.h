#pragma once

#include <string>
#include <vector>

namespace quarzel {

// The SHA-256 of each file as its medium holds it (TMediumFile), in lower-case hex, the files
// shared out among threads, one for each core up to four. Raises the stream layer's errors.
std::vector<std::string> HashFiles(const std::vector<std::string>& Paths);

}  // namespace quarzel
