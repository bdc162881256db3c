/*
 * Chooses German or English from the locale variables, and picks a text by language.
 */
#include "SplitLanguage.h"

#include <cstdlib>
#include <string_view>

namespace quarzel {

TSplitLanguage LanguageFromLocale(const char* LcAll, const char* LcMessages, const char* Lang) {
    std::string_view locale;
    for (const char* value : {LcAll, LcMessages, Lang}) {
        // The first value that is non-null and non-empty decides; later ones are not looked at.
        if (value != nullptr && *value != '\0') {
            locale = value;
            break;
        }
    }
    // language[_territory][.codeset][@modifier]
    const std::string_view language = locale.substr(0, locale.find_first_of("_.@"));
    if (language.empty() || language == "C" || language == "POSIX" || language == "de") {
        return lanDE;
    }
    return lanEN;
}

TSplitLanguage LanguageFromEnvironment() {
    return LanguageFromLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                              std::getenv("LANG"));
}

const char* Tr(TSplitLanguage Language, const char* German, const char* English) {
    return Language == lanDE ? German : English;
}

}  // namespace quarzel
