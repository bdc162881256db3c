#pragma once

#include <string>

namespace quarzel::test {

struct TShellRun {
    int Status = -1;
    std::string Output;  // standard output and standard error together
};

// Text as one word of a shell command.
std::string Quote(const std::string& Text);
// Runs Command with /bin/sh, as a reference tool of the system is run by a user.
TShellRun RunShell(const std::string& Command);

}  // namespace quarzel::test
