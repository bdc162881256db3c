/*
 * Turns the engine's progress events into text on standard error in one of three styles: nothing,
 * a line per finished part, or one terminal line redrawn in place. Block and PartDone keep a
 * running byte count: the finished parts plus the current part's share by percent. ShowLive
 * derives the percent, rate and time left from that count. The byte sizes come from the two
 * callbacks, asked again whenever a new part number appears. Live writes the redrawn line and
 * marks it open, and EndLine, also run by the destructor, closes it with a newline before any line
 * of its own is written.
 */
#include "TProgressPrinter.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "cli/CliTexts.h"
#include "engine/text/ReadBackTexts.h"
#include "platform/Handles.h"

namespace quarzel::cli {

namespace {

// A terminal line redrawn more often than this only flickers.
constexpr auto RedrawInterval = std::chrono::milliseconds(100);
constexpr double MiB = 1024.0 * 1024.0;

// snprintf cuts anything longer than 159 characters, since the buffer holds 160 bytes with its
// terminator.
std::string Format(const char* Pattern, auto... Values) {
    char text[160];
    std::snprintf(text, sizeof text, Pattern, Values...);
    return text;
}

// Rounds to whole seconds and shows h:mm:ss from an hour on, else m:ss; 3725.4 seconds round to
// 3725 and read 1:02:05, and 125 reads 2:05.
std::string Duration(double Seconds) {
    const auto whole = static_cast<long>(Seconds + 0.5);
    return whole >= 3600 ? Format("%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60)
                         : Format("%ld:%02ld", whole / 60, whole % 60);
}

}  // namespace

// FTotal starts from the total asked with a part count of 0, never below 0. FShown starts at
// FStart, so the first unforced redraw waits out the interval.
TProgressPrinter::TProgressPrinter(TProgressStyle Style, TSplitLanguage Language,
                                   TTotalBytes TotalBytes, TPartBytes PartBytes)
    : FStyle(Style),
      FLanguage(Language),
      FTotalBytes(std::move(TotalBytes)),
      FPartBytes(std::move(PartBytes)),
      FTotal(std::max<std::int64_t>(FTotalBytes(0), 0)),
      FStart(std::chrono::steady_clock::now()),
      FShown(FStart) {}

TProgressPrinter::~TProgressPrinter() {
    EndLine();
}

// CurrentPartBytes is called here only for its side effect of refreshing the current part's size
// and the total when No changes.
void TProgressPrinter::Block(int No, int Parts, int Percent) {
    CurrentPartBytes(No, Parts);
    FCurrentPercent = Percent;
    ShowLive(No, Parts, false);
}

// The part's bytes join the finished sum before FCurrentNo goes back to -1, so the next Block asks
// the callbacks afresh even for the same number. FFinishedParts becomes No + 1 for the
// part-counting percent.
void TProgressPrinter::PartDone(int No, int Parts, const std::string& PartName) {
    FFinishedBytes += CurrentPartBytes(No, Parts);
    FFinishedParts = No + 1;
    FCurrentNo = -1;
    FCurrentPercent = 0;
    if (FStyle == TProgressStyle::Lines) {
        const std::string line =
            PartText(No, Parts) + Tr(FLanguage, " fertig: ", " done: ") + PartName + "\n";
        WriteText(STDERR_FILENO, line);
    }
    ShowLive(No, Parts, true);
}

void TProgressPrinter::Verify(int Percent) {
    if (IsTimeToShow(Percent == 100)) {
        Live(Format(Tr(FLanguage, "Checksumme prüfen ... %d%%", "Proof checksum ... %d%%"),
                    Percent));
    }
}

void TProgressPrinter::Recovery(int Percent) {
    if (IsTimeToShow(Percent == 100)) {
        Live(Format(Tr(FLanguage, "Wiederherstellungsteile ... %d%%", "Recovery parts ... %d%%"),
                    Percent));
    }
}

void TProgressPrinter::RecoveryPartDone(int Index, int Count, const std::string& Name) {
    if (FStyle == TProgressStyle::Lines) {
        WriteText(STDERR_FILENO, Format(Tr(FLanguage, "Wiederherstellungsteil %d/%d fertig: ",
                                           "recovery part %d/%d done: "),
                                        Index + 1, Count) +
                                     Name + "\n");
    }
}

// In the Lines style a medium gets a line only when it differs from the remembered one.
// FReadingBack is cleared at 100 percent, so a later read-back on the same medium gets a new line.
void TProgressPrinter::ReadBack(const std::string& Medium, int Percent) {
    if (FStyle == TProgressStyle::Lines && Medium != FReadingBack) {
        WriteText(STDERR_FILENO, ReadingBackText(FLanguage, Medium) + "\n");
    }
    FReadingBack = Percent < 100 ? Medium : std::string();
    if (IsTimeToShow(Percent == 100)) {
        Live(ReadingBackText(FLanguage, Medium) + Format(" ... %d%%", Percent));
    }
}

void TProgressPrinter::Note(const std::string& Text) {
    if (FStyle == TProgressStyle::Quiet) {
        return;
    }
    EndLine();
    WriteText(STDERR_FILENO, Text + "\n");
}

void TProgressPrinter::Verified() {
    if (FStyle == TProgressStyle::Quiet) {
        return;
    }
    EndLine();
    WriteText(STDERR_FILENO, std::string(ChecksumOkText(FLanguage)) + "\n");
}

void TProgressPrinter::EndLine() {
    if (FLineOpen) {
        WriteText(STDERR_FILENO, "\n");
        FLineOpen = false;
    }
}

// True only in the Live style, and then either when forced or when at least RedrawInterval has
// passed since the last redraw; a true answer moves FShown to now.
bool TProgressPrinter::IsTimeToShow(bool Always) {
    const auto now = std::chrono::steady_clock::now();
    if (FStyle != TProgressStyle::Live || (!Always && now - FShown < RedrawInterval)) {
        return false;
    }
    FShown = now;
    return true;
}

void TProgressPrinter::ShowLive(int No, int Parts, bool Always) {
    if (!IsTimeToShow(Always)) {
        return;
    }
    // The current part counts at its percentage: 100 MiB finished plus a 50 MiB part at 40 percent
    // gives 120 MiB.
    const std::int64_t done = FFinishedBytes + FCurrentBytes * FCurrentPercent / 100;
    const double seconds = Seconds();
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
    // Without a known size (an empty source, a part 000 still missing) count whole parts.
    const int percent = FTotal > 0
                            ? static_cast<int>(std::min<std::int64_t>(done * 100 / FTotal, 100))
                            : FFinishedParts * 100 / std::max(Parts, 1);
    // A part number past the count is shown as the last part.
    std::string line = PartText(Parts > 0 ? std::min(No, Parts - 1) : No, Parts);
    // Data from a pipe: neither the share done nor the time left is known.
    if (Parts > 0) {
        line += Format("  %3d%%", percent);
    }
    line += FTotal > 0 ? Format("  %.1f / %.1f MiB", static_cast<double>(done) / MiB,
                                static_cast<double>(FTotal) / MiB)
                       : Format("  %.1f MiB", static_cast<double>(done) / MiB);
    line += Format("  %.1f MiB/s", rate / MiB);
    // Time left appears only once a rate is known and bytes remain; 60 MiB left at 2 MiB/s gives
    // 0:30.
    if (rate > 0 && FTotal > done) {
        const std::string left = Duration(static_cast<double>(FTotal - done) / rate);
        line += Tr(FLanguage, "  noch ", "  ") + left + Tr(FLanguage, "", " left");
    }
    Live(line);
}

std::string TProgressPrinter::PartText(int No, int Parts) const {
    const char* part = Tr(FLanguage, "Teil ", "part ");
    return Parts > 0 ? Format("%s%d/%d", part, No + 1, Parts) : Format("%s%d", part, No + 1);
}

void TProgressPrinter::Live(const std::string& Text) {
    // Back to the line's start, the new text, and away with the rest of the old one.
    WriteText(STDERR_FILENO, "\r" + Text + "\x1b[K");
    FLineOpen = true;
}

// Both callbacks are asked only when No changes, with negative answers taken as 0. The total is
// asked again as well, so parts whose size becomes known later are counted.
std::int64_t TProgressPrinter::CurrentPartBytes(int No, int Parts) {
    if (No != FCurrentNo) {
        FCurrentNo = No;
        FCurrentBytes = std::max<std::int64_t>(FPartBytes(No, Parts), 0);
        FTotal = std::max<std::int64_t>(FTotalBytes(Parts), 0);
    }
    return FCurrentBytes;
}

double TProgressPrinter::Seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - FStart).count();
}

}  // namespace quarzel::cli
