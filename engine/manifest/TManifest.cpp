/*
 * Reads, checks and writes manifests in sha256sum's text format. Load caps the size and turns
 * stream errors into a message naming the file. Parse then splits the lines, skips comment lines,
 * decodes each with ParseLine, which undoes backslash escapes, and refuses a name given twice.
 * Text writes lines with the same escaping, so Parse reads them back. Find and Expect look hashes
 * up by file name, while CheckParts, RecoveryParts and DataParts match the names against a set's
 * part names. Every format error goes through RaiseInvalid, which names the manifest's path.
 */
#include "engine/manifest/TManifest.h"

#include <algorithm>
#include <cctype>

#include "engine/format/TPartSetFormat.h"
#include "engine/text/ManifestTexts.h"
#include "engine/text/StreamErrorText.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/StreamErrors.h"
#include "platform/TSha256.h"

namespace quarzel {

namespace {

// Far more than the lines of the largest set; anything bigger is no manifest of ours.
constexpr std::int64_t MaxSize = std::int64_t{1} << 20;

// sha256sum marks a name holding a backslash or a line break with a leading backslash and
// writes those characters as escapes.
bool NeedsEscape(std::string_view Name) {
    // Only these three characters force escaping; tabs and all other bytes are written as they
    // are.
    return Name.find_first_of("\\\n\r") != std::string_view::npos;
}

std::string Escape(std::string_view Name) {
    std::string escaped;
    for (const char c : Name) {
        // For example, a\b is written as a\\b and a line break as \n.
        escaped += c == '\\' ? "\\\\" : c == '\n' ? "\\n" : c == '\r' ? "\\r" : std::string(1, c);
    }
    return escaped;
}

std::optional<std::string> Unescape(std::string_view Name) {
    std::string name;
    for (std::size_t i = 0; i < Name.size(); ++i) {
        if (Name[i] != '\\') {
            name += Name[i];
            continue;
        }
        // A backslash at the very end of the name has nothing to escape, so the line is refused.
        if (++i == Name.size()) {
            return std::nullopt;
        }
        switch (Name[i]) {
            case '\\':
                name += '\\';
                break;
            case 'n':
                name += '\n';
                break;
            case 'r':
                name += '\r';
                break;
            // Any other escape, such as \t, is refused, so only what Escape produces reads back.
            default:
                return std::nullopt;
        }
    }
    return name;
}

// Hash and name of a line "HASH  NAME" or "HASH *NAME", or of its escaped form "\HASH  NAME".
std::optional<TManifest::TEntry> ParseLine(std::string_view Line, int Number) {
    // The marker is removed before measuring, so the hash always starts at offset 0.
    const bool escaped = Line.starts_with('\\');
    if (escaped) {
        Line.remove_prefix(1);
    }
    constexpr std::size_t Hex = TSha256::HexLength;
    // Hex + 3 is the hash, a space, a space or star, and at least one character of name.
    if (Line.size() < Hex + 3 || Line[Hex] != ' ' ||
        (Line[Hex + 1] != ' ' && Line[Hex + 1] != '*')) {
        return std::nullopt;
    }
    std::string hash(Line.substr(0, Hex));
    if (!std::ranges::all_of(hash, [](unsigned char C) { return std::isxdigit(C) != 0; })) {
        return std::nullopt;
    }
    // Lower-casing lets upper-case hashes written by other tools match the lower-case digests this
    // program compares against.
    std::ranges::transform(hash, hash.begin(), [](unsigned char C) { return std::tolower(C); });
    const std::string_view name = Line.substr(Hex + 2);
    // Only a line marked with a backslash is unescaped; an unmarked name keeps any backslash
    // literally.
    auto unescaped = escaped ? Unescape(name) : std::optional<std::string>(name);
    if (!unescaped) {
        return std::nullopt;
    }
    return TManifest::TEntry{std::move(*unescaped), std::move(hash), Number};
}

}  // namespace

TManifest::TManifest(TSplitLanguage Language, std::string Path)
    : FLanguage(Language), FPath(std::move(Path)) {}

std::string TManifest::FileName(const std::string& BaseName) {
    return BaseName + ".sha256";
}

TManifest TManifest::Load(const std::string& Path, TSplitLanguage Language) {
    TManifest manifest(Language, Path);
    const auto entry = FindEntry(Path);
    // The size is checked before reading; if FindEntry finds nothing, ReadFileText meets the
    // problem and reports it.
    if (entry && entry->Size > MaxSize) {
        manifest.RaiseInvalid(ManifestTooLargeText(Language));
    }
    std::string text;
    try {
        text = ReadFileText(Path);
    } catch (const EStreamError& error) {
        throw Exception(ManifestUnreadableText(Language, Path, StreamErrorReason(Language, error)));
    }
    return Parse(text, Path, Language);
}

TManifest TManifest::Parse(std::string_view Text, const std::string& Path,
                           TSplitLanguage Language) {
    TManifest manifest(Language, Path);
    int number = 0;
    while (!Text.empty()) {
        // Without a line break, find gives npos and min cuts the line at the end, so a last line
        // without one is still read. A final line break leaves Text empty, so it adds no empty
        // line.
        const std::size_t end = std::min(Text.find('\n'), Text.size());
        const std::string_view line = Text.substr(0, end);
        Text.remove_prefix(std::min(end + 1, Text.size()));
        // Comment lines are counted as well, so the numbers in messages match the lines in the
        // file.
        ++number;
        // sha256sum passes over comment lines.
        if (line.starts_with('#')) {
            continue;
        }
        auto entry = ParseLine(line, number);
        if (!entry) {
            manifest.RaiseInvalid(ManifestLineFormatText(Language, number));
        }
        if (manifest.Find(entry->Name)) {
            manifest.RaiseInvalid(ManifestNamedTwiceText(Language, number, entry->Name));
        }
        manifest.FEntries.push_back(std::move(*entry));
    }
    return manifest;
}

void TManifest::Add(std::string Name, std::string Hash) {
    FEntries.push_back({std::move(Name), std::move(Hash), 0});
}

std::optional<std::string> TManifest::Find(const std::string& Name) const {
    const auto entry = std::ranges::find(FEntries, Name, &TEntry::Name);
    // The first entry with that name wins.
    return entry == FEntries.end() ? std::nullopt : std::optional(entry->Hash);
}

std::string TManifest::Expect(const std::string& Name) const {
    auto hash = Find(Name);
    if (!hash) {
        RaiseInvalid(ManifestNoLineText(FLanguage, Name));
    }
    return std::move(*hash);
}

// Each line ends in a line break, with two spaces between hash and name.
std::string TManifest::Text() const {
    std::string text;
    for (const TEntry& entry : FEntries) {
        const bool escape = NeedsEscape(entry.Name);
        text += (escape ? "\\" : "") + entry.Hash + "  " +
                (escape ? Escape(entry.Name) : entry.Name) + "\n";
    }
    return text;
}

void TManifest::Save(const std::string& Path) const {
    ReplaceFile(Path, Text());
}

void TManifest::CheckParts(const std::string& BaseName, std::optional<int> Count) const {
    // Without Count, any number below MaxParts is accepted and no data part must have a line.
    const int limit = Count.value_or(TPartSetFormat::MaxParts);
    const int recoveryParts = RecoveryParts(BaseName);
    std::vector<bool> named(static_cast<std::size_t>(limit), false);
    for (const TEntry& entry : FEntries) {
        int index = 0;
        // Recovery names are recognised only within the unbroken run that RecoveryParts counts:
        // with rec00, rec01 and rec03, the count is 2, and rec03 falls through to the data search
        // and is reported as foreign.
        while (index < recoveryParts &&
               entry.Name != TPartSetFormat::RecoveryPartFileName(BaseName, index)) {
            ++index;
        }
        if (index < recoveryParts) {
            continue;
        }
        int no = 0;
        while (no < limit && entry.Name != TPartSetFormat::DataPartFileName(BaseName, no)) {
            ++no;
        }
        // The name is neither such a recovery part nor a data part below limit.
        if (no == limit) {
            RaiseInvalid(ManifestForeignNameText(FLanguage, entry.Line, entry.Name));
        }
        named[static_cast<std::size_t>(no)] = true;
    }
    const auto missing = std::ranges::find(named, false);
    // Only the first part without a line is reported, through Expect, which raises the message for
    // a missing line.
    if (Count && missing != named.end()) {
        Expect(
            TPartSetFormat::DataPartFileName(BaseName, static_cast<int>(missing - named.begin())));
    }
}

int TManifest::RecoveryParts(const std::string& BaseName) const {
    int count = 0;
    // Counting stops at the first gap or at MaxRecoveryParts.
    while (count < TPartSetFormat::MaxRecoveryParts &&
           Find(TPartSetFormat::RecoveryPartFileName(BaseName, count))) {
        ++count;
    }
    return count;
}

int TManifest::DataParts(const std::string& BaseName, int Most) const {
    int count = 0;
    // The same for data parts, stopping at the first gap or at Most.
    while (count < Most && Find(TPartSetFormat::DataPartFileName(BaseName, count))) {
        ++count;
    }
    return count;
}

void TManifest::RaiseInvalid(const std::string& Detail) const {
    throw Exception(ManifestInvalidText(FLanguage, FPath, Detail));
}

}  // namespace quarzel
