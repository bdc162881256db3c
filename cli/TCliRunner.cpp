/*
 * Builds the command object for the parsed command and runs it. Each exception the command throws
 * becomes an error line on standard error and an exit status.
 */
#include "TCliRunner.h"

#include "cli/CliPaths.h"
#include "cli/ErrorLines.h"
#include "cli/ExitStatus.h"
#include "cli/StopSignal.h"
#include "cli/TCheckCommand.h"
#include "cli/TRepairCommand.h"
#include "cli/TRestoreCommand.h"
#include "cli/TSplitCommand.h"
#include "cli/TVerifyCommand.h"
#include "engine/format/EPartDamaged.h"
#include "engine/format/EPartMissing.h"
#include "engine/recovery/ENoRecoveryPart.h"
#include "platform/Exception.h"

namespace quarzel::cli {

TCliRunner::TCliRunner(TCliOptions Options, TSplitLanguage Language)
    : FOptions(std::move(Options)), FLanguage(Language), FApplication(Language, ReportError) {}

int TCliRunner::Run() {
    try {
        return MakeCommand()->Run();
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
        // The error code goes to WithReason, which adds the system's text for it on its own line
        // unless the code is 0.
        ReportError(WithReason(error.Message(), error.ErrorCode()));
        return exError;
    } catch (const std::exception& error) {
        ReportError(error.what());
        return exError;
    }
}

std::unique_ptr<TCliCommand> TCliRunner::MakeCommand() {
    switch (FOptions.Command) {
        case TCommand::Split:
            // Only split and restore take the whole options, moved out of FOptions, because they
            // need the flags and both paths.
            return std::make_unique<TSplitCommand>(std::move(FOptions), FLanguage, FApplication);
        case TCommand::Restore:
            return std::make_unique<TRestoreCommand>(std::move(FOptions), FLanguage, FApplication);
        case TCommand::Verify:
            // Verify, repair and check take the set's original path, so a part path such as
            // NAME.002 works too.
            return std::make_unique<TVerifyCommand>(Original(FOptions.Paths[0]), FLanguage);
        case TCommand::Repair:
            // Only repair installs the stop handler here, so a signal during a repair sets the
            // stop request instead of ending the program at once.
            InstallStopHandler();
            return std::make_unique<TRepairCommand>(Original(FOptions.Paths[0]), FLanguage,
                                                    FOptions.Quiet);
        // Help and Version are answered in RunCommand and never reach this switch, so the default
        // case is check.
        default:
            return std::make_unique<TCheckCommand>(Original(FOptions.Paths[0]), FLanguage);
    }
}

}  // namespace quarzel::cli
