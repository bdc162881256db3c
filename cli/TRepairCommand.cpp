#include "TRepairCommand.h"

#include <iostream>

#include "cli/ErrorLines.h"
#include "cli/ExitStatus.h"
#include "cli/StopSignal.h"
#include "engine/ENoRecoveryPart.h"
#include "engine/OutcomeTexts.h"
#include "engine/TManifest.h"
#include "engine/TRecoveryRepair.h"
#include "platform/FileSystem.h"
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
    if (!NameExists(manifestPath)) {
        ReportError(WithLookupReason(
            Tr("Die Prüfsummendatei fehlt: \n", "The checksum file is missing: \n") +
            manifestPath));
        return exError;
    }
    const TManifest manifest = TManifest::Load(manifestPath, FLanguage);
    manifest.CheckParts(FBaseName, std::nullopt);
    const int recoveryParts = manifest.RecoveryParts(FBaseName);
    if (recoveryParts == 0) {
        ReportError(Tr("Der Teilesatz hat keine Wiederherstellungsteile: \n",
                       "The part set has no recovery parts: \n") +
                    original);
        return exError;
    }
    TRecoveryRepair repair(FDir, FBaseName, FLanguage);
    repair.Examine(manifest);
    if (!repair.CanRebuild()) {
        ReportError(repair.TooMuchLostText());
        return exTooMuchLost;
    }
    repair.OnProgress = [](int, bool& Abort) { Abort = StopRequested(); };
    repair.OnRebuilt = [this](const std::string& Path) {
        if (!FQuiet) {
            std::cout << RebuiltPartText(FLanguage) << Path << std::endl;
        }
    };
    if (!repair.Rebuild()) {
        ReportError(Tr("Manueller Abbruch.\nEs wurde nichts ersetzt.",
                       "User break.\nNothing was replaced."));
        return exStopped;
    }
    if (!FQuiet) {
        std::cout << Tr("Der Teilesatz ist vollständig.", "The part set is whole.") << '\n';
    }
    return exSuccess;
}

std::string TRepairCommand::Outlook(const std::vector<std::string>& Whole) const {
    const TManifest manifest =
        TManifest::Load(JoinPath(FDir, TManifest::FileName(FBaseName)), FLanguage);
    if (manifest.RecoveryParts(FBaseName) == 0) {
        return "";
    }
    TRecoveryRepair repair(FDir, FBaseName, FLanguage);
    try {
        repair.Examine(manifest, Whole);
    } catch (const ENoRecoveryPart&) {
        return Tr(
            " Ohne brauchbaren Wiederherstellungsteil kann quarzel-cli repair ihn nicht "
            "wiederherstellen.",
            " Without a usable recovery part quarzel-cli repair cannot rebuild it.");
    }
    if (!repair.CanRebuild()) {
        // Appended, not " " + text: g++ 12 at -O3 warns falsely (-Wrestrict) on the latter.
        std::string outlook = " ";
        return outlook += repair.TooMuchLostText();
    }
    return Tr(" Mit seinen ", " With its ") + std::to_string(repair.Set().RecoveryParts) +
           Tr(" Wiederherstellungsteilen kann quarzel-cli repair ihn wiederherstellen.",
              " recovery parts quarzel-cli repair can rebuild it.");
}

const char* TRepairCommand::Tr(const char* German, const char* English) const {
    return quarzel::Tr(FLanguage, German, English);
}

}  // namespace quarzel::cli
