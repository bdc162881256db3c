#pragma once

#include <string>

namespace quarzel {

// Data part No of the set BaseName in Dir: "BaseName.000" to "BaseName.254".
std::string DataPartName(const std::string& Dir, const std::string& BaseName, int No);
// Recovery part Index: "BaseName.rec00" to "BaseName.rec98".
std::string RecoveryPartName(const std::string& Dir, const std::string& BaseName, int Index);
// The same without a directory.
std::string RecoveryPartFileName(const std::string& BaseName, int Index);

}  // namespace quarzel
