#include "TCliRunner.h"

#include <unistd.h>

#include <filesystem>
#include <iostream>

#include "cli/CliTexts.h"
#include "cli/ErrorLines.h"
#include "cli/ExitStatus.h"
#include "cli/StopSignal.h"
#include "cli/TRepairCommand.h"
#include "engine/format/EPartDamaged.h"
#include "engine/format/EPartMissing.h"
#include "engine/format/TPartSetFormat.h"
#include "engine/manifest/TManifest.h"
#include "engine/recovery/ENoRecoveryPart.h"
#include "engine/text/MediumTexts.h"
#include "engine/verify/TSetVerifier.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/Handles.h"
#include "platform/Paths.h"

namespace quarzel::cli {

namespace {

// The engine wants full paths: a bare name would have no directory.
std::string Absolute(const std::string& Path) {
    return Path.empty() || Path[0] == '/' ? Path : std::filesystem::absolute(Path).string();
}

// ORIGINAL as the full path of the original; any part of a set stands for the set.
std::string Original(const std::string& Path) {
    return TPartSetFormat::SetNamedBy(Absolute(Path));
}

// Missing holds the part names one a line, as FilesComplete lists them; a missing part 000
// comes without its line feed.
std::string MissingPartsLines(std::string Missing) {
    if (Missing.back() != '\n') {
        Missing += '\n';
    }
    return Missing;
}

std::string MissingPartsText(TSplitLanguage Language, const std::string& Missing) {
    return FilesNotFoundText(Language) + MissingPartsLines(Missing);
}

std::string VerifyLine(const TPartFinding& Finding, TSplitLanguage Language) {
    switch (Finding.State) {
        case TPartState::Missing:
            return Finding.Path + Tr(Language, ": fehlt.", ": missing.");
        case TPartState::Damaged:
            return Finding.Path + ": " + HashMismatchText(Language);
        default:
            return Finding.Path + ": " + Finding.Reason;
    }
}

}  // namespace

TCliRunner::TCliRunner(TCliOptions Options, TSplitLanguage Language)
    : FOptions(std::move(Options)), FLanguage(Language), FApplication(Language, ReportError) {
    FSplitter.SetLanguage(Language);
}

int TCliRunner::Run() {
    try {
        return RunCommand();
    } catch (const EPartDamaged& error) {
        ReportError(error.what());
        return exChecksumMismatch;
    } catch (const EPartMissing& error) {
        ReportError(error.what());
        return exPartsMissing;
    } catch (const ENoRecoveryPart& error) {
        // Names the set, which is no file, so the system has nothing to add.
        ReportError(error.what());
        return exError;
    } catch (const Exception& error) {
        ReportError(WithReason(error.Message(), error.ErrorCode()));
        return exError;
    } catch (const std::exception& error) {
        ReportError(error.what());
        return exError;
    }
}

int TCliRunner::RunCommand() {
    switch (FOptions.Command) {
        case TCommand::Split:
            return Split();
        case TCommand::Restore:
            return Restore();
        case TCommand::Verify:
            return Verify();
        case TCommand::Repair:
            InstallStopHandler();
            return TRepairCommand(Original(FOptions.Paths[0]), FLanguage, FOptions.Quiet).Run();
        default:
            return Check();
    }
}

int TCliRunner::Split() {
    const bool fromStdin = FOptions.Paths[0] == "-";
    Prepare(fromStdin ? FOptions.Name : Absolute(FOptions.Paths[0]), Absolute(FOptions.Paths[1]));
    FSplitter.SetSplitSize(FOptions.SplitSize);
    FSplitter.SetManifest(!FOptions.NoManifest);
    THandleStream input(STDIN_FILENO, "-", fmOpenRead);
    if (fromStdin) {
        FSplitter.SetSourceStream(&input);
    }
    // Data from a pipe have no size before they end.
    const std::int64_t sourceBytes =
        fromStdin ? 0
                  : std::max<std::int64_t>(FSplitter.GetFileSize(Absolute(FOptions.Paths[0])), 0);
    const int parts = static_cast<int>(FSplitter.SplitCount());
    if (TPartSetFormat::TooManyPositions(parts, FOptions.RecoveryParts)) {
        FOptions.Error = TUsageError::TooManyPositions;
        FOptions.ErrorDetail =
            std::to_string(parts) + " + " + std::to_string(FOptions.RecoveryParts);
        WriteText(STDERR_FILENO, UsageErrorText(FOptions, FLanguage));
        return exUsage;
    }
    TProgressPrinter printer(
        Style(), FLanguage, [sourceBytes](int) { return sourceBytes; },
        [=, this](int No, int Parts) { return SplitPartBytes(No, Parts, sourceBytes); });
    AssignEvents(printer, FSplitter.DestDir());
    FSplitter.SetRecoveryParts(FOptions.RecoveryParts);
    FSplitter.OnRecoveryProgress = [&printer](int percent, bool& Abort) {
        printer.Recovery(percent);
        Abort = StopRequested();
    };
    FSplitter.OnRecoveryPartDone = [this, &printer](int no, const std::string& filename,
                                                    bool& Abort) {
        printer.EndLine();
        printer.RecoveryPartDone(no, FOptions.RecoveryParts, filename);
        Abort = StopRequested();
    };
    return FSplitter.Split() ? exSuccess : Stopped(printer, SplitBreakText(FLanguage));
}

int TCliRunner::Restore() {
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
        Style(), FLanguage, [=, this](int Parts) { return RestoreTotalBytes(partsDir, Parts); },
        [=, this](int No, int Parts) { return RestorePartBytes(partsDir, No, Parts); });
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

int TCliRunner::Check() {
    FSplitter.SetSourceFile(Original(FOptions.Paths[0]));
    const std::string missing = FSplitter.FilesComplete();
    // A script reading the output wants the paths alone.
    const bool forPeople = ::isatty(STDOUT_FILENO);
    if (missing.empty()) {
        if (forPeople) {
            std::cout << AllFilesFoundText(FLanguage) << '\n';
        }
        return exSuccess;
    }
    std::cout << (forPeople ? MissingPartsText(FLanguage, missing) : MissingPartsLines(missing));
    return exPartsMissing;
}

int TCliRunner::Verify() {
    const std::string original = Original(FOptions.Paths[0]);
    const std::string dir = ExtractFileDir(original);
    const std::string name = ExtractFileName(original);
    TSetVerifier verifier(FLanguage);
    const auto findings = verifier.Verify(dir, name);
    if (!findings) {
        const std::string path = JoinPath(dir, TManifest::FileName(name));
        ReportError(WithReason(
            Tr(FLanguage, "Keine Prüfsummendatei gefunden: \n", "No checksum file found: \n") +
                path,
            LookupError(path)));
        return exError;
    }
    int damaged = 0;
    int missing = 0;
    std::vector<std::string> whole;
    for (const TPartFinding& finding : *findings) {
        if (finding.State == TPartState::Whole) {
            whole.push_back(ExtractFileName(finding.Path));
        } else {
            (finding.State == TPartState::Missing ? missing : damaged) += 1;
            std::cout << VerifyLine(finding, FLanguage) << '\n';
        }
    }
    if (damaged + missing == 0) {
        std::cout << Tr(FLanguage, "Der Teilesatz ist vollständig und unbeschädigt.",
                        "The part set is whole.")
                  << '\n';
        return exSuccess;
    }
    // Repair's own verdict, so that verify never promises what repair refuses.
    const std::string outlook = TRepairCommand(original, FLanguage, true).Outlook(whole);
    std::cout << Tr(FLanguage,
                    "Der Teilesatz ist nicht vollständig: ", "The part set is not whole: ")
              << damaged << Tr(FLanguage, " beschädigt, ", " damaged, ") << missing
              << Tr(FLanguage, " fehlen.", " missing.") << outlook << '\n';
    return damaged > 0 ? exChecksumMismatch : exPartsMissing;
}

void TCliRunner::Prepare(const std::string& Source, const std::string& DestDir) {
    InstallStopHandler();
    FSplitter.SetSourceFile(Source);
    FSplitter.SetDestDir(DestDir);
    FSplitter.SetDiskRequest(FOptions.AskDisk);
    FSplitter.SetEjectMedia(FOptions.Eject);
    if (FOptions.NoOverwrite) {
        FSplitter.OnFileExists = [](const std::string&, bool& Abort) { Abort = true; };
    }
    FCanAsk = FApplication.CanAsk();
}

std::string TCliRunner::MissingParts(const std::string& PartsDir) {
    const std::string missing = FSplitter.FilesComplete();
    // An empty part 000 is there but damaged, which the restore reports.
    return missing == PartName(PartsDir, 0) && FileExists(missing) ? std::string() : missing;
}

void TCliRunner::AssignEvents(TProgressPrinter& Printer, const std::string& PartsDir) {
    FSplitter.OnBlockProgress = [this, &Printer](int no, int percent, bool& Abort) {
        Printer.Block(no, static_cast<int>(FSplitter.SplitCount()), percent);
        Abort = StopRequested();
    };
    FPlaced.clear();
    FSplitter.OnPartPlaced = [this, &Printer](int no, const std::string& filename, bool& Abort) {
        FPlaced[no] = filename;
        // A split writes the part there, a restore reads it from there.
        Printer.Note(FOptions.Command == TCommand::Restore ? PartFoundText(FLanguage, filename)
                                                           : PartPlacedText(FLanguage, filename));
        Abort = StopRequested();
    };
    FSplitter.OnMediumNews = [&Printer](const std::string& Text) { Printer.Note(Text); };
    FSplitter.OnFileProgress = [this, &Printer, PartsDir](int no, int, bool& Abort) {
        const auto placed = FPlaced.find(no);
        Printer.PartDone(no, static_cast<int>(FSplitter.SplitCount()),
                         placed != FPlaced.end() ? placed->second : PartName(PartsDir, no));
        Abort = StopRequested();
    };
    FSplitter.OnSumCheckProgress = [&Printer](int percent, bool& Abort) {
        Printer.Verify(percent);
        Abort = StopRequested();
    };
}

TProgressStyle TCliRunner::Style() const {
    if (FOptions.Quiet) {
        return TProgressStyle::Quiet;
    }
    return ::isatty(STDERR_FILENO) ? TProgressStyle::Live : TProgressStyle::Lines;
}

std::int64_t TCliRunner::SplitPartBytes(int No, int Parts, std::int64_t SourceBytes) const {
    const std::int64_t size = FSplitter.SplitSize();
    return No < Parts - 1 ? size : SourceBytes - std::int64_t{Parts - 1} * size;
}

std::int64_t TCliRunner::RestorePartBytes(const std::string& PartsDir, int No, int Parts) {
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

std::int64_t TCliRunner::RestoreTotalBytes(const std::string& PartsDir, int Parts) {
    const int parts = Parts > 0 ? Parts : FSplitter.GetSplitCountByFirstFile(PartName(PartsDir, 0));
    std::int64_t total = 0;
    for (int i = 0; i < parts; ++i) {
        total += RestorePartBytes(PartsDir, i, parts);
    }
    return total;
}

std::string TCliRunner::PartName(const std::string& Dir, int No) const {
    return TPartSetFormat::DataPartName(Dir, FSplitter.BaseName(), No);
}

int TCliRunner::Stopped(TProgressPrinter& Printer, const char* BreakText) {
    Printer.EndLine();
    const TRunOutcome& outcome = FSplitter.Outcome();
    // Without a terminal, the question that nobody could answer tells what was wrong.
    if (outcome.Step == TStep::Unanswered && outcome.Question == TQuestion::NoDiskSpace) {
        ReportError(NoDiskSpaceText(FLanguage, outcome.FileName, outcome.Bytes) + "\n");
        return exError;
    }
    if (outcome.Step == TStep::Unanswered) {
        ReportError(MissingPartsText(FLanguage, outcome.FileName));
        return exPartsMissing;
    }
    if (outcome.Question == TQuestion::FileExists) {
        ReportError(FileExistsText(FLanguage) + outcome.FileName);
    }
    ReportError(BreakText);
    return exStopped;
}

}  // namespace quarzel::cli
