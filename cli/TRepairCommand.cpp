#include "TRepairCommand.h"

#include <unistd.h>

#include <iostream>

#include "cli/ExitStatus.h"
#include "cli/StopSignal.h"
#include "engine/OutcomeTexts.h"
#include "engine/TManifest.h"
#include "engine/TRecoveryRepair.h"
#include "platform/FileSystem.h"
#include "platform/Handles.h"
#include "platform/Paths.h"

namespace quarzel::cli {

TRepairCommand::TRepairCommand(const std::string& Original, TSplitLanguage Language, bool Quiet)
    : FDir(ExtractFileDir(Original)),
      FBaseName(ExtractFileName(Original)),
      FLanguage(Language),
      FQuiet(Quiet) {}

int TRepairCommand::Run() {
    const std::string original = JoinPath(FDir, FBaseName);
    const std::string manifestPath = JoinPath(FDir, TManifest::FileName(FBaseName));
    if (!FileExists(manifestPath)) {
        WriteText(STDERR_FILENO,
                  Tr("Die Prüfsummendatei fehlt: \n", "The checksum file is missing: \n") +
                      manifestPath + "\n");
        return exError;
    }
    const TManifest manifest = TManifest::Load(manifestPath, FLanguage);
    manifest.CheckParts(FBaseName, std::nullopt);
    const int recoveryParts = manifest.RecoveryParts(FBaseName);
    if (recoveryParts == 0) {
        WriteText(STDERR_FILENO, Tr("Der Teilesatz hat keine Wiederherstellungsteile: \n",
                                    "The part set has no recovery parts: \n") +
                                     original + "\n");
        return exError;
    }
    TRecoveryRepair repair(FDir, FBaseName, FLanguage);
    repair.Examine(recoveryParts);
    manifest.CheckParts(FBaseName, repair.Set().DataParts);
    repair.CheckAgainst(manifest);
    if (!repair.CanRebuild()) {
        WriteText(STDERR_FILENO, repair.TooMuchLostText() + "\n");
        return exTooMuchLost;
    }
    repair.OnProgress = [](int, bool& Abort) { Abort = StopRequested(); };
    repair.OnRebuilt = [this](const std::string& Path) {
        if (!FQuiet) {
            std::cout << RebuiltPartText(FLanguage) << Path << std::endl;
        }
    };
    if (!repair.Rebuild()) {
        WriteText(STDERR_FILENO, Tr("Manueller Abbruch.\nEs wurde nichts ersetzt.\n",
                                    "User break.\nNothing was replaced.\n"));
        return exStopped;
    }
    if (!FQuiet) {
        std::cout << Tr("Der Teilesatz ist vollständig.", "The part set is whole.") << '\n';
    }
    return exSuccess;
}

const char* TRepairCommand::Tr(const char* German, const char* English) const {
    return quarzel::Tr(FLanguage, German, English);
}

}  // namespace quarzel::cli
