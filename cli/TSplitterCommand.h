#pragma once

#include <map>
#include <string>

#include "cli/TCliCommand.h"
#include "cli/TCommandLine.h"
#include "cli/TProgressPrinter.h"
#include "engine/FileSplitter.h"
#include "platform/TApplication.h"

namespace quarzel::cli {

// A command that runs the engine's splitter with progress on standard error: split and
// restore share how they set it up, follow its events and tell a run that stopped.
class TSplitterCommand : public TCliCommand {
  protected:
    // App: the application object that asks, which must live as long.
    TSplitterCommand(TCliOptions Options, TSplitLanguage Language, const TApplication& App);

    // Source and DestDir as the engine takes them: full paths, or a bare name for a stream.
    void Prepare(const std::string& Source, const std::string& DestDir);
    void AssignEvents(TProgressPrinter& Printer, const std::string& PartsDir);
    TProgressStyle Style() const;
    std::string PartName(const std::string& Dir, int No) const;
    // The exit status of a run that did not end, with what stopped it told.
    int Stopped(TProgressPrinter& Printer, const char* BreakText);
    // What is told where part No was placed at FileName: written there, or read from there.
    virtual std::string PlacedText(const std::string& FileName) const = 0;

    TCliOptions FOptions;
    TSplitLanguage FLanguage;
    const TApplication& FApplication;
    TFileSplitter FSplitter;
    bool FCanAsk = false;
    // Where each part went that the run followed onto a medium.
    std::map<int, std::string> FPlaced;
};

}  // namespace quarzel::cli
