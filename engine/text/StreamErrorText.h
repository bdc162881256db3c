#pragma once

#include <string>

#include "platform/SplitLanguage.h"

namespace quarzel {

class EStreamError;

// What went wrong with which file, in the chosen language: the kind of failure and the
// file's path, and where the system gave one, its reason, one a line.
std::string StreamErrorText(TSplitLanguage Language, const EStreamError& Error);
// Only the reason, for a heading of the caller's own: that the file is no regular file, that
// another run holds it, or the system's text.
std::string StreamErrorReason(TSplitLanguage Language, const EStreamError& Error);

}  // namespace quarzel
