// The part-size number: the window's StrToIntDef and quarzel-cli's SIZE, each against a
// plain reference of its rule built on the standard library's conversions, and each value
// read back from the text it is shown as.

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "cli/TCommandLine.h"
#include "engine/FileSplitter.h"
#include "platform/Convert.h"

using quarzel::fuzz::Require;

namespace {

// The whole of Text as a T by std::from_chars, nothing left over.
template <class T>
std::optional<T> WholeNumber(std::string_view Text, int Base) {
    T value{};
    const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), value, Base);
    if (error != std::errc() || end != Text.data() + Text.size()) {
        return std::nullopt;
    }
    return value;
}

// After leading blanks: a signed decimal int, or an unsigned 32-bit hexadecimal pattern
// after $, x, X, 0x or 0X.
std::optional<int> ReferenceInt(std::string_view Text) {
    Text.remove_prefix(std::min(Text.find_first_not_of(' '), Text.size()));
    for (const std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
        if (Text.starts_with(prefix)) {
            const auto pattern = WholeNumber<std::uint32_t>(Text.substr(prefix.size()), 16);
            return pattern ? std::optional<int>(static_cast<int>(*pattern)) : std::nullopt;
        }
    }
    if (Text.starts_with('+')) {
        Text.remove_prefix(1);
        if (Text.starts_with('-')) {
            return std::nullopt;
        }
    }
    return WholeNumber<int>(Text, 10);
}

// Digits with one optional unit letter (none or K for KByte, B, M, G), or "fat32"; at
// least one byte and at most the engine's largest split size.
std::optional<std::int64_t> ReferenceSize(std::string_view Text) {
    std::string lower(Text);
    std::ranges::transform(lower, lower.begin(),
                           [](char C) { return std::tolower(static_cast<unsigned char>(C)); });
    if (lower == "fat32") {
        return std::int64_t{4'194'303} * 1024;
    }
    std::int64_t unit = 1024;
    if (!lower.empty() && std::string_view("bkmg").find(lower.back()) != std::string_view::npos) {
        unit = std::int64_t{1} << (10 * std::string_view("bkmg").find(lower.back()));
        lower.pop_back();
    }
    const auto number = WholeNumber<std::uint64_t>(lower, 10);
    if (!number || *number == 0 ||
        *number > static_cast<std::uint64_t>(quarzel::TFileSplitter::MaxSplitSize / unit)) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(*number) * unit;
}

void CheckStrToIntDef(const std::string& Text) {
    const std::optional<int> expected = ReferenceInt(Text);
    for (const int fallback : {0, -1}) {
        Require(quarzel::StrToIntDef(Text, fallback) == expected.value_or(fallback),
                "StrToIntDef agrees with the reference");
    }
    if (expected) {
        Require(quarzel::StrToIntDef(std::to_string(*expected), 0) == *expected,
                "a number reads back from its decimal text");
    }
}

void CheckSplitSize(const std::string& Text) {
    const std::optional<std::int64_t> size = quarzel::cli::ParseSplitSize(Text);
    Require(size == ReferenceSize(Text), "SIZE agrees with the reference");
    if (size) {
        Require(quarzel::cli::ParseSplitSize(std::to_string(*size) + "B") == size,
                "a size reads back from its bytes");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::string text(reinterpret_cast<const char*>(Data), Size);
    CheckStrToIntDef(text);
    CheckSplitSize(text);
    return 0;
}
