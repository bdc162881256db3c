#include "engine/run/TRunContext.h"

#include <filesystem>

#include "engine/format/TPartSetFormat.h"
#include "engine/run/MediumQueries.h"
#include "engine/text/MediumTexts.h"
#include "engine/text/OutcomeTexts.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/MediumEject.h"
#include "platform/Paths.h"
#include "platform/TApplication.h"

namespace quarzel {

namespace {

TMediumPrompt PromptFor(std::string Text, std::string Caption) {
    TMediumPrompt prompt;
    prompt.Text = std::move(Text);
    prompt.Caption = std::move(Caption);
    return prompt;
}

}  // namespace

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

void TRunContext::BeginMedia(const std::string& Dir) {
    FFolder = Dir;
    FEjected.reset();
    FMedia.Start(Dir);
}

bool TRunContext::WaitForMedium(int No, int Total, const std::string& FileName) {
    if (!FSettings.DiskRequest) {
        return true;
    }
    EjectWrittenMedium();
    return AskInsert(No, Total, FileName) && FollowMedium(No, Total, FileName);
}

bool TRunContext::AskInsert(int No, int Total, const std::string& FileName) {
    const TRunOutcome outcome{TStep::Stopped, TQuestion::NextDisk, FileName};
    if (FEvents.OnNextDisk) {
        return !StopIf(RaiseEvent(FEvents.OnNextDisk, No, FileName), outcome);
    }
    TMediumPrompt prompt = PromptFor(InsertDiskText(No, Total, FileName, "Please insert disk "),
                                     Tr(Language(), "Bestätigung", "Confirmation"));
    return !AskMedium(prompt, outcome);
}

bool TRunContext::FollowMedium(int No, int Total, const std::string& FileName) {
    const TRunOutcome outcome{TStep::Stopped, TQuestion::NextDisk, FileName};
    for (;;) {
        TMediumFollower::TVerdict verdict = FMedia.Find();
        std::string notice;
        switch (verdict.Finding) {
            case TMediumFollower::TFinding::Write:
                return Place(No, verdict.Folder, FileName);
            case TMediumFollower::TFinding::Choose: {
                TMediumPrompt prompt =
                    PromptFor(ChooseMediumText(Language(), verdict.New), MediumCaption(Language()));
                for (const TMedium& medium : verdict.Choices) {
                    prompt.Choices.push_back(MediumText(Language(), medium));
                }
                if (AskMedium(prompt, outcome)) {
                    return false;
                }
                const auto choice = static_cast<std::size_t>(prompt.Choice);
                if (choice < verdict.Choices.size()) {
                    return Place(No, FMedia.FolderOn(verdict.Choices[choice]), FileName);
                }
                continue;
            }
            case TMediumFollower::TFinding::SameMedium: {
                if (Unanswerable(outcome)) {
                    return false;
                }
                if (Application != nullptr &&
                    Application->MessageBox(
                        SameMediumText(Language(), FMedia.LastNo(), verdict.Choices.front()),
                        MediumCaption(Language()), MB_YESNO | MB_ICONQUESTION) == IDYES) {
                    return Place(No, verdict.Folder, FileName);
                }
                break;
            }
            case TMediumFollower::TFinding::NoneNew:
                notice = NoNewMediumText(Language());
                break;
            case TMediumFollower::TFinding::Vanished:
                notice =
                    MediumGoneText(Language(), FSettings.DestDir, FMedia.StartMedium()->MountPoint);
                break;
        }
        if (!notice.empty()) {
            notice += "\n\n";
        }
        notice += InsertDiskText(No, Total, FileName, "Please insert disk ");
        TMediumPrompt prompt = PromptFor(notice, MediumCaption(Language()));
        if (AskMedium(prompt, outcome)) {
            return false;
        }
    }
}

bool TRunContext::Place(int No, const std::string& Folder, const std::string& FileName) {
    // A folder below a new medium's root is made as it was on the first.
    FFolder = Folder;
    if (!FMedia.Following()) {
        return true;
    }
    std::error_code error;
    if (!DirectoryExists(Folder) && !std::filesystem::create_directories(Folder, error)) {
        std::string text =
            Tr(Language(),
               "Der Ordner konnte nicht angelegt werden: ", "Unable to create the folder: ");
        text += Folder;
        throw Exception(text, error.value());
    }
    return !Raise(FEvents.OnPartPlaced, No, JoinPath(Folder, ExtractFileName(FileName)));
}

void TRunContext::MediumWritten(int No, const std::string& Path) {
    if (FSettings.DiskRequest) {
        FMedia.Written(No, Path);
    }
}

void TRunContext::EjectWrittenMedium() {
    if (!FSettings.DiskRequest || !FSettings.EjectMedia) {
        return;
    }
    const auto last = FMedia.LastPresent();
    if (!last || (FEjected && FEjected->SameFileSystem(*last))) {
        return;
    }
    FEjected = last;
    // Where it fails, the parts are on the medium all the same: the run goes on.
    const std::string text = Eject(*last).Text;
    if (FEvents.OnMediumNews) {
        FEvents.OnMediumNews(text);
    }
}

TEjectReport TRunContext::Eject(const TMedium& Medium) const {
    const TEjectOutcome ejected = EjectMedium(Medium);
    return {EjectOutcomeText(Language(), Medium, ejected), ejected.MayRetry()};
}

void TRunContext::CheckFileFits(const std::string& FileName, std::int64_t Bytes) const {
    if (Bytes <= TPartSetFormat::Fat32FileLimit) {
        return;
    }
    const auto medium = FSettings.Media.MediumOf(FileName);
    if (medium && medium->FsType == "vfat") {
        throw Exception(Fat32LimitText(Language(), FileName, Bytes));
    }
}

std::function<std::string()> TRunContext::MediumArrivals() const {
    const TMediaSource& source = FSettings.Media;
    const TSplitLanguage language = Language();
    return [&source, language, before = source.Media()] {
        std::string text;
        for (const TMedium& medium : source.Media()) {
            if (!ContainsMedium(before, medium)) {
                text += text.empty() ? "" : "\n";
                text += MediumFoundText(language, medium);
            }
        }
        return text;
    };
}

std::function<TEjectReport()> TRunContext::MediumEjector() {
    const auto last = FMedia.LastPresent();
    if (!FSettings.DiskRequest || !last) {
        return {};
    }
    return [this, medium = *last] {
        FEjected = medium;
        return Eject(medium);
    };
}

bool TRunContext::AskMedium(TMediumPrompt& Prompt, TRunOutcome Outcome) {
    if (!Prompt.Arrivals) {
        Prompt.Arrivals = MediumArrivals();
    }
    if (!Prompt.Eject && !FSettings.EjectMedia) {
        Prompt.Eject = MediumEjector();
    }
    // With nobody to ask, stopping is the answer that cannot lose data.
    return StopIf(Application == nullptr || Application->AskForMedium(Prompt) == IDCANCEL,
                  std::move(Outcome));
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
    TMediumPrompt prompt = PromptFor(
        InsertDiskText(No, static_cast<int>(FSplitCount), PartName, "Please insert disk no "),
        Tr(Language(), "Bestätigung", ""));
    return AskMedium(prompt, outcome);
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
