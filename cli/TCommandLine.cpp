/*
 * Parses the tool's arguments into TCliOptions without throwing. TParser reads the arguments one
 * at a time, separating options from positionals and applying each option's value as it goes. It
 * then checks the command, its number of paths and which options that command allows. Every fault
 * goes through Fail, which keeps only the first, and parsing continues. A --help or --version
 * anywhere clears any fault. ParseSplitSize turns a --size value into bytes.
 */
#include "TCommandLine.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <utility>

#include "engine/FileSplitter.h"
#include "engine/format/TPartSetFormat.h"

namespace quarzel::cli {

namespace {

// One bit per command; an option's Commands mask holds the bits of the commands that accept it.
constexpr unsigned ForSplit = 1;
constexpr unsigned ForRestore = 2;
constexpr unsigned ForCheck = 4;
constexpr unsigned ForVerify = 8;
constexpr unsigned ForRepair = 16;
constexpr unsigned ForAll = ForSplit | ForRestore | ForCheck | ForVerify | ForRepair;

// A known option: its long and short spellings, whether it takes a value, and the commands it is
// allowed with.
struct TOption {
    std::string_view Name;
    std::string_view ShortName;  // empty where there is none
    bool TakesValue;
    unsigned Commands;

    bool IsCalled(std::string_view Spelling) const {
        return Spelling == Name || (!ShortName.empty() && Spelling == ShortName);
    }
};

// Options are matched by exact spelling up to any '='. Combined short flags such as -qh match
// nothing and are reported as unknown.
constexpr std::array<TOption, 13> Options = {{
    {"--size", "", true, ForSplit},
    {"--recovery", "", true, ForSplit},
    {"--name", "", true, ForSplit},
    {"--no-manifest", "", false, ForSplit},
    {"--ask-disk", "", false, ForSplit | ForRestore},
    {"--eject", "", false, ForSplit},
    {"--read-back", "", false, ForSplit},
    {"--no-read-back", "", false, ForSplit},
    {"--no-overwrite", "", false, ForSplit | ForRestore},
    {"--lang", "", true, ForAll},
    {"--quiet", "-q", false, ForSplit | ForRestore | ForRepair},
    {"--help", "-h", false, ForAll},
    {"--version", "", false, ForAll},
}};

// A command's name, its bit in the option masks, and the names of its path arguments, which
// MissingArgument and EmptyArgument messages quote.
struct TCommandInfo {
    std::string_view Name;
    TCommand Command;
    unsigned Flag;
    std::array<std::string_view, 2> Paths;  // names of the path arguments, empty where none
};

// Split and restore take two paths; check, verify and repair take one.
constexpr std::array<TCommandInfo, 5> Commands = {{
    {"split", TCommand::Split, ForSplit, {"SOURCE", "DESTDIR"}},
    {"restore", TCommand::Restore, ForRestore, {"ORIGINAL", "DESTDIR"}},
    {"check", TCommand::Check, ForCheck, {"ORIGINAL", ""}},
    {"verify", TCommand::Verify, ForVerify, {"ORIGINAL", ""}},
    {"repair", TCommand::Repair, ForRepair, {"ORIGINAL", ""}},
}};

// A set's name is a file name: no directory, nothing a directory entry cannot be called.
bool IsFileName(std::string_view Name) {
    // Rejects an empty name, the two dot names and any slash, so a --name value cannot carry a
    // directory part.
    return !Name.empty() && Name != "." && Name != ".." && Name.find('/') == std::string_view::npos;
}

bool EqualsIgnoringCase(std::string_view Left, std::string_view Right) {
    // Compares character by character after tolower; strings of different lengths are unequal.
    return std::ranges::equal(Left, Right, [](char A, char B) {
        return std::tolower(static_cast<unsigned char>(A)) ==
               std::tolower(static_cast<unsigned char>(B));
    });
}

// Bytes per unit of a --size suffix. No suffix means K, so 700 is 700 × 1024 bytes; a suffix
// longer than one letter, such as MB, is rejected.
std::optional<std::int64_t> UnitBytes(std::string_view Unit) {
    if (Unit.empty()) {
        return 1024;
    }
    if (Unit.size() != 1) {
        return std::nullopt;
    }
    // Case-insensitive: m and M both give 1 MiB.
    switch (std::toupper(static_cast<unsigned char>(Unit[0]))) {
        case 'B':
            return 1;
        case 'K':
            return std::int64_t{1} << 10;
        case 'M':
            return std::int64_t{1} << 20;
        case 'G':
            return std::int64_t{1} << 30;
        default:
            return std::nullopt;
    }
}

// Holds the state of a single parse; ParseCommandLine makes a fresh one for each call.
class TParser {
  public:
    TCliOptions Parse(const std::vector<std::string>& Args);

  private:
    void ReadArgument(const std::vector<std::string>& Args, std::size_t& Index);
    void Apply(const TOption& Option, const std::string& Value);
    void CheckCommand();
    void CheckSplit();
    void Fail(TUsageError Error, std::string Detail);

    TCliOptions FResult;
    std::vector<std::string> FPositional;
    // Each option given, as it was spelt.
    std::vector<std::pair<const TOption*, std::string>> FSeen;
    // Set by --; every later argument is positional, even one that starts with '-'.
    bool FOptionsEnded = false;
    bool FHelp = false;
    bool FVersion = false;
};

TCliOptions TParser::Parse(const std::vector<std::string>& Args) {
    // ReadArgument may move i past an option's value, so the value is not read again as a
    // positional.
    for (std::size_t i = 0; i < Args.size(); ++i) {
        ReadArgument(Args, i);
    }
    // Help or version wins over any recorded fault, so --help still works on an otherwise broken
    // command line.
    if (FHelp || FVersion) {
        FResult.Command = FHelp ? TCommand::Help : TCommand::Version;
        FResult.Error = TUsageError::None;
        return FResult;
    }
    CheckCommand();
    return FResult;
}

void TParser::ReadArgument(const std::vector<std::string>& Args, std::size_t& Index) {
    const std::string& argument = Args[Index];
    // Empty strings, single characters and a lone '-' are positional; '-' stands for standard
    // input or output.
    if (FOptionsEnded || argument.size() < 2 || argument[0] != '-') {
        FPositional.push_back(argument);
        return;
    }
    if (argument == "--") {
        FOptionsEnded = true;
        return;
    }
    // Splits at the first '=' only, so in --name=a=b the value is a=b.
    const std::size_t equals = argument.find('=');
    const std::string_view name = std::string_view(argument).substr(0, equals);
    const auto option = std::ranges::find_if(
        Options, [name](const TOption& Known) { return Known.IsCalled(name); });
    // An '=' on an option that takes no value, as in --quiet=1, is reported as an unknown option.
    if (option == Options.end() || (equals != std::string::npos && !option->TakesValue)) {
        Fail(TUsageError::UnknownOption, argument);
        return;
    }
    // Recorded before the value is read, so CheckCommand still rejects an option not allowed with
    // the command even when its value was missing.
    FSeen.emplace_back(&*option, name);
    std::string value;
    if (equals != std::string::npos) {
        value = argument.substr(equals + 1);
    } else if (option->TakesValue) {
        // A value is taken even if it starts with '-', so --name -q names the set -q.
        if (Index + 1 >= Args.size()) {
            Fail(TUsageError::MissingValue, argument);
            return;
        }
        value = Args[++Index];
    }
    Apply(*option, value);
}

void TParser::Apply(const TOption& Option, const std::string& Value) {
    if (Option.Name == "--size") {
        // Any value ParseSplitSize refuses is recorded as BadSize, and SplitSize keeps its earlier
        // value.
        if (const auto size = ParseSplitSize(Value)) {
            FResult.SplitSize = *size;
        } else {
            Fail(TUsageError::BadSize, Value);
        }
    } else if (Option.Name == "--recovery") {
        int count = 0;
        // from_chars must use up the whole value, so an empty value, 2x or +2 fails, as does any
        // count outside 1 to MaxRecoveryParts.
        const auto [end, error] = std::from_chars(Value.data(), Value.data() + Value.size(), count);
        if (error == std::errc() && end == Value.data() + Value.size() && count >= 1 &&
            count <= TPartSetFormat::MaxRecoveryParts) {
            FResult.RecoveryParts = count;
        } else {
            Fail(TUsageError::BadRecovery, Value);
        }
    } else if (Option.Name == "--lang") {
        // Only the exact lowercase values are accepted; DE is a BadLanguage fault.
        if (Value == "de" || Value == "en") {
            FResult.Language = Value == "de" ? lanDE : lanEN;
        } else {
            Fail(TUsageError::BadLanguage, Value);
        }
    } else if (Option.Name == "--name") {
        // Stored as given; CheckSplit later requires it to be a plain file name.
        FResult.Name = Value;
    } else if (Option.Name == "--no-manifest") {
        FResult.NoManifest = true;
    } else if (Option.Name == "--ask-disk") {
        FResult.AskDisk = true;
    } else if (Option.Name == "--eject") {
        // Ejecting a medium only makes sense where the next one is asked for.
        FResult.Eject = true;
        FResult.AskDisk = true;
    } else if (Option.Name == "--read-back" || Option.Name == "--no-read-back") {
        // The last one given counts.
        FResult.ReadBack = Option.Name == "--read-back";
    } else if (Option.Name == "--no-overwrite") {
        FResult.NoOverwrite = true;
    } else if (Option.Name == "--quiet") {
        FResult.Quiet = true;
    } else {
        (Option.Name == "--help" ? FHelp : FVersion) = true;
    }
}

// The first positional is the command and the rest are its paths.
void TParser::CheckCommand() {
    if (FPositional.empty()) {
        Fail(TUsageError::NoCommand, "");
        return;
    }
    // Command names match exactly and with case, so Split is an unknown command.
    const auto command = std::ranges::find(Commands, FPositional[0], &TCommandInfo::Name);
    if (command == Commands.end()) {
        Fail(TUsageError::UnknownCommand, FPositional[0]);
        return;
    }
    FResult.Command = command->Command;
    FResult.Paths.assign(FPositional.begin() + 1, FPositional.end());
    // wanted counts the non-empty path names in the table: 2 for split and restore, 1 for the
    // others.
    const auto wanted = static_cast<std::size_t>(
        std::ranges::count_if(command->Paths, [](std::string_view Name) { return !Name.empty(); }));
    if (FResult.Paths.size() < wanted) {
        // Paths.size() is below wanted here, so it indexes the first absent argument. For example,
        // split x reports DESTDIR.
        Fail(TUsageError::MissingArgument, std::string(command->Paths[FResult.Paths.size()]));
    } else if (FResult.Paths.size() > wanted) {
        // Indexing at wanted names the first surplus argument, e.g. b in check a b.
        Fail(TUsageError::ExtraArgument, FResult.Paths[wanted]);
    }
    // An empty name would stand for the root in the engine's paths.
    for (std::size_t i = 0; i < std::min(wanted, FResult.Paths.size()); ++i) {
        // Only paths that were actually given are checked, so an absent path is not also reported
        // as empty.
        if (FResult.Paths[i].empty()) {
            Fail(TUsageError::EmptyArgument, std::string(command->Paths[i]));
        }
    }
    for (const auto& [option, spelling] : FSeen) {
        // An option outside the command's mask, such as --size with check, is reported with the
        // spelling the user typed.
        if ((option->Commands & command->Flag) == 0) {
            Fail(TUsageError::OptionNotAllowed, spelling);
        }
    }
    // The split-only checks run last, so their faults lose to any reported above.
    if (command->Command == TCommand::Split) {
        CheckSplit();
    }
}

void TParser::CheckSplit() {
    // A --size that failed to parse has already recorded BadSize, which Fail keeps instead of this
    // fault.
    if (FResult.SplitSize == 0) {
        Fail(TUsageError::MissingSize, "--size");
    }
    const bool fromStdin = !FResult.Paths.empty() && FResult.Paths[0] == "-";
    // Whether --name was given comes from FSeen, not from the stored name. So --name= counts as
    // given and then fails IsFileName as empty.
    const bool named =
        std::ranges::any_of(FSeen, [](const auto& Seen) { return Seen.first->Name == "--name"; });
    if (fromStdin && !named) {
        Fail(TUsageError::MissingName, "--name");
    } else if (named && !fromStdin) {
        Fail(TUsageError::NameWithoutStdin, "--name");
    } else if (named && !IsFileName(FResult.Name)) {
        Fail(TUsageError::BadName, FResult.Name);
    }
    // The count goes into part 000 when the data have ended, so it must still be there.
    if (fromStdin && FResult.AskDisk) {
        Fail(TUsageError::AskDiskWithStdin, "--ask-disk");
    }
    // The recovery parts read the source once more, which a pipe cannot give again.
    if (fromStdin && FResult.RecoveryParts > 0) {
        Fail(TUsageError::RecoveryWithStdin, "--recovery");
    }
}

void TParser::Fail(TUsageError Error, std::string Detail) {
    // The first fault is the one worth telling.
    if (FResult.Error == TUsageError::None) {
        FResult.Error = Error;
        FResult.ErrorDetail = std::move(Detail);
    }
}

}  // namespace

// A fresh parser for each call, so no state carries over between calls.
TCliOptions ParseCommandLine(const std::vector<std::string>& Args) {
    return TParser().Parse(Args);
}

std::optional<std::int64_t> ParseSplitSize(std::string_view Text) {
    // fat32 in any case gives Fat32SplitSizeK kilobytes, converted to bytes.
    if (EqualsIgnoringCase(Text, "fat32")) {
        return TPartSetFormat::Fat32SplitSizeK * 1024;
    }
    std::uint64_t number = 0;
    // Reads the leading digits, and the rest is the unit: 700M gives 700 and M. A sign, no digits
    // or a number too large for 64 bits fails.
    const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), number);
    if (error != std::errc()) {
        return std::nullopt;
    }
    const auto unit = UnitBytes(Text.substr(static_cast<std::size_t>(end - Text.data())));
    // Rejects zero and sizes above TFileSplitter::MaxSplitSize. Dividing the limit by the unit
    // tests this without overflowing the product: 100M passes if 100 ≤ limit / 1048576, giving
    // 104857600 bytes.
    if (!unit || number == 0 ||
        number > static_cast<std::uint64_t>(TFileSplitter::MaxSplitSize / *unit)) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(number) * *unit;
}

}  // namespace quarzel::cli
