/*
 * Picks German or English for the command-line messages. A non-empty first LANGUAGE entry decides;
 * otherwise the messages locale from LC_ALL, LC_MESSAGES and LANG decides.
 */
#include "CliLanguage.h"

#include <cstdlib>
#include <string_view>

namespace quarzel::cli {

TSplitLanguage CliLanguage(const char* Language, const char* LcAll, const char* LcMessages,
                           const char* Lang) {
    // An empty first entry falls through to the locale variables.
    std::string_view locale = FirstLanguageEntry(Language);
    if (locale.empty()) {
        locale = MessagesLocale(LcAll, LcMessages, Lang);
    }
    // Any language but exactly de, an empty one included, gives English.
    return LocaleLanguage(locale) == "de" ? lanDE : lanEN;
}

TSplitLanguage CliLanguageFromEnvironment() {
    return CliLanguage(std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                       std::getenv("LANG"));
}

}  // namespace quarzel::cli
