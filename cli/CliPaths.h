#pragma once

#include <string>

namespace quarzel::cli {

// The engine wants full paths: a bare name would have no directory.
std::string Absolute(const std::string& Path);
// ORIGINAL as the full path of the original; any part of a set stands for the set.
std::string Original(const std::string& Path);

}  // namespace quarzel::cli
