#pragma once

#include <cstdint>

namespace quarzel {

enum TSplitLanguage : std::uint8_t { lanDE = 0, lanEN = 1 };

// German where the locale is German or names no language at all (unset, empty, "C",
// "POSIX"), as the program always spoke German; English for every other language. The
// first of the three that is set and not empty decides, as in the C library.
TSplitLanguage LanguageFromLocale(const char* LcAll, const char* LcMessages, const char* Lang);
// The same rule applied to this process's LC_ALL, LC_MESSAGES and LANG.
TSplitLanguage LanguageFromEnvironment();
// German for lanDE, English for any other value.
const char* Tr(TSplitLanguage Language, const char* German, const char* English);

}  // namespace quarzel
