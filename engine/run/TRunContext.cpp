#include "engine/run/TRunContext.h"

#include "engine/run/MediumQueries.h"
#include "engine/text/OutcomeTexts.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/TApplication.h"

namespace quarzel {

TRunContext::TRunContext(const TSplitterSettings& Settings, const TSplitEvents& Events)
    : FSettings(Settings), FEvents(Events) {}

void TRunContext::Pulse() const {
    if (FSettings.KeepResponsive && Application != nullptr) {
        Application->ProcessMessages();
    }
}

std::function<void()> TRunContext::Pulser() const {
    if (!FSettings.KeepResponsive) {
        return {};
    }
    return [this] { Pulse(); };
}

bool TRunContext::WaitForMedium(int No, int Total, const std::string& FileName) {
    if (!FSettings.DiskRequest) {
        return true;
    }
    const TRunOutcome outcome{TStep::Stopped, TQuestion::NextDisk, FileName};
    return !(FEvents.OnNextDisk
                 ? StopIf(RaiseEvent(FEvents.OnNextDisk, No, FileName), outcome)
                 : AskOkCancel(InsertDiskText(No, Total, FileName, "Please insert disk "),
                               Tr(Language(), "Bestätigung", "Confirmation"), outcome));
}

bool TRunContext::WaitForSpace(int No, const std::string& FileName, std::int64_t Required) {
    for (;;) {
        const std::int64_t missing = ProofDiskSpace(FileName, Required);
        if (missing <= 0) {
            return true;
        }
        const TRunOutcome outcome{TStep::Stopped, TQuestion::NoDiskSpace, FileName, missing};
        const bool stop =
            FEvents.OnNoDiskSpace
                ? StopIf(RaiseEvent(FEvents.OnNoDiskSpace, No, FileName, missing), outcome)
                : Unanswerable(outcome) ||
                      AskOkCancel(NoDiskSpaceText(Language(), FileName, missing),
                                  Tr(Language(), "Fehler", "Error"), outcome);
        if (stop) {
            return false;
        }
    }
}

std::function<std::string()> TRunContext::MediumArrivals() const {
    return [] { return std::string(); };
}

std::function<std::string()> TRunContext::MediumEjector() {
    return {};
}

bool TRunContext::AskForMissingPart(int No, const std::string& PartName) {
    const TRunOutcome outcome{TStep::Stopped, TQuestion::MissingPart, PartName};
    const TSplitFileEvent& event =
        FSettings.DiskRequest ? FEvents.OnNextDisk : FEvents.OnMissingFile;
    if (event) {
        return StopIf(RaiseEvent(event, No, PartName), outcome);
    }
    if (Unanswerable(outcome)) {
        return true;
    }
    if (!FSettings.DiskRequest) {
        return AskOkCancel(
            Tr(Language(), "Datei nicht gefunden:\n\n", "File not exists:\n\n") + PartName,
            Tr(Language(), "Fehler", "Error"), outcome);
    }
    return AskOkCancel(
        InsertDiskText(No, static_cast<int>(FSplitCount), PartName, "Please insert disk no "),
        Tr(Language(), "Bestätigung", ""), outcome);
}

void TRunContext::CheckDestDir() const {
    if (!ExDirectory(FSettings.DestDir)) {
        throw Exception(Tr(Language(), "Das Zielverzeichnis existiert nicht: \n",
                           "The destination directory not exists: \n") +
                            FSettings.DestDir,
                        LookupError(FSettings.DestDir));
    }
}

bool TRunContext::RefuseExisting(const std::string& Name) {
    return FileExists(Name) && StopIf(RaiseEvent(FEvents.OnFileExists, Name),
                                      {TStep::Stopped, TQuestion::FileExists, Name});
}

bool TRunContext::StopIf(bool Stop, TRunOutcome Outcome) {
    if (Stop) {
        FOutcome = std::move(Outcome);
        FOutcome.Step = FOutcome.Step == TStep::Done ? TStep::Stopped : FOutcome.Step;
    } else {
        FOutcome = {};
    }
    return Stop;
}

bool TRunContext::AskOkCancel(const std::string& Text, const std::string& Caption,
                              TRunOutcome Outcome) {
    // With nobody to ask, stopping is the answer that cannot lose data.
    return StopIf(
        Application == nullptr || Application->MessageBox(Text, Caption, MB_OKCANCEL) == IDCANCEL,
        std::move(Outcome));
}

bool TRunContext::Unanswerable(TRunOutcome Outcome) {
    if (Application != nullptr && Application->CanAsk()) {
        return false;
    }
    Outcome.Step = TStep::Unanswered;
    return StopIf(true, std::move(Outcome));
}

std::string TRunContext::InsertDiskText(int No, int Total, const std::string& FileName,
                                        const char* EnglishStart) const {
    return Tr(Language(), "Bitte legen Sie den Datenträger ", EnglishStart) +
           std::to_string(No + 1) + " / " + std::to_string(Total) +
           Tr(Language(), " ein.\nDatei: ", ".\nFile: ") + FileName;
}

}  // namespace quarzel
