/*
 * Shared setup for the split and restore commands. Prepare points the engine's splitter at a
 * source and a destination and copies the command-line choices into it. AssignEvents routes the
 * splitter's progress events to a TProgressPrinter, and Stopped turns the splitter's recorded
 * outcome into an error message and an exit status. Each progress handler sets Abort from
 * StopRequested, so a stop request ends the run at the next event. FPlaced carries each part's
 * placed file name from the placement event to that part's progress line.
 */
#include "cli/TSplitterCommand.h"

#include <unistd.h>

#include "cli/CliTexts.h"
#include "cli/ErrorLines.h"
#include "cli/ExitStatus.h"
#include "cli/StopSignal.h"
#include "engine/format/TPartSetFormat.h"
#include "engine/text/MediumTexts.h"

namespace quarzel::cli {

TSplitterCommand::TSplitterCommand(TCliOptions Options, TSplitLanguage Language,
                                   const TApplication& App)
    : FOptions(std::move(Options)), FLanguage(Language), FApplication(App) {
    FSplitter.SetLanguage(Language);
}

void TSplitterCommand::Prepare(const std::string& Source, const std::string& DestDir) {
    InstallStopHandler();
    // SetSourceFile also recomputes the split count from the source's size, so the source must be
    // set before SplitCount is read in the handlers.
    FSplitter.SetSourceFile(Source);
    FSplitter.SetDestDir(DestDir);
    FSplitter.SetDiskRequest(FOptions.AskDisk);
    FSplitter.SetEjectMedia(FOptions.Eject);
    if (FOptions.NoOverwrite) {
        // With NoOverwrite, every existing-file question is answered with abort instead of being
        // asked, and the run stops there.
        FSplitter.OnFileExists = [](const std::string&, bool& Abort) { Abort = true; };
    }
    FCanAsk = FApplication.CanAsk();
}

void TSplitterCommand::AssignEvents(TProgressPrinter& Printer, const std::string& PartsDir) {
    FSplitter.OnBlockProgress = [this, &Printer](int no, int percent, bool& Abort) {
        Printer.Block(no, static_cast<int>(FSplitter.SplitCount()), percent);
        Abort = StopRequested();
    };
    // Cleared before each run, so a name placed in an earlier run is never shown for a part of
    // this one.
    FPlaced.clear();
    FSplitter.OnPartPlaced = [this, &Printer](int no, const std::string& filename, bool& Abort) {
        FPlaced[no] = filename;
        Printer.Note(PlacedText(filename));
        Abort = StopRequested();
    };
    FSplitter.OnMediumNews = [&Printer](const std::string& Text) { Printer.Note(Text); };
    // PartsDir is captured by copy. A part with no placed name is shown under its computed name in
    // PartsDir.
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

TProgressStyle TSplitterCommand::Style() const {
    if (FOptions.Quiet) {
        return TProgressStyle::Quiet;
    }
    // Live progress only when standard error is a terminal; when it is redirected, progress goes
    // out as plain lines.
    return ::isatty(STDERR_FILENO) ? TProgressStyle::Live : TProgressStyle::Lines;
}

std::string TSplitterCommand::PartName(const std::string& Dir, int No) const {
    return TPartSetFormat::DataPartName(Dir, FSplitter.BaseName(), No);
}

int TSplitterCommand::Stopped(TProgressPrinter& Printer, const char* BreakText) {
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
    // Where a FileExists question ended the run, its file name is told before the break text; the
    // status is still exStopped.
    if (outcome.Question == TQuestion::FileExists) {
        ReportError(FileExistsText(FLanguage) + outcome.FileName);
    }
    ReportError(BreakText);
    return exStopped;
}

}  // namespace quarzel::cli
