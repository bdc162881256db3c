#pragma once

#include <cstdint>
#include <string>

#include "platform/SplitLanguage.h"

namespace quarzel {

// Why a split refuses to begin, or to go on.
enum class TSplitRefusal {
    StreamTooLong,
    SourceDirMissing,
    SourceIsFolder,
    SourceMissing,
    SourceUnopenable,
    Unknown
};

// The text of Why, to which the path concerned is added where there is one.
const char* SplitRefusalText(TSplitLanguage Language, TSplitRefusal Why);
// A source that would make Parts parts, more than a set may have.
std::string TooManyPartsText(TSplitLanguage Language, std::int64_t Parts);

}  // namespace quarzel
