#include "SplitLanguage.h"

#include <cstdlib>
#include <string_view>

namespace quarzel {

namespace {

bool IsSet(const char* Value) {
    return Value != nullptr && *Value != '\0';
}

// "C" and "POSIX" also with a code set or modifier, as in C.UTF-8.
bool IsPlainLocale(std::string_view Name) {
    for (const std::string_view plain : {"C", "POSIX"}) {
        if (Name.starts_with(plain) && (Name.size() == plain.size() || Name[plain.size()] == '.' ||
                                        Name[plain.size()] == '@')) {
            return true;
        }
    }
    return false;
}

}  // namespace

TSplitLanguage LanguageFromLocale(const char* LcAll, const char* LcMessages, const char* Lang) {
    const char* chosen = IsSet(LcAll) ? LcAll : IsSet(LcMessages) ? LcMessages : Lang;
    if (!IsSet(chosen)) {
        return lanDE;
    }
    const std::string_view name(chosen);
    return name.starts_with("de") || IsPlainLocale(name) ? lanDE : lanEN;
}

TSplitLanguage LanguageFromEnvironment() {
    return LanguageFromLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                              std::getenv("LANG"));
}

}  // namespace quarzel
