#include "cli/TRestoreCommand.h"

#include <unistd.h>

#include <algorithm>

#include "cli/CliPaths.h"
#include "cli/CliTexts.h"
#include "cli/ErrorLines.h"
#include "cli/ExitStatus.h"
#include "engine/format/TPartSetFormat.h"
#include "engine/text/MediumTexts.h"
#include "platform/FileSystem.h"
#include "platform/Handles.h"
#include "platform/Paths.h"

namespace quarzel::cli {

int TRestoreCommand::Run() {
    const bool toStdout = FOptions.Paths[1] == "-";
    const std::string original = Original(FOptions.Paths[0]);
    Prepare(original, toStdout ? "" : Absolute(FOptions.Paths[1]));
    THandleStream output(STDOUT_FILENO, "-", fmOpenWrite);
    if (toStdout) {
        FSplitter.SetDestStream(&output);
    }
    const std::string partsDir = ExtractFileDir(original);
    // Nobody can bring a missing part: name every one before anything is written, unless
    // recovery parts can rebuild them.
    if (!FCanAsk && !FOptions.AskDisk && !FSplitter.HasRecoveryParts()) {
        if (const std::string missing = MissingParts(partsDir); !missing.empty()) {
            ReportError(MissingPartsText(FLanguage, missing));
            return exPartsMissing;
        }
    }
    TProgressPrinter printer(
        Style(), FLanguage, [=, this](int Parts) { return TotalBytes(partsDir, Parts); },
        [=, this](int No, int Parts) { return PartBytes(partsDir, No, Parts); });
    AssignEvents(printer, partsDir);
    FSplitter.OnRebuilt = [this, &printer](const std::string& Path) {
        if (!FOptions.Quiet) {
            printer.EndLine();
            WriteText(STDERR_FILENO, RebuiltPartText(FLanguage) + Path + "\n");
        }
    };
    if (!FSplitter.Unsplit()) {
        return Stopped(printer, RestoreBreakText(FLanguage));
    }
    if (!FSplitter.SumCheck()) {
        if (FSplitter.Aborted()) {
            return Stopped(printer, RestoreBreakText(FLanguage));
        }
        printer.EndLine();
        ReportError(ChecksumMismatchReport(FLanguage, FSplitter.UnverifiedFile()));
        return exChecksumMismatch;
    }
    printer.Verified();
    return exSuccess;
}

std::string TRestoreCommand::PlacedText(const std::string& FileName) const {
    return PartFoundText(FLanguage, FileName);
}

std::string TRestoreCommand::MissingParts(const std::string& PartsDir) {
    const std::string missing = FSplitter.FilesComplete();
    // An empty part 000 is there but damaged, which the restore reports.
    return missing == PartName(PartsDir, 0) && FileExists(missing) ? std::string() : missing;
}

std::int64_t TRestoreCommand::PartBytes(const std::string& PartsDir, int No, int Parts) {
    const auto placed = FPlaced.find(No);
    const std::int64_t size =
        FSplitter.GetFileSize(placed != FPlaced.end() ? placed->second : PartName(PartsDir, No));
    if (size >= 0) {
        // Less the count byte at the start of part 000 and the checksum byte at the end of the
        // last part.
        FSeenBytes[No] = std::max<std::int64_t>(size - TPartSetFormat::Framing(No, Parts), 0);
    }
    if (const auto seen = FSeenBytes.find(No); seen != FSeenBytes.end()) {
        return seen->second;
    }
    // Not seen yet: every part but the last holds as much as part 000, and the last no more.
    const auto first = FSeenBytes.find(0);
    return Parts > 1 && first != FSeenBytes.end() ? first->second : 0;
}

std::int64_t TRestoreCommand::TotalBytes(const std::string& PartsDir, int Parts) {
    const int parts = Parts > 0 ? Parts : FSplitter.GetSplitCountByFirstFile(PartName(PartsDir, 0));
    std::int64_t total = 0;
    for (int i = 0; i < parts; ++i) {
        total += PartBytes(PartsDir, i, parts);
    }
    return total;
}

}  // namespace quarzel::cli
