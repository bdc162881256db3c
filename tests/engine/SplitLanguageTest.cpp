/*
 * Checks LanguageFromLocale, which picks German or English from locale variables passed as C
 * strings, with null for an unset variable. The three-argument form reads LC_ALL, LC_MESSAGES and
 * LANG in that order; the four-argument form takes LANGUAGE before them. German is chosen when no
 * value is usable, and for C, POSIX, C.UTF-8 and any de locale. Other languages give English.
 */
#include <gtest/gtest.h>

#include "platform/SplitLanguage.h"

namespace quarzel {
namespace {

struct TLocaleCase {
    const char* LcAll;
    const char* LcMessages;
    const char* Lang;
    TSplitLanguage Expected;
};

TEST(LanguageFromLocale, FirstSetVariableDecides) {
    // The first variable that is set and not empty decides. Only the exact names C and POSIX, and
    // C.UTF-8, count as C, so POSIXLY and Cy_GB give English. da_DK shows that only de, not a
    // leading d, means German.
    const TLocaleCase cases[] = {
        {nullptr, nullptr, nullptr, lanDE},
        {"", "", "", lanDE},
        {nullptr, nullptr, "C", lanDE},
        {nullptr, nullptr, "POSIX", lanDE},
        {nullptr, nullptr, "C.UTF-8", lanDE},
        {nullptr, nullptr, "de_DE.UTF-8", lanDE},
        {nullptr, nullptr, "de", lanDE},
        {nullptr, nullptr, "de_AT@euro", lanDE},
        {nullptr, nullptr, "de_CH@euro", lanDE},
        {nullptr, nullptr, "da_DK", lanEN},
        {nullptr, nullptr, "en_US.UTF-8", lanEN},
        {nullptr, nullptr, "fr_FR", lanEN},
        {nullptr, nullptr, "Cy_GB", lanEN},
        {nullptr, nullptr, "POSIXLY", lanEN},
        {"en_GB", "de_DE", "de_DE", lanEN},
        {"de_DE", "en_GB", "en_GB", lanDE},
        {"", "en_GB", "de_DE", lanEN},
        {nullptr, "", "en_US", lanEN},
        {"C", "en_US", "en_US", lanDE},
    };
    for (const auto& c : cases) {
        // Quotes set values and prints unset for null, so an empty variable and an unset one read
        // differently in a failure.
        auto shown = [](const char* Value) {
            return Value ? '"' + std::string(Value) + '"' : "unset";
        };
        EXPECT_EQ(LanguageFromLocale(c.LcAll, c.LcMessages, c.Lang), c.Expected)
            << "LC_ALL " << shown(c.LcAll) << ", LC_MESSAGES " << shown(c.LcMessages) << ", LANG "
            << shown(c.Lang);
    }
}

// The first entry of LANGUAGE comes before the locale; an empty one does not count.
TEST(LanguageFromLocale, LanguageListComesFirst) {
    struct TCase {
        const char* Language;
        const char* LcAll;
        TSplitLanguage Expected;
    };
    // In ::fr, the first non-empty entry is fr, so English wins over a German LC_ALL. When every
    // entry is empty, as in "" and ":", LC_ALL decides. C and POSIX as the first entry give
    // German.
    const TCase cases[] = {
        {"en_GB:de", "de_DE.UTF-8", lanEN},
        {"de:en", "en_US.UTF-8", lanDE},
        {"::fr", "de_DE", lanEN},
        {"C", "en_US", lanDE},
        {"POSIX", "en_US", lanDE},
        {"", "en_US", lanEN},
        {":", "en_US", lanEN},
        {nullptr, "en_US", lanEN},
        {nullptr, nullptr, lanDE},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LanguageFromLocale(c.Language, c.LcAll, nullptr, nullptr), c.Expected)
            << "LANGUAGE " << (c.Language ? c.Language : "unset") << ", LC_ALL "
            << (c.LcAll ? c.LcAll : "unset");
    }
}

}  // namespace
}  // namespace quarzel
