#pragma once

#include <string>
#include <vector>

namespace quarzel::cli {

// The whole program: Args are its arguments without its own name; returns the exit status.
int RunCli(const std::vector<std::string>& Args);

}  // namespace quarzel::cli
