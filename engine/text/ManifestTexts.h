#pragma once

#include <string>

#include "platform/SplitLanguage.h"

namespace quarzel {

// What is wrong with the checksum file at Path, Detail being one of the texts below.
std::string ManifestInvalidText(TSplitLanguage Language, const std::string& Path,
                                const std::string& Detail);
// The checksum file at Path cannot be read, for Reason.
std::string ManifestUnreadableText(TSplitLanguage Language, const std::string& Path,
                                   const std::string& Reason);
const char* ManifestTooLargeText(TSplitLanguage Language);
std::string ManifestLineFormatText(TSplitLanguage Language, int Line);
std::string ManifestNamedTwiceText(TSplitLanguage Language, int Line, const std::string& Name);
std::string ManifestForeignNameText(TSplitLanguage Language, int Line, const std::string& Name);
std::string ManifestNoLineText(TSplitLanguage Language, const std::string& Name);
// Repair needs the checksum file at Path, which is not there.
std::string ManifestMissingText(TSplitLanguage Language, const std::string& Path);

}  // namespace quarzel
