#pragma once

#include <string>
#include <vector>

#include "platform/SplitLanguage.h"

namespace quarzel {

// The texts of a split that reads back what it wrote on a medium, the same in the window and
// the tool.

// The progress of reading back from Medium, its label.
std::string ReadingBackText(TSplitLanguage Language, const std::string& Medium);
// The file Name reads back from Medium other than it was written.
std::string SpoiledFileText(TSplitLanguage Language, const std::string& Medium,
                            const std::string& Name);
// Whether the files named before it are to be written again onto another medium.
const char* RewriteQuestion(TSplitLanguage Language);
// Why a set from a stream cannot be written again.
const char* NoRewriteFromStreamText(TSplitLanguage Language);

}  // namespace quarzel
