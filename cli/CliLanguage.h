#pragma once

#include "platform/SplitLanguage.h"

namespace quarzel::cli {

// The language of a command-line program's messages: the first entry of the LANGUAGE list
// (colons apart) where there is one, else the locale of LC_ALL, LC_MESSAGES or LANG; German for
// "de", English for everything else, "C" and "POSIX" and nothing set included.
TSplitLanguage CliLanguage(const char* Language, const char* LcAll, const char* LcMessages,
                           const char* Lang);
// The same rule applied to this process's environment.
TSplitLanguage CliLanguageFromEnvironment();

}  // namespace quarzel::cli
