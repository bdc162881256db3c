#pragma once

#include <cstdint>
#include <string>

namespace quarzel {

// The folder is there; the root always is.
bool ExDirectory(const std::string& Dir);
// The bytes missing on the medium of FileName for Required bytes; 0 where enough are free or
// the medium cannot tell.
std::int64_t ProofDiskSpace(const std::string& FileName, std::int64_t Required);

}  // namespace quarzel
