#pragma once

#include <string>
#include <vector>

#include "platform/SplitLanguage.h"

namespace quarzel {

// The window's command line after the program's name: [c] [FILE], or one of the options
// that print and end, which need no display.
class TWindowCommandLine {
  public:
    enum class TAction { Open, Version, Help, UnknownOption };

    explicit TWindowCommandLine(std::vector<std::string> Args) : FArgs(std::move(Args)) {}

    TAction Action() const;
    // The first argument is exactly "c": the settings file is read and written.
    bool SettingsSwitch() const;
    // The file to open: the argument after the switch, or the first one without it; "" for
    // none.
    std::string FileArgument() const;
    // Prints what Action asks for (version, help, or the unknown option on standard error) and
    // gives the exit status: 0, 1 where standard output cannot take it, 2 for an unknown
    // option.
    int Print(TSplitLanguage Language) const;

  private:
    std::vector<std::string> FArgs;
};

}  // namespace quarzel
