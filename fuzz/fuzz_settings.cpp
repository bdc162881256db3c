// The settings file: a fuzzed file is read, one entry is written into it and read back.
// What was written reads back the same, every other entry reads as before, and the file
// keeps every other line.

#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "platform/StreamErrors.h"
#include "platform/TIniFile.h"

using quarzel::fuzz::Require;

namespace {

struct TEntry {
    const char* Section;
    const char* Ident;
};

// The window's own entries, with the case variants a hand-edited file may use.
constexpr std::array<TEntry, 9> Entries = {{
    {"Config", "Source"},
    {"Config", "Destination"},
    {"Config", "SplitSize"},
    {"config", "SOURCE"},
    {"CONFIG", "splitsize"},
    {"Other", "Source"},
    {"Other", "Key"},
    {"Config", "Key"},
    {"x", "y"},
}};

constexpr const char* Missing = "\x01missing";
// Values are read into a buffer of this size, terminator included.
constexpr std::size_t ReadBufferSize = 2048;

bool SameName(const std::string& A, const std::string& B) {
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) {
               return std::tolower(static_cast<unsigned char>(X)) ==
                      std::tolower(static_cast<unsigned char>(Y));
           });
}

// The fuzzed file, in a folder of its own that goes when the program ends. Never destroyed,
// so that the handler at the end still finds it.
const std::string& FileName() {
    static const std::string* const name = [] {
        std::string folder =
            (std::filesystem::temp_directory_path() / "quarzel-fuzz-XXXXXX").string();
        Require(::mkdtemp(folder.data()) != nullptr, "a temporary folder");
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(std::filesystem::path(FileName()).parent_path(), ignored);
        });
        return new std::string(folder + "/Quarzel.ini");
    }();
    return *name;
}

void WriteText(const std::string& Text) {
    std::ofstream file(FileName(), std::ios::binary | std::ios::trunc);
    file << Text;
    Require(static_cast<bool>(file.flush()), "writing the fuzzed file");
}

std::string ReadText() {
    std::ifstream file(FileName(), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The file's lines as a reader sees them.
std::vector<std::string> Lines(const std::string& Text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < Text.size();) {
        const auto end = std::min(Text.find('\n', start), Text.size());
        lines.emplace_back(Text, start, end - start);
        start = end + 1;
    }
    return lines;
}

// Before and After differ by one line changed or inserted, or by a section and its entry
// added at the end; the rest is kept byte for byte.
bool KeepsOtherLines(const std::vector<std::string>& Before,
                     const std::vector<std::string>& After) {
    if (After.size() == Before.size() + 2) {
        return std::equal(Before.begin(), Before.end(), After.begin());
    }
    if (After.size() == Before.size() + 1) {
        const auto [left, right] = std::mismatch(Before.begin(), Before.end(), After.begin());
        return std::equal(left, Before.end(), right + 1);
    }
    if (After.size() == Before.size()) {
        std::size_t changed = 0;
        for (std::size_t i = 0; i < Before.size(); ++i) {
            changed += Before[i] != After[i] ? 1 : 0;
        }
        return changed <= 1;
    }
    return false;
}

bool HasLineBreak(const std::string& Text) {
    return Text.find('\n') != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    FuzzedDataProvider input(Data, Size);
    const TEntry written =
        Entries[input.ConsumeIntegralInRange<std::size_t>(0, Entries.size() - 1)];
    const std::string value = input.ConsumeRandomLengthString(3000);
    const std::string text = input.ConsumeRemainingBytesAsString();
    WriteText(text);

    quarzel::TIniFile ini(FileName());
    std::array<std::string, Entries.size()> before;
    for (std::size_t i = 0; i < Entries.size(); ++i) {
        before[i] = ini.ReadString(Entries[i].Section, Entries[i].Ident, Missing);
        Require(before[i].size() < ReadBufferSize, "a value fits the read buffer");
        Require(before[i].find('\n') == std::string::npos, "a value is one line");
    }

    try {
        ini.WriteString(written.Section, written.Ident, value);
    } catch (const quarzel::EWriteError&) {
        Require(HasLineBreak(value), "only a value with a line break is refused");
        Require(ReadText() == text, "a refused write leaves the file as it was");
        return 0;
    }
    Require(!HasLineBreak(value), "a value with a line break is refused");
    Require(KeepsOtherLines(Lines(text), Lines(ReadText())), "every other line is kept");
    for (std::size_t i = 0; i < Entries.size(); ++i) {
        const std::string now = ini.ReadString(Entries[i].Section, Entries[i].Ident, Missing);
        if (SameName(Entries[i].Section, written.Section) &&
            SameName(Entries[i].Ident, written.Ident)) {
            Require(now == value.substr(0, ReadBufferSize - 1), "the value reads back the same");
        } else {
            Require(now == before[i], "every other entry reads as before");
        }
    }
    return 0;
}
