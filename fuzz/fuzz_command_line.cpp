// The command line of quarzel-cli: arguments are the input split at NUL bytes, which no
// argument can hold. A command line that parses says the same when written out in a plain
// form of its own; one that does not gets a message naming the fault; --help always wins.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "cli/CliTexts.h"
#include "cli/TCommandLine.h"
#include "engine/FileSplitter.h"

using quarzel::fuzz::Require;
using namespace quarzel::cli;

namespace {

// Each NUL ends one argument. Because the loop runs while start <= size, empty input gives one
// empty argument, and a trailing NUL gives a trailing empty one: "a\0b" gives {"a","b"}, and "a\0"
// gives {"a",""}.
std::vector<std::string> Arguments(const std::uint8_t* Data, std::size_t Size) {
    std::vector<std::string> args;
    const std::string text(reinterpret_cast<const char*>(Data), Size);
    for (std::size_t start = 0; start <= text.size();) {
        // When no NUL is left, find gives npos, and min caps it at the size so that the last piece
        // runs to the end.
        const auto end = std::min(text.find('\0', start), text.size());
        args.emplace_back(text, start, end - start);
        start = end + 1;
    }
    return args;
}

bool Same(const TCliOptions& A, const TCliOptions& B) {
    return A.Command == B.Command && A.Paths == B.Paths && A.SplitSize == B.SplitSize &&
           A.RecoveryParts == B.RecoveryParts && A.Name == B.Name && A.NoManifest == B.NoManifest &&
           A.AskDisk == B.AskDisk && A.NoOverwrite == B.NoOverwrite && A.Quiet == B.Quiet &&
           A.Language == B.Language && A.Error == B.Error && A.ErrorDetail == B.ErrorDetail;
}

// The default gives "check". CheckParsed returns before PlainForm for Help and Version.
std::string CommandName(TCommand Command) {
    switch (Command) {
        case TCommand::Split:
            return "split";
        case TCommand::Restore:
            return "restore";
        case TCommand::Verify:
            return "verify";
        case TCommand::Repair:
            return "repair";
        default:
            return "check";
    }
}

// Every option spelt out, the command and the paths after "--".
std::vector<std::string> PlainForm(const TCliOptions& Options) {
    std::vector<std::string> args;
    // The size is written in bytes with a "B" suffix, whatever unit the input used; 1474560 gives
    // "--size 1474560B".
    if (Options.SplitSize != 0) {
        args.insert(args.end(), {"--size", std::to_string(Options.SplitSize) + "B"});
    }
    if (Options.RecoveryParts != 0) {
        args.insert(args.end(), {"--recovery", std::to_string(Options.RecoveryParts)});
    }
    // --name is written only for a split reading from "-". Paths[0] exists because CheckParsed has
    // already required two paths for a split.
    if (Options.Command == TCommand::Split && Options.Paths[0] == "-") {
        args.insert(args.end(), {"--name", Options.Name});
    }
    if (Options.NoManifest) {
        args.emplace_back("--no-manifest");
    }
    if (Options.Language) {
        args.insert(args.end(), {"--lang", *Options.Language == quarzel::lanDE ? "de" : "en"});
    }
    if (Options.AskDisk) {
        args.emplace_back("--ask-disk");
    }
    if (Options.NoOverwrite) {
        args.emplace_back("--no-overwrite");
    }
    if (Options.Quiet) {
        args.emplace_back("-q");
    }
    // The command and the paths come after "--", so a path beginning with "-" is meant to stay a
    // path when the plain form is parsed again.
    args.insert(args.end(), {"--", CommandName(Options.Command)});
    args.insert(args.end(), Options.Paths.begin(), Options.Paths.end());
    return args;
}

// Split and Restore take a source and a destination; every other command takes one path.
std::size_t PathCount(TCommand Command) {
    return Command == TCommand::Split || Command == TCommand::Restore ? 2 : 1;
}

void CheckParsed(const TCliOptions& Options) {
    Require(Options.Command != TCommand::None, "a parsed command line has a command");
    // Help and Version are accepted without checking paths or options.
    if (Options.Command == TCommand::Help || Options.Command == TCommand::Version) {
        return;
    }
    Require(Options.Paths.size() == PathCount(Options.Command), "the command's paths");
    if (Options.Command == TCommand::Split) {
        Require(Options.SplitSize >= 1 && Options.SplitSize <= quarzel::TFileSplitter::MaxSplitSize,
                "a split has a size the engine takes");
    } else {
        const bool checks =
            Options.Command == TCommand::Check || Options.Command == TCommand::Verify;
        // Commands other than a split may carry no split options. Check, Verify and Repair also
        // may not carry --ask-disk or --no-overwrite, and Check and Verify may not carry -q. So a
        // restore may take all three of those, and a repair may take -q.
        Require(Options.SplitSize == 0 && Options.RecoveryParts == 0 && Options.Name.empty() &&
                    !Options.NoManifest &&
                    !((checks || Options.Command == TCommand::Repair) &&
                      (Options.AskDisk || Options.NoOverwrite)) &&
                    !(checks && Options.Quiet),
                "only the command's own options");
    }
    // Parsing the plain form must give back every field that Same compares, the error fields
    // included.
    Require(Same(ParseCommandLine(PlainForm(Options)), Options), "the plain form parses the same");
}

// Text without the program's name in front of its lines, which an argument holding a line
// feed gets on each of its lines.
std::string WithoutNames(const std::string& Text) {
    std::string plain;
    for (std::size_t start = 0; start < Text.size();) {
        // end is one past the next line feed, or the text's end where none is left: for "ab\ncd"
        // the lines are "ab\n", then "cd", because min caps npos at size - 1.
        const std::size_t end = std::min(Text.find('\n', start), Text.size() - 1) + 1;
        std::string_view line(Text.data() + start, end - start);
        // The prefix with the space is tried first so that the space goes with the name. A line
        // holding only "quarzel-cli:" before its line feed loses the name as well.
        for (const std::string_view name : {"quarzel-cli: ", "quarzel-cli:"}) {
            if (line.starts_with(name)) {
                line.remove_prefix(name.size());
                break;
            }
        }
        plain += line;
        start = end;
    }
    return plain;
}

void CheckRefused(const TCliOptions& Options) {
    // The message is checked in both languages, whatever language the command line chose.
    for (const auto language : {quarzel::lanDE, quarzel::lanEN}) {
        const std::string text = UsageErrorText(Options, language);
        Require(text.starts_with("quarzel-cli: "), "an error line");
        // The program names are removed first because an ErrorDetail holding a line feed gets a
        // name in front of each of its lines, which would break the search.
        Require(WithoutNames(text).find(Options.ErrorDetail) != std::string::npos,
                "the message names the fault");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    std::vector<std::string> args = Arguments(Data, Size);
    const TCliOptions options = ParseCommandLine(args);
    if (options.Error == TUsageError::None) {
        CheckParsed(options);
    } else {
        CheckRefused(options);
    }
    // This holds for refused command lines as well as parsed ones.
    for (const std::string& path : options.Paths) {
        Require(std::ranges::find(args, path) != args.end(), "a path is one of the arguments");
    }
    // "--help" is put before all other arguments, and it must win even when the rest is faulty.
    args.insert(args.begin(), "--help");
    const TCliOptions help = ParseCommandLine(args);
    Require(help.Command == TCommand::Help && help.Error == TUsageError::None, "--help wins");
    return 0;
}
