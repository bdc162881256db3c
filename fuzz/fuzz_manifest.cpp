// The manifest NAME.sha256: fuzzed text is either refused with the checksum file's own message
// or read into entries of 64 lower-case hex digits and distinct names, which read back the
// same from the text written for them. Checking the entries against the set they name
// passes only where the lines name exactly that set's parts.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "FuzzCheck.h"
#include "engine/FileSplitter.h"
#include "engine/manifest/TManifest.h"
#include "platform/Exception.h"

using quarzel::TManifest;
using quarzel::fuzz::Require;

namespace {

const std::string Path = "/media/stick/data.bin.sha256";

bool Refused(const std::function<void()>& Action) {
    try {
        Action();
    } catch (const quarzel::Exception& error) {
        Require(error.Message().starts_with("The checksum file is invalid: \n" + Path + "\n"),
                "a refusal names the checksum file");
        return true;
    }
    return false;
}

bool IsHash(const std::string& Hash) {
    return Hash.size() == 64 && std::ranges::all_of(Hash, [](char C) {
               return std::isdigit(static_cast<unsigned char>(C)) != 0 || (C >= 'a' && C <= 'f');
           });
}

void CheckEntries(const TManifest& Manifest) {
    int line = 0;
    for (const auto& entry : Manifest.Entries()) {
        Require(IsHash(entry.Hash), "a hash of 64 lower-case hex digits");
        Require(Manifest.Find(entry.Name) == entry.Hash, "a name finds its own hash");
        Require(entry.Line > line, "lines in the order of the file");
        line = entry.Line;
    }
    const TManifest again = TManifest::Parse(Manifest.Text(), Path, quarzel::lanEN);
    Require(again.Entries().size() == Manifest.Entries().size(), "the text reads back whole");
    for (std::size_t i = 0; i < again.Entries().size(); ++i) {
        Require(again.Entries()[i].Name == Manifest.Entries()[i].Name &&
                    again.Entries()[i].Hash == Manifest.Entries()[i].Hash,
                "every entry reads back the same");
    }
}

// The set that the first line names, checked with its count and without.
void CheckParts(const TManifest& Manifest) {
    const std::string& first = Manifest.Entries().front().Name;
    const std::string base = first.substr(0, first.size() - std::min<std::size_t>(first.size(), 4));
    const int count = static_cast<int>(Manifest.Entries().size());
    if (!Refused([&] { Manifest.CheckParts(base, count); })) {
        for (int no = 0; no < count; ++no) {
            Require(
                Manifest.Find(base + "." + quarzel::TFileSplitter::GetNumString(no)).has_value(),
                "a whole set names every part");
        }
    }
    if (!Refused([&] { Manifest.CheckParts(base, std::nullopt); })) {
        for (const auto& entry : Manifest.Entries()) {
            const std::string number = entry.Name.substr(base.size());
            Require(entry.Name.starts_with(base + ".") && number.size() == 4 &&
                        std::all_of(number.begin() + 1, number.end(),
                                    [](char C) { return C >= '0' && C <= '9'; }) &&
                        std::stoi(number.substr(1)) < 255,
                    "every line names a part of the set");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::string text(reinterpret_cast<const char*>(Data), Size);
    std::optional<TManifest> manifest;
    if (Refused([&] { manifest = TManifest::Parse(text, Path, quarzel::lanEN); })) {
        return 0;
    }
    CheckEntries(*manifest);
    if (!manifest->Entries().empty()) {
        CheckParts(*manifest);
    }
    return 0;
}
