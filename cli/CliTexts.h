#pragma once

#include <string>

#include "cli/TCommandLine.h"

namespace quarzel::cli {

// The German or the English text, as the engine chooses its own.
const char* Tr(TSplitLanguage Language, const char* German, const char* English);

std::string HelpText(TSplitLanguage Language);
std::string VersionText();
// What was wrong with the command line, the synopsis and where to read more.
std::string UsageErrorText(const TCliOptions& Options, TSplitLanguage Language);

// The window's texts, so that both front ends say the same.
const char* SplitBreakText(TSplitLanguage Language);
const char* RestoreBreakText(TSplitLanguage Language);
const char* ChecksumMismatchText(TSplitLanguage Language);
const char* ChecksumOkText(TSplitLanguage Language);
const char* AllFilesFoundText(TSplitLanguage Language);
const char* FilesNotFoundText(TSplitLanguage Language);
const char* FileExistsText(TSplitLanguage Language);

}  // namespace quarzel::cli
