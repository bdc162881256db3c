#pragma once

#include <span>

#include "platform/SplitLanguage.h"

namespace quarzel {

// The lines of the help memos: for the split mode and for the restore mode.
std::span<const char* const> SplitHelp(TSplitLanguage Language);
std::span<const char* const> UnsplitHelp(TSplitLanguage Language);

}  // namespace quarzel
