/*
 * Checks StrToIntDef on two kinds of text: text that parses to a 32-bit int, in decimal or in
 * hexadecimal with a "$", "0x" or "x" prefix in either case, and text that gives the caller's
 * default.
 */
#include "platform/Convert.h"

#include <gtest/gtest.h>

namespace quarzel {
namespace {

struct TConvertCase {
    const char* Text;
    int Expected;
};

TEST(StrToIntDef, AcceptsDecimalAndHexadecimalNumbers) {
    const TConvertCase cases[] = {
        {"1380", 1380},
        {"  1380", 1380},
        {"+1380", 1380},
        {"-5", -5},
        {"0", 0},
        {"007", 7},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"$564", 1380},
        {"0x564", 1380},
        {"0X564", 1380},
        {"x564", 1380},
        {"X564", 1380},
        {"$ff", 255},
        {"  $400", 1024},
        {"$FFFFFFFF", -1},
        {"$80000000", INT32_MIN},
        {"$000000010", 16},
    };
    // Hex digits are read as 32 bits, so "$FFFFFFFF" wraps to -1 and "$80000000" to INT32_MIN.
    // More than eight digits are accepted when the leading ones are zeros ("$000000010" is 16),
    // and leading spaces are skipped.
    for (const auto& c : cases) {
        EXPECT_EQ(StrToIntDef(c.Text, -99), c.Expected) << '"' << c.Text << '"';
    }
}

// Trailing spaces, a tab before the digits, a sign before a hex prefix and decimal values beyond
// the int range all give the default.
TEST(StrToIntDef, GivesTheDefaultForAnythingElse) {
    const char* const cases[] = {
        "",           "   ",
        "abc",        "1380 ",
        "1380,5",     "1380.5",
        "+",          "-",
        "$",          "0x",
        "+$10",       "-0x10",
        "$1G",        "1 380",
        "2147483648", "-2147483649",
        "$100000000", "\t5",
        "5x",         "0x 5",
        "++5",        "99999999999999999999999",
    };
    for (const char* text : cases) {
        EXPECT_EQ(StrToIntDef(text, -1), -1) << '"' << text << '"';
    }
    // The default returned is the one passed in, not a fixed value.
    EXPECT_EQ(StrToIntDef("abc", 42), 42);
}

}  // namespace
}  // namespace quarzel
