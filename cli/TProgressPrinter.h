#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/SplitLanguage.h"

namespace quarzel::cli {

enum class TProgressStyle {
    Quiet,  // nothing
    Lines,  // one line per finished part, for logs and pipes
    Live,   // one line kept up to date, for a terminal
};

// Turns the engine's progress events into progress on standard error.
class TProgressPrinter {
  public:
    // Bytes of data in part No of a set of Parts parts; Parts is 0 while nobody knows it.
    using TPartBytes = std::function<std::int64_t(int No, int Parts)>;
    // Bytes of data of the whole set of Parts parts, 0 where they cannot be told; asked again
    // as each part begins, so that parts that come on other media count as they come.
    using TTotalBytes = std::function<std::int64_t(int Parts)>;

    TProgressPrinter(TProgressStyle Style, TSplitLanguage Language, TTotalBytes TotalBytes,
                     TPartBytes PartBytes);
    ~TProgressPrinter();
    TProgressPrinter(const TProgressPrinter&) = delete;
    TProgressPrinter& operator=(const TProgressPrinter&) = delete;

    void Block(int No, int Parts, int Percent);
    void PartDone(int No, int Parts, const std::string& PartName);
    void Verify(int Percent);
    // The pass that computes the recovery parts, and each of them finished.
    void Recovery(int Percent);
    void RecoveryPartDone(int Index, int Count, const std::string& Name);
    // A split reading back what it wrote on the medium labelled Medium; a line of its own for
    // each time it begins there, where lines are written.
    void ReadBack(const std::string& Medium, int Percent);
    void Verified();
    // A line of its own on where a part goes or what happened to a medium; shown in every
    // style but the quiet one.
    void Note(const std::string& Text);
    // Ends the live line, so that what follows starts on a line of its own.
    void EndLine();

  private:
    bool IsTimeToShow(bool Always);
    void ShowLive(int No, int Parts, bool Always);
    // "part 2/5", or "part 2" without a count.
    std::string PartText(int No, int Parts) const;
    void Live(const std::string& Text);
    std::int64_t CurrentPartBytes(int No, int Parts);
    double Seconds() const;

    TProgressStyle FStyle;
    TSplitLanguage FLanguage;
    TTotalBytes FTotalBytes;
    TPartBytes FPartBytes;
    std::int64_t FTotal;
    std::chrono::steady_clock::time_point FStart;
    std::chrono::steady_clock::time_point FShown;
    std::int64_t FFinishedBytes = 0;
    int FFinishedParts = 0;
    int FCurrentNo = -1;
    std::int64_t FCurrentBytes = 0;
    int FCurrentPercent = 0;
    bool FLineOpen = false;
    // The medium that reads back now, in the lines told.
    std::string FReadingBack;
};

}  // namespace quarzel::cli
