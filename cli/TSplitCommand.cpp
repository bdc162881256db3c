/*
 * Runs a split from a file or from standard input. Run prepares the splitter and sets the part
 * size and the manifest. It refuses with a usage error when the parts plus the recovery parts
 * exceed what the format allows. Otherwise it builds a progress printer fed by a fixed source size
 * and by per-part sizes. It then routes the recovery, read-back and recovery-part events to that
 * printer and to stop requests, and splits.
 */
#include "cli/TSplitCommand.h"

#include <unistd.h>

#include <algorithm>

#include "cli/CliPaths.h"
#include "cli/CliTexts.h"
#include "cli/ExitStatus.h"
#include "cli/StopSignal.h"
#include "engine/format/TPartSetFormat.h"
#include "engine/text/MediumTexts.h"
#include "platform/Handles.h"

namespace quarzel::cli {

int TSplitCommand::Run() {
    const bool fromStdin = FOptions.Paths[0] == "-";
    // Standard input has no path, so the set takes the name given with --name.
    Prepare(fromStdin ? FOptions.Name : Absolute(FOptions.Paths[0]), Absolute(FOptions.Paths[1]));
    FSplitter.SetSplitSize(FOptions.SplitSize);
    FSplitter.SetManifest(!FOptions.NoManifest);
    // The stream lives in Run's scope, so it is still there while Split reads from it.
    THandleStream input(STDIN_FILENO, "-", fmOpenRead);
    if (fromStdin) {
        FSplitter.SetSourceStream(&input);
    }
    // Data from a pipe have no size before they end.
    const std::int64_t sourceBytes =
        fromStdin ? 0
                  : std::max<std::int64_t>(FSplitter.GetFileSize(Absolute(FOptions.Paths[0])), 0);
    const int parts = static_cast<int>(FSplitter.SplitCount());
    // The detail reads as a sum of the two counts, such as "12 + 4".
    if (TPartSetFormat::TooManyPositions(parts, FOptions.RecoveryParts)) {
        FOptions.Error = TUsageError::TooManyPositions;
        FOptions.ErrorDetail =
            std::to_string(parts) + " + " + std::to_string(FOptions.RecoveryParts);
        WriteText(STDERR_FILENO, UsageErrorText(FOptions, FLanguage));
        return exUsage;
    }
    // A split's total never changes, so every part count gets the same source size. From a pipe it
    // stays 0, and the printer counts whole parts.
    TProgressPrinter printer(
        Style(), FLanguage, [sourceBytes](int) { return sourceBytes; },
        [=, this](int No, int Parts) { return PartBytes(No, Parts, sourceBytes); });
    AssignEvents(printer, FSplitter.DestDir());
    FSplitter.SetRecoveryParts(FOptions.RecoveryParts);
    FSplitter.OnRecoveryProgress = [&printer](int percent, bool& Abort) {
        printer.Recovery(percent);
        Abort = StopRequested();
    };
    FSplitter.OnReadBackProgress = [&printer](const std::string& medium, int percent, bool& Abort) {
        printer.ReadBack(medium, percent);
        Abort = StopRequested();
    };
    // Without --read-back or --no-read-back the splitter's own choice stands.
    if (FOptions.ReadBack) {
        FSplitter.SetReadBack(*FOptions.ReadBack ? TReadBackChoice::Always
                                                 : TReadBackChoice::Never);
    }
    FSplitter.OnRecoveryPartDone = [this, &printer](int no, const std::string& filename,
                                                    bool& Abort) {
        printer.EndLine();
        printer.RecoveryPartDone(no, FOptions.RecoveryParts, filename);
        Abort = StopRequested();
    };
    return FSplitter.Split() ? exSuccess : Stopped(printer, SplitBreakText(FLanguage));
}

std::string TSplitCommand::PlacedText(const std::string& FileName) const {
    return PartPlacedText(FLanguage, FileName);
}

// Every part but the last holds SplitSize bytes and the last holds the remainder: 10 MiB split at
// 4 MiB into 3 parts gives 4, 4 and 2 MiB.
std::int64_t TSplitCommand::PartBytes(int No, int Parts, std::int64_t SourceBytes) const {
    const std::int64_t size = FSplitter.SplitSize();
    return No < Parts - 1 ? size : SourceBytes - std::int64_t{Parts - 1} * size;
}

}  // namespace quarzel::cli
