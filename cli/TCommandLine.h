#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/SplitLanguage.h"

namespace quarzel::cli {

enum class TCommand { None, Split, Restore, Check, Verify, Repair, Help, Version };

enum class TUsageError {
    None,
    NoCommand,
    UnknownCommand,
    UnknownOption,
    MissingValue,
    BadSize,
    BadLanguage,
    MissingArgument,
    EmptyArgument,
    ExtraArgument,
    OptionNotAllowed,
    MissingSize,
    BadRecovery,
    // Found only when the part count is known: more parts and recovery parts than the code
    // allows.
    TooManyPositions,
    MissingName,
    NameWithoutStdin,
    BadName,
    AskDiskWithStdin,
    RecoveryWithStdin,
};

struct TCliOptions {
    TCommand Command = TCommand::None;
    // SOURCE and DESTDIR for split, ORIGINAL and DESTDIR for restore, ORIGINAL for check and
    // verify and repair. SOURCE "-" is standard input, DESTDIR "-" of restore standard output.
    std::vector<std::string> Paths;
    std::int64_t SplitSize = 0;
    int RecoveryParts = 0;
    // The set's name where split reads standard input.
    std::string Name;
    bool NoManifest = false;
    bool AskDisk = false;
    // --read-back and --no-read-back; nothing where the split's destination decides.
    std::optional<bool> ReadBack;
    // Eject each medium through UDisks2 once its parts are on it; implies AskDisk.
    bool Eject = false;
    bool NoOverwrite = false;
    bool Quiet = false;
    std::optional<TSplitLanguage> Language;
    TUsageError Error = TUsageError::None;
    // The argument at fault, or the name of the one that is missing.
    std::string ErrorDetail;
};

// Args without the program's name. Options may stand anywhere, as "--size X" or "--size=X";
// "--" ends them. --help and --version win over everything else.
TCliOptions ParseCommandLine(const std::vector<std::string>& Args);

// Bytes for a SIZE: digits with an optional unit (none or K for KByte, M, G, B) or "fat32";
// nothing for 0, for sizes beyond the engine's largest and for anything else.
std::optional<std::int64_t> ParseSplitSize(std::string_view Text);

}  // namespace quarzel::cli
