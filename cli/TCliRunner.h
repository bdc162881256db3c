#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "cli/TCommandLine.h"
#include "cli/TProgressPrinter.h"
#include "engine/FileSplitter.h"
#include "platform/TTerminalApplication.h"

namespace quarzel::cli {

// Runs one split, restore or check of a valid command line on the engine and tells the
// outcome as an exit status, with the engine's and the window's texts on the way.
class TCliRunner {
  public:
    TCliRunner(TCliOptions Options, TSplitLanguage Language);
    int Run();

  private:
    int RunCommand();
    int Split();
    int Restore();
    int Check();
    int Verify();
    // Source and DestDir as the engine takes them: full paths, or a bare name for a stream.
    void Prepare(const std::string& Source, const std::string& DestDir);
    std::string MissingParts(const std::string& PartsDir);
    void AssignEvents(TProgressPrinter& Printer, const std::string& PartsDir);
    TProgressStyle Style() const;
    std::int64_t SplitPartBytes(int No, int Parts, std::int64_t SourceBytes) const;
    std::int64_t RestorePartBytes(const std::string& PartsDir, int No, int Parts);
    std::int64_t RestoreTotalBytes(const std::string& PartsDir, int Parts);
    std::string PartName(const std::string& Dir, int No) const;
    int Stopped(TProgressPrinter& Printer, const char* BreakText);

    TCliOptions FOptions;
    TSplitLanguage FLanguage;
    TTerminalApplication FApplication;
    TFileSplitter FSplitter;
    bool FCanAsk = false;
    // Where each part went that the run followed onto a medium.
    std::map<int, std::string> FPlaced;
    // The data bytes of each part that a restore has seen, kept when its medium goes.
    std::map<int, std::int64_t> FSeenBytes;
};

}  // namespace quarzel::cli
