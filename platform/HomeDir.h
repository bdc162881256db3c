#pragma once

#include <string>

namespace quarzel {

// The user's home folder: $HOME when it is set, else the user's entry in the password
// database; "" when neither names one.
std::string HomeDir();
// Path with a leading "~" or "~/" replaced by the home folder, as the shell does it; every
// other path (also "~name") unchanged.
std::string ExpandHome(const std::string& Path);

}  // namespace quarzel
