// The mount table: every entry read from fuzzed mountinfo text reads back the same from the
// line the kernel would write for it; each mount point finds its own last mount; the drive
// type asks the removable query only for a block device and only where the file-system type
// leaves the answer open.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "FuzzCheck.h"
#include "platform/TMountTable.h"

using quarzel::fuzz::Require;
using namespace quarzel;

namespace {

// The kernel writes blanks, tabs, newlines and backslashes in a field as \ooo.
std::string Escape(const std::string& Field) {
    std::string out;
    for (const char c : Field) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\\') {
            const auto code = static_cast<unsigned char>(c);
            out += {'\\', char('0' + (code >> 6)), char('0' + ((code >> 3) & 7)),
                    char('0' + (code & 7))};
        } else {
            out += c;
        }
    }
    return out;
}

std::string KernelLine(const TMountEntry& Entry) {
    return "36 25 " + std::to_string(Entry.Major) + ":" + std::to_string(Entry.Minor) + " / " +
           Escape(Entry.MountPoint) + " rw,relatime shared:1 - " + Escape(Entry.FsType) +
           " /dev/sdb1 rw\n";
}

bool Same(const TMountEntry& A, const TMountEntry& B) {
    return A.MountPoint == B.MountPoint && A.FsType == B.FsType && A.Major == B.Major &&
           A.Minor == B.Minor;
}

void CheckEntry(const TMountTable& Table, const TMountEntry& Entry) {
    const TMountTable again(KernelLine(Entry));
    Require(again.Entries().size() == 1 && Same(again.Entries()[0], Entry),
            "an entry reads back from its kernel line");

    const TMountEntry* last = nullptr;
    for (const auto& other : Table.Entries()) {
        last = other.MountPoint == Entry.MountPoint ? &other : last;
    }
    Require(Table.Find(Entry.MountPoint) == last, "a mount point finds its last mount");
}

void CheckDriveType(const TMountEntry& Entry, std::optional<bool> Answer) {
    int asked = 0;
    const auto query = [&](unsigned Major, unsigned Minor) {
        Require(Major == Entry.Major && Minor == Entry.Minor, "the query gets the mount's device");
        ++asked;
        return Answer;
    };
    const TDriveType type = ClassifyMount(Entry, query);
    Require(type == DRIVE_REMOTE || type == DRIVE_CDROM || type == DRIVE_RAMDISK ||
                type == DRIVE_REMOVABLE || type == DRIVE_FIXED,
            "a drive type of a mount");
    Require(Entry.Major != 0 || asked == 0, "no query without a block device");
    Require(asked <= 1, "at most one query");
    Require((type == DRIVE_REMOVABLE) == (asked == 1 && Answer == true),
            "removable exactly when the query says so");
    Require(asked == 1 || type != DRIVE_FIXED || Entry.Major == 0,
            "a fixed block device was asked about");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    FuzzedDataProvider input(Data, Size);
    const std::uint8_t answer = input.ConsumeIntegral<std::uint8_t>() % 3;
    const std::string text = input.ConsumeRemainingBytesAsString();
    const TMountTable table(text);
    Require(table.Entries().size() <= static_cast<std::size_t>(std::ranges::count(text, '\n')) + 1,
            "at most one entry per line");
    for (const auto& entry : table.Entries()) {
        CheckEntry(table, entry);
        CheckDriveType(entry, answer == 0 ? std::nullopt : std::optional<bool>(answer == 1));
    }
    return 0;
}
