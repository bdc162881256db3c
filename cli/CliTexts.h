#pragma once

#include <string>

#include "cli/TCommandLine.h"
#include "engine/text/OutcomeTexts.h"

namespace quarzel::cli {

std::string HelpText(TSplitLanguage Language);
std::string VersionText();
// What was wrong with the command line, the synopsis and where to read more.
std::string UsageErrorText(const TCliOptions& Options, TSplitLanguage Language);

}  // namespace quarzel::cli
