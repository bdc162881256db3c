#include "RunCli.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>

#include "cli/CliLanguage.h"
#include "cli/CliTexts.h"
#include "cli/ErrorLines.h"
#include "cli/ExitStatus.h"
#include "cli/StopSignal.h"
#include "cli/TCliRunner.h"
#include "engine/text/StreamErrorText.h"
#include "platform/Handles.h"
#include "platform/StreamErrors.h"

namespace quarzel::cli {

namespace {

int RunCommand(TCliOptions Options, TSplitLanguage Language) {
    if (Options.Command == TCommand::Help) {
        std::cout << HelpText(Language);
        return exSuccess;
    }
    if (Options.Command == TCommand::Version) {
        std::cout << VersionText();
        return exSuccess;
    }
    if (Options.Error != TUsageError::None) {
        WriteText(STDERR_FILENO, UsageErrorText(Options, Language));
        return exUsage;
    }
    return TCliRunner(std::move(Options), Language).Run();
}

// A report or list that did not reach standard output, on a full disk for one, is a failure,
// however the command went.
int WithOutputWritten(int Status, TSplitLanguage Language) {
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) {
        return Status;
    }
    ReportError(StreamErrorText(Language, EWriteError("-", errno)));
    return Status == exSuccess ? exError : Status;
}

}  // namespace

int RunCli(const std::vector<std::string>& Args) {
    TCliOptions options = ParseCommandLine(Args);
    const TSplitLanguage language = options.Language.value_or(CliLanguageFromEnvironment());
    const int status = WithOutputWritten(RunCommand(std::move(options), language), language);
    // Only now, with every file released and the outcome reported.
    EndIfStopped();
    return status;
}

}  // namespace quarzel::cli
