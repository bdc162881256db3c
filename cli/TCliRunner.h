#pragma once

#include <memory>

#include "cli/TCliCommand.h"
#include "cli/TCommandLine.h"
#include "platform/TTerminalApplication.h"

namespace quarzel::cli {

// Runs the command of a valid command line and tells what it raised, each kind of failure with
// its exit status.
class TCliRunner {
  public:
    TCliRunner(TCliOptions Options, TSplitLanguage Language);
    int Run();

  private:
    std::unique_ptr<TCliCommand> MakeCommand();

    TCliOptions FOptions;
    TSplitLanguage FLanguage;
    TTerminalApplication FApplication;
};

}  // namespace quarzel::cli
