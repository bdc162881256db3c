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
        auto shown = [](const char* Value) {
            return Value ? '"' + std::string(Value) + '"' : "unset";
        };
        EXPECT_EQ(LanguageFromLocale(c.LcAll, c.LcMessages, c.Lang), c.Expected)
            << "LC_ALL " << shown(c.LcAll) << ", LC_MESSAGES " << shown(c.LcMessages) << ", LANG "
            << shown(c.Lang);
    }
}

}  // namespace
}  // namespace quarzel
