#include "TIniFile.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string_view>

#include "FileSystem.h"
#include "StreamErrors.h"

namespace quarzel {

namespace {

// Values are read into a buffer of this size, terminator included.
constexpr std::size_t ReadBufferSize = 2048;

std::string_view Trim(std::string_view Text) {
    const auto first = Text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = Text.find_last_not_of(" \t\r");
    return Text.substr(first, last - first + 1);
}

bool SameName(std::string_view A, std::string_view B) {
    return std::ranges::equal(A, B, [](char X, char Y) {
        const auto lower = [](char C) { return C >= 'A' && C <= 'Z' ? char(C - 'A' + 'a') : C; };
        return lower(X) == lower(Y);
    });
}

// The name of a "[Section]" line.
std::optional<std::string_view> SectionOf(std::string_view Line) {
    const std::string_view text = Trim(Line);
    const auto close = text.find(']');
    if (!text.starts_with('[') || close == std::string_view::npos) {
        return std::nullopt;
    }
    return Trim(text.substr(1, close - 1));
}

bool IsKeyLine(std::string_view Line, std::string_view Ident) {
    const auto equals = Line.find('=');
    return equals != std::string_view::npos && SameName(Trim(Line.substr(0, equals)), Ident);
}

std::string ValueOf(std::string_view Line) {
    std::string_view value = Trim(Line.substr(Line.find('=') + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    return std::string(value.substr(0, ReadBufferSize - 1));
}

// The line of Ident=Value; a value that reading would cut at its blanks or unquote goes into
// quotes of its own.
std::string EntryLine(const std::string& Ident, const std::string& Value) {
    const bool padded = Trim(Value).size() != Value.size();
    const bool quoted = Value.size() >= 2 && Value.front() == '"' && Value.back() == '"';
    return Ident + "=" + (padded || quoted ? '"' + Value + '"' : Value);
}

// The index of the first line of Section, or Lines.size() when it is missing.
std::size_t FindSection(const std::vector<std::string>& Lines, std::string_view Section) {
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        const auto name = SectionOf(Lines[i]);
        if (name && SameName(*name, Section)) {
            return i;
        }
    }
    return Lines.size();
}

// The whole file; empty when there is none.
std::string ReadText(const std::string& Path) {
    try {
        return ReadFileText(Path);
    } catch (const EFOpenError& E) {
        if (E.ErrorCode() == ENOENT) {
            return {};
        }
        throw EReadError(Path, E.ErrorCode());
    }
}

}  // namespace

std::string TIniFile::ReadString(const std::string& Section, const std::string& Ident,
                                 const std::string& Default) const {
    const std::vector<std::string> lines = ReadLines();
    for (std::size_t i = FindSection(lines, Section) + 1; i < lines.size(); ++i) {
        if (SectionOf(lines[i])) {
            break;
        }
        if (IsKeyLine(lines[i], Ident)) {
            return ValueOf(lines[i]);
        }
    }
    return Default;
}

void TIniFile::WriteString(const std::string& Section, const std::string& Ident,
                           const std::string& Value) {
    // A line break would end the entry early and let the rest pose as lines of their own.
    for (const std::string* text : {&Section, &Ident, &Value}) {
        if (text->find('\n') != std::string::npos) {
            throw EWriteError(
                "Cannot write file \"" + FFileName + "\". A line break cannot be stored.",
                FFileName, EINVAL);
        }
    }
    std::vector<std::string> lines = ReadLines();
    const std::string entry = EntryLine(Ident, Value);
    const std::size_t section = FindSection(lines, Section);
    if (section == lines.size()) {
        lines.push_back("[" + Section + "]");
        lines.push_back(entry);
        WriteLines(lines);
        return;
    }
    // A new key goes after the section's last non-blank line, before any blank separator.
    std::size_t insertAt = section + 1;
    for (std::size_t i = section + 1; i < lines.size() && !SectionOf(lines[i]); ++i) {
        if (IsKeyLine(lines[i], Ident)) {
            lines[i] = entry;
            WriteLines(lines);
            return;
        }
        if (!Trim(lines[i]).empty()) {
            insertAt = i + 1;
        }
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), entry);
    WriteLines(lines);
}

std::vector<std::string> TIniFile::ReadLines() const {
    const std::string text = ReadText(FFileName);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = std::min(text.find('\n', start), text.size());
        lines.emplace_back(text, start, end - start);
        start = end + 1;
    }
    return lines;
}

void TIniFile::WriteLines(const std::vector<std::string>& Lines) const {
    std::string text;
    for (const auto& line : Lines) {
        text += line;
        text += '\n';
    }
    ReplaceFile(FFileName, text);
}

}  // namespace quarzel
