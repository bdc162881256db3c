/*
 * Runs the engine's repair of one part set and reports on standard output, with the outcome as the
 * exit status. Run examines the set first and gives up with its own status when the verdict is
 * that too much is lost. Otherwise it routes stop requests and rebuilt-part and rebuilt-range
 * messages through the repair's callbacks, then rebuilds. Outlook runs an examination of its own
 * for verify and turns its kind into a sentence led by a space, or into an empty string.
 */
#include "TRepairCommand.h"

#include <iostream>

#include "cli/ErrorLines.h"
#include "cli/ExitStatus.h"
#include "cli/StopSignal.h"
#include "engine/recovery/TSetRepair.h"
#include "engine/text/OutcomeTexts.h"
#include "platform/Paths.h"

namespace quarzel::cli {

// The folder and the file name of Original are kept apart, as TSetRepair is built from the two
// separately.
TRepairCommand::TRepairCommand(const std::string& Original, TSplitLanguage Language, bool Quiet)
    : FDir(ExtractFileDir(Original)),
      FBaseName(ExtractFileName(Original)),
      FLanguage(Language),
      FQuiet(Quiet) {}

int TRepairCommand::Run() {
    TSetRepair repair(FDir, FBaseName, FLanguage);
    repair.Examine();
    // The folder's refusal is Rebuild's own, as an error.
    if (const TSetRepair::TOutlook verdict = repair.Verdict();
        verdict.Kind == TSetRepair::TOutlook::TooMuchLost) {
        ReportError(verdict.Text);
        return exTooMuchLost;
    }
    // Each progress call asks the repair to stop once a stop was requested; a false result from
    // Rebuild is reported as a user break.
    repair.OnProgress = [](int, bool& Abort) { Abort = StopRequested(); };
    repair.OnRebuilt = [this](const std::string& Path) {
        if (!FQuiet) {
            std::cout << RebuiltPartText(FLanguage) << Path << std::endl;
        }
    };
    repair.OnRebuiltBytes = [this](const std::string& Path, const TByteRange& Range) {
        if (!FQuiet) {
            std::cout << RebuiltBytesText(FLanguage, Path, Range.First, Range.Last) << std::endl;
        }
    };
    if (!repair.Rebuild()) {
        ReportError(Tr(FLanguage, "Manueller Abbruch.\nEs wurde nichts ersetzt.",
                       "User break.\nNothing was replaced."));
        return exStopped;
    }
    if (!FQuiet) {
        std::cout << Tr(FLanguage, "Der Teilesatz ist vollständig.", "The part set is whole.")
                  << '\n';
    }
    return exSuccess;
}

std::string TRepairCommand::Outlook(const std::vector<std::string>& Whole) const {
    // A fresh TSetRepair is built here, so Outlook does not depend on an earlier Run.
    const TSetRepair::TOutlook outlook = TSetRepair(FDir, FBaseName, FLanguage).Outlook(Whole);
    switch (outlook.Kind) {
        case TSetRepair::TOutlook::NoRecoveryParts:
            return "";
        case TSetRepair::TOutlook::NoUsableRecoveryPart:
            return Tr(FLanguage,
                      " Ohne brauchbaren Wiederherstellungsteil kann quarzel-cli repair ihn nicht "
                      "wiederherstellen.",
                      " Without a usable recovery part quarzel-cli repair cannot rebuild it.");
        case TSetRepair::TOutlook::FolderInPlace:
            return Tr(FLanguage,
                      " Mit einem Ordner an der Stelle eines Teils kann quarzel-cli repair ihn "
                      "nicht wiederherstellen: \n",
                      " With a folder in place of a part quarzel-cli repair cannot rebuild it: "
                      "\n") +
                   outlook.Text;
        case TSetRepair::TOutlook::TooMuchLost: {
            // Appended, not " " + text: g++ 12 at -O3 warns falsely (-Wrestrict) on the latter.
            std::string text = " ";
            return text += outlook.Text;
        }
        default:
            // A count of one takes the singular sentence; any other count is spelled out, so 3
            // gives " With its 3 recovery parts quarzel-cli repair can rebuild it."
            if (outlook.RecoveryParts == 1) {
                return Tr(FLanguage,
                          " Mit seinem Wiederherstellungsteil kann quarzel-cli repair ihn "
                          "wiederherstellen.",
                          " With its recovery part quarzel-cli repair can rebuild it.");
            }
            return Tr(FLanguage, " Mit seinen ", " With its ") +
                   std::to_string(outlook.RecoveryParts) +
                   Tr(FLanguage,
                      " Wiederherstellungsteilen kann quarzel-cli repair ihn wiederherstellen.",
                      " recovery parts quarzel-cli repair can rebuild it.");
    }
}

}  // namespace quarzel::cli
