#pragma once

#include <cstdint>
#include <string_view>

namespace quarzel {

enum TSplitLanguage : std::uint8_t { lanDE = 0, lanEN = 1 };

// The locale that messages follow: the first of the three that is set and not empty, as in
// the C library; "" when none is.
std::string_view MessagesLocale(const char* LcAll, const char* LcMessages, const char* Lang);
// The language of a locale name language[_territory][.codeset][@modifier]: "de" for
// "de_AT.UTF-8".
std::string_view LocaleLanguage(std::string_view Locale);
// The first entry of a LANGUAGE list of locales apart by colons; "" when there is none.
std::string_view FirstLanguageEntry(const char* Language);
// German where the locale is German or names no language at all (unset, empty, "C",
// "POSIX"), as the program always spoke German; English for every other language.
TSplitLanguage LanguageFromLocale(const char* LcAll, const char* LcMessages, const char* Lang);
// The same rule for the first entry of the LANGUAGE list where there is one, else for the
// locale of LC_ALL, LC_MESSAGES and LANG.
TSplitLanguage LanguageFromLocale(const char* Language, const char* LcAll, const char* LcMessages,
                                  const char* Lang);
// The same rule applied to this process's LANGUAGE, LC_ALL, LC_MESSAGES and LANG.
TSplitLanguage LanguageFromEnvironment();
// German for lanDE, English for any other value.
const char* Tr(TSplitLanguage Language, const char* German, const char* English);

}  // namespace quarzel
