/*
 * Picks German or English for messages from the environment. The first entry of LANGUAGE wins when
 * present; otherwise the first set locale variable is used, reduced to its language part. The
 * views returned point into the caller's strings.
 */
#include "SplitLanguage.h"

#include <algorithm>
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
    // Cuts at the first '_', '.' or '@'. "C.UTF-8" gives "C", and a name with none of them is kept
    // whole.
    return Locale.substr(0, Locale.find_first_of("_.@"));
}

std::string_view FirstLanguageEntry(const char* Language) {
    std::string_view list = Language != nullptr ? Language : "";
    // Leading colons go. With only colons the find gives npos, which is clamped to size, so "::"
    // leaves "", and "::fr:de" gives "fr".
    list.remove_prefix(std::min(list.find_first_not_of(':'), list.size()));
    return list.substr(0, list.find(':'));
}

namespace {

TSplitLanguage LanguageOf(std::string_view Locale) {
    const std::string_view language = LocaleLanguage(Locale);
    if (language.empty() || language == "C" || language == "POSIX" || language == "de") {
        return lanDE;
    }
    return lanEN;
}

}  // namespace

TSplitLanguage LanguageFromLocale(const char* LcAll, const char* LcMessages, const char* Lang) {
    return LanguageOf(MessagesLocale(LcAll, LcMessages, Lang));
}

TSplitLanguage LanguageFromLocale(const char* Language, const char* LcAll, const char* LcMessages,
                                  const char* Lang) {
    const std::string_view first = FirstLanguageEntry(Language);
    // LANGUAGE=en with LANG=de_DE gives English.
    return first.empty() ? LanguageFromLocale(LcAll, LcMessages, Lang) : LanguageOf(first);
}

TSplitLanguage LanguageFromEnvironment() {
    return LanguageFromLocale(std::getenv("LANGUAGE"), std::getenv("LC_ALL"),
                              std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

const char* Tr(TSplitLanguage Language, const char* German, const char* English) {
    return Language == lanDE ? German : English;
}

}  // namespace quarzel
