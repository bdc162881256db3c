/*
 * Turns text into a 32-bit int. StrToIntDef strips leading spaces and picks hexadecimal or decimal
 * by the prefix. ParseDigits then reads the digit run, bounded by a limit. Every fault gives
 * nullopt, which becomes Default, so a partial number never comes back.
 */
#include "Convert.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quarzel {

namespace {

std::optional<int> DigitValue(char C, int Base) {
    // 36 is past every base used here, so any character that is not a hex digit fails the check
    // below; in base 10, 'a' to 'f' fail it too.
    int value = 36;
    if (C >= '0' && C <= '9') {
        value = C - '0';
    } else if (C >= 'a' && C <= 'f') {
        value = C - 'a' + 10;
    } else if (C >= 'A' && C <= 'F') {
        value = C - 'A' + 10;
    }
    if (value >= Base) {
        return std::nullopt;
    }
    return value;
}

// All of Digits (at least one) in Base, when the value does not pass Limit.
std::optional<std::uint64_t> ParseDigits(std::string_view Digits, int Base, std::uint64_t Limit) {
    if (Digits.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : Digits) {
        const auto digit = DigitValue(c, Base);
        if (!digit) {
            return std::nullopt;
        }
        value = value * static_cast<std::uint64_t>(Base) + static_cast<std::uint64_t>(*digit);
        // Checked after each digit: a value up to Limit (at most 2^32), times 16 plus 15, still
        // fits in 64 bits, so no overflow goes unseen.
        if (value > Limit) {
            return std::nullopt;
        }
    }
    return value;
}

std::optional<int> ParseHex(std::string_view Digits) {
    const auto value = ParseDigits(Digits, 16, UINT32_MAX);
    if (!value) {
        return std::nullopt;
    }
    // "FFFFFFFF" comes back as -1.
    return static_cast<int>(static_cast<std::uint32_t>(*value));
}

std::optional<int> ParseDecimal(std::string_view Text) {
    const bool negative = !Text.empty() && Text.front() == '-';
    if (!Text.empty() && (Text.front() == '-' || Text.front() == '+')) {
        Text.remove_prefix(1);
    }
    // A minus allows one more: "-2147483648" parses, while "2147483648" and "+2147483648" do not.
    const std::uint64_t limit = negative ? std::uint64_t{INT32_MAX} + 1 : INT32_MAX;
    const auto value = ParseDigits(Text, 10, limit);
    if (!value) {
        return std::nullopt;
    }
    const auto magnitude = static_cast<std::int64_t>(*value);
    return static_cast<int>(negative ? -magnitude : magnitude);
}

}  // namespace

int StrToIntDef(const std::string& S, int Default) {
    std::string_view text(S);
    // Only spaces are skipped; all-blank text leaves an empty view, which ParseDecimal refuses.
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
    std::optional<int> value;
    if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X')) {
        value = ParseHex(text.substr(1));
    } else if (text.starts_with("0x") || text.starts_with("0X")) {
        value = ParseHex(text.substr(2));
    } else {
        value = ParseDecimal(text);
    }
    return value.value_or(Default);
}

}  // namespace quarzel
