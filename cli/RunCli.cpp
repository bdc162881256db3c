#include "RunCli.h"

#include <unistd.h>

#include <iostream>

#include "cli/CliLanguage.h"
#include "cli/CliTexts.h"
#include "cli/ExitStatus.h"
#include "cli/StopSignal.h"
#include "cli/TCliRunner.h"
#include "platform/Handles.h"

namespace quarzel::cli {

int RunCli(const std::vector<std::string>& Args) {
    TCliOptions options = ParseCommandLine(Args);
    const TSplitLanguage language = options.Language.value_or(CliLanguageFromEnvironment());
    if (options.Command == TCommand::Help) {
        std::cout << HelpText(language);
        return exSuccess;
    }
    if (options.Command == TCommand::Version) {
        std::cout << VersionText();
        return exSuccess;
    }
    if (options.Error != TUsageError::None) {
        WriteText(STDERR_FILENO, UsageErrorText(options, language));
        return exUsage;
    }
    const int status = TCliRunner(std::move(options), language).Run();
    // Only now, with every file released and the outcome reported.
    EndIfStopped();
    return status;
}

}  // namespace quarzel::cli
