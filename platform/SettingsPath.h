#pragma once

#include <string>

namespace quarzel {

// The settings file Quarzel.ini: beside the program ExeName when a readable one is there (a
// portable copy), else in the user's configuration folder, $XDG_CONFIG_HOME/quarzel
// (~/.config/quarzel when that variable is not set to an absolute path).
std::string SettingsFileName(const std::string& ExeName);
// Creates the missing folders above the settings file FileName, open to the user alone;
// raises EWriteError naming the file when one cannot be made.
void CreateSettingsDir(const std::string& FileName);

}  // namespace quarzel
