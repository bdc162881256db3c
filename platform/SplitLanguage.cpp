#include "SplitLanguage.h"

#include <cstdlib>

namespace quarzel {

std::string_view MessagesLocale(const char* LcAll, const char* LcMessages, const char* Lang) {
    for (const char* value : {LcAll, LcMessages, Lang}) {
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return {};
}

std::string_view LocaleLanguage(std::string_view Locale) {
    return Locale.substr(0, Locale.find_first_of("_.@"));
}

TSplitLanguage LanguageFromLocale(const char* LcAll, const char* LcMessages, const char* Lang) {
    const std::string_view language = LocaleLanguage(MessagesLocale(LcAll, LcMessages, Lang));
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
