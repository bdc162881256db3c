#pragma once

#include <string>

#include "cli/TCommandLine.h"
#include "engine/text/OutcomeTexts.h"

namespace quarzel::cli {

std::string HelpText(TSplitLanguage Language);
std::string VersionText();
// What was wrong with the command line, the synopsis and where to read more.
std::string UsageErrorText(const TCliOptions& Options, TSplitLanguage Language);
// Missing holds the part names one a line, as FilesComplete lists them; a missing part 000
// comes without its line feed.
std::string MissingPartsLines(std::string Missing);
// The missing parts for people: a line that says so, then their names.
std::string MissingPartsText(TSplitLanguage Language, const std::string& Missing);

}  // namespace quarzel::cli
