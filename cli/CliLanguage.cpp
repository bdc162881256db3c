#include "CliLanguage.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace quarzel::cli {

TSplitLanguage CliLanguage(const char* Language, const char* LcAll, const char* LcMessages,
                           const char* Lang) {
    std::string_view list = Language != nullptr ? Language : "";
    list.remove_prefix(std::min(list.find_first_not_of(':'), list.size()));
    std::string_view locale = list.substr(0, list.find(':'));
    if (locale.empty()) {
        locale = MessagesLocale(LcAll, LcMessages, Lang);
    }
    return LocaleLanguage(locale) == "de" ? lanDE : lanEN;
}

TSplitLanguage CliLanguageFromEnvironment() {
    return CliLanguage(std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                       std::getenv("LANG"));
}

}  // namespace quarzel::cli
