/*
 * Checks a part set against its manifest through TSetVerifier and prints one line for each part
 * that is not whole. The exit status tells which kind of fault was found. When some part is not
 * whole, the names of the whole parts go to TRepairCommand's Outlook, so the summary line ends
 * with repair's own verdict.
 */
#include "cli/TVerifyCommand.h"

#include <iostream>
#include <vector>

#include "cli/ErrorLines.h"
#include "cli/ExitStatus.h"
#include "cli/TRepairCommand.h"
#include "engine/manifest/TManifest.h"
#include "engine/text/OutcomeTexts.h"
#include "engine/verify/TSetVerifier.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

namespace quarzel::cli {

namespace {

// Missing and damaged parts get fixed texts; any other state that is not whole shows the
// verifier's own Reason.
std::string VerifyLine(const TPartFinding& Finding, TSplitLanguage Language) {
    switch (Finding.State) {
        case TPartState::Missing:
            return Finding.Path + Tr(Language, ": fehlt.", ": missing.");
        case TPartState::Damaged:
            return Finding.Path + ": " + HashMismatchText(Language);
        default:
            return Finding.Path + ": " + Finding.Reason;
    }
}

}  // namespace

TVerifyCommand::TVerifyCommand(std::string Original, TSplitLanguage Language)
    : FOriginal(std::move(Original)), FLanguage(Language) {}

int TVerifyCommand::Run() {
    const std::string dir = ExtractFileDir(FOriginal);
    const std::string name = ExtractFileName(FOriginal);
    TSetVerifier verifier(FLanguage);
    const auto findings = verifier.Verify(dir, name);
    // No findings means there is no usable manifest. The error names the expected manifest path
    // beside the set, together with the lookup error for that path.
    if (!findings) {
        const std::string path = JoinPath(dir, TManifest::FileName(name));
        ReportError(WithReason(
            Tr(FLanguage, "Keine Prüfsummendatei gefunden: \n", "No checksum file found: \n") +
                path,
            LookupError(path)));
        return exError;
    }
    int damaged = 0;
    int missing = 0;
    std::vector<std::string> whole;
    for (const TPartFinding& finding : *findings) {
        if (finding.State == TPartState::Whole) {
            whole.push_back(ExtractFileName(finding.Path));
        } else {
            (finding.State == TPartState::Missing ? missing : damaged) += 1;
            std::cout << VerifyLine(finding, FLanguage) << '\n';
        }
    }
    if (damaged + missing == 0) {
        std::cout << Tr(FLanguage, "Der Teilesatz ist vollständig und unbeschädigt.",
                        "The part set is whole.")
                  << '\n';
        return exSuccess;
    }
    // Repair's own verdict, so that verify never promises what repair refuses.
    const std::string outlook = TRepairCommand(FOriginal, FLanguage, true).Outlook(whole);
    std::cout << Tr(FLanguage,
                    "Der Teilesatz ist nicht vollständig: ", "The part set is not whole: ")
              << damaged << Tr(FLanguage, " beschädigt, ", " damaged, ") << missing
              << Tr(FLanguage, " fehlen.", " missing.") << outlook << '\n';
    // Damage outranks absence: with 1 damaged and 3 missing parts the status is
    // exChecksumMismatch.
    return damaged > 0 ? exChecksumMismatch : exPartsMissing;
}

}  // namespace quarzel::cli
