#pragma once

#include "engine/FileSplitter.h"

namespace quarzel {

// German, the window's first language, for a German locale and for none at all (unset, empty,
// C or POSIX); English for every other language. The first of LC_ALL, LC_MESSAGES
// and LANG that is set and not empty decides.
TSplitLanguage LanguageFromLocale(const char* LcAll, const char* LcMessages, const char* Lang);
// The same, from the process's environment.
TSplitLanguage LanguageFromEnvironment();

}  // namespace quarzel
