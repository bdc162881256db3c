/*
 * Carries one run's questions about media, free space and existing files, and records in FOutcome
 * how the last question ended. For each file, WaitForMedium and ReadyToWrite set the order. First
 * the medium hook runs, then the medium written last is ejected. Next the user is asked for the
 * next medium, and FollowMedium loops on the follower's verdict until Place sets FFolder and
 * FChosen. Room, an existing file and the chosen medium are then checked again before a path is
 * returned. Each question goes to an event where one is assigned, else to the application object,
 * and every stopping answer passes through StopIf, so Stopped() reflects it.
 */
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

// The returned function captures this, so it must not be called once the context is gone. An empty
// result lets a wait skip pulsing altogether.
std::function<void()> TRunContext::Pulser() const {
    if (!FSettings.KeepResponsive) {
        return {};
    }
    return [this] { Pulse(); };
}

// Clears what an earlier run left behind: the chosen and ejected media, the part asked for last
// and the missing line. A question in the new run then does not count as a repeat.
void TRunContext::BeginMedia(const std::string& Dir) {
    FFolder = Dir;
    FChosen.reset();
    FEjected.reset();
    FAskedPart.clear();
    FStillMissing.clear();
    FMedia.Start(Dir);
}

// Without media requests the file goes straight to Folder(). Otherwise the order matters: the hook
// may still write to the medium written last, only then is that medium ejected, and only then is
// the next one asked for and followed.
bool TRunContext::WaitForMedium(int No, int Total, const std::string& FileName) {
    if (!FSettings.DiskRequest) {
        return true;
    }
    if (FMediumDone && !FMediumDone()) {
        return false;
    }
    EjectWrittenMedium();
    return AskInsert(No, Total, FileName) && FollowMedium(No, Total, FileName);
}

bool TRunContext::AskInsert(int No, int Total, const std::string& FileName) {
    const TRunOutcome outcome{TStep::Stopped, TQuestion::NextDisk, FileName};
    const std::string place = PlaceAskedFor(FileName);
    if (FEvents.OnNextDisk) {
        // The event answers true to stop. StopIf records the NextDisk outcome, and the result is
        // inverted because this method returns true to go on.
        return !StopIf(RaiseEvent(FEvents.OnNextDisk, No, place, Total), outcome);
    }
    TMediumPrompt prompt = PromptFor(InsertDiskText(Language(), No, Total, place, false),
                                     ConfirmationCaption(Language(), false));
    return !AskMedium(prompt, outcome);
}

// Loops until a medium is placed or the user cancels. Without a Notice, ask starts false, so the
// first Find runs right after the answer to AskInsert. Every later round prompts again, leading
// with whatever Notice the last verdict left.
bool TRunContext::FollowMedium(int No, int Total, const std::string& FileName, std::string Notice) {
    const TRunOutcome outcome{TStep::Stopped, TQuestion::NextDisk, FileName};
    bool ask = !Notice.empty();
    for (;;) {
        if (ask) {
            if (!Notice.empty()) {
                Notice += "\n\n";
            }
            Notice += InsertDiskText(Language(), No, Total, PlaceAskedFor(FileName), false);
            TMediumPrompt prompt = PromptFor(Notice, MediumCaption(Language()));
            if (AskMedium(prompt, outcome)) {
                return false;
            }
            Notice.clear();
        }
        ask = true;
        TMediumFollower::TVerdict verdict = FMedia.Find();
        switch (verdict.Finding) {
            case TMediumFollower::TFinding::Write:
                // The medium the follower found is used only if it still holds the folder.
                // Otherwise the loop asks again with the notice that StillThere wrote.
                if (StillThere(verdict.Choices, verdict.Folder, FileName, Notice)) {
                    return Place(No, verdict.Choices, verdict.Folder, FileName);
                }
                break;
            case TMediumFollower::TFinding::Choose: {
                TMediumPrompt prompt =
                    PromptFor(ChooseMediumText(Language(), verdict.New), MediumCaption(Language()));
                for (const TMedium& medium : verdict.Choices) {
                    prompt.Choices.push_back(MediumText(Language(), medium));
                }
                // The medium selected in the list, not the one written last.
                prompt.Eject = [this, choices = verdict.Choices](int Choice) {
                    const TMedium& medium = choices.at(static_cast<std::size_t>(Choice));
                    FEjected = medium;
                    return Eject(medium);
                };
                if (AskMedium(prompt, outcome)) {
                    return false;
                }
                // A negative Choice wraps to a huge size_t and also fails this test. Without a
                // valid selection, the follower looks again without a new prompt.
                const auto choice = static_cast<std::size_t>(prompt.Choice);
                if (choice >= verdict.Choices.size()) {
                    ask = false;
                    break;
                }
                // Only the selected medium is kept, and its folder comes from the follower, not
                // from the verdict.
                const std::vector<TMedium> chosen{verdict.Choices[choice]};
                const std::string folder = FMedia.FolderOn(chosen.front());
                if (StillThere(chosen, folder, FileName, Notice)) {
                    return Place(No, chosen, folder, FileName);
                }
                break;
            }
            case TMediumFollower::TFinding::SameMedium: {
                // Asking whether the medium written last also takes the next file needs someone to
                // answer. Where nobody can, the run ends as unanswered.
                if (Unanswerable(outcome)) {
                    return false;
                }
                // A No, a missing application object or a medium that has gone since leads round
                // again to a new prompt.
                if (Application != nullptr &&
                    Application->MessageBox(
                        SameMediumText(Language(), FMedia.LastNo(), verdict.Choices.front()),
                        MediumCaption(Language()), MB_YESNO | MB_ICONQUESTION) == IDYES &&
                    StillThere(verdict.Choices, verdict.Folder, FileName, Notice)) {
                    return Place(No, verdict.Choices, verdict.Folder, FileName);
                }
                break;
            }
            // These verdicts only set the text that the next round's prompt starts with.
            case TMediumFollower::TFinding::NoneNew:
                Notice = NoNewMediumText(Language());
                break;
            case TMediumFollower::TFinding::Vanished:
                Notice =
                    MediumGoneText(Language(), FSettings.DestDir, FMedia.StartMedium()->MountPoint);
                break;
        }
    }
}

std::string TRunContext::PlaceAskedFor(const std::string& FileName) const {
    // The folder so far lies on the medium written last, not on the one to come.
    if (!FMedia.Following()) {
        return FileName;
    }
    return NextMediumPlaceText(Language(), ExtractFileName(FileName), FMedia.BelowRoot());
}

bool TRunContext::StillThere(const std::vector<TMedium>& Media, const std::string& Folder,
                             const std::string& FileName, std::string& Notice) const {
    // An empty Media means the medium cannot be told, so nothing is checked and the answer is
    // true.
    if (Media.empty() || FMedia.Holds(Media.front(), Folder)) {
        return true;
    }
    Notice = MediumLeftText(Language(), Media.front(), JoinPath(Folder, ExtractFileName(FileName)));
    return false;
}

bool TRunContext::Place(int No, const std::vector<TMedium>& Media, const std::string& Folder,
                        const std::string& FileName) {
    // A folder below a new medium's root is made as it was on the first.
    FFolder = Folder;
    FChosen.reset();
    if (!Media.empty()) {
        FChosen = Media.front();
    }
    // Where the destination is not on a followed user medium, the folder is the destination
    // itself. Nothing is created and OnPartPlaced is not raised.
    if (!FMedia.Following()) {
        return true;
    }
    std::error_code error;
    // create_directories fills error on failure. Its code goes into the exception, whose text has
    // the folder appended.
    if (!DirectoryExists(Folder) && !std::filesystem::create_directories(Folder, error)) {
        std::string text = FolderNotCreatedText(Language());
        text += Folder;
        throw Exception(text, error.value());
    }
    // A stopping answer from OnPartPlaced makes the placing fail as a stop.
    return !Raise(FEvents.OnPartPlaced, No, JoinPath(Folder, ExtractFileName(FileName)));
}

bool TRunContext::StillOnMedium(int No, int Total, const std::string& Path) {
    std::string notice;
    if (!FChosen || StillThere({*FChosen}, FFolder, Path, notice)) {
        return true;
    }
    // Followed again or stopped: either way the file is not written where it was to go.
    FollowMedium(No, Total, Path, notice);
    return false;
}

// The medium is asked for with the file's path in the folder so far. Path is then evaluated again
// in each round, because Place may have moved FFolder to another medium. CheckFileFits throws
// rather than asks.
std::string TRunContext::ReadyToWrite(int No, int Total, const TPathIn& Path, std::int64_t Bytes) {
    if (!WaitForMedium(No, Total, Path(FFolder))) {
        return {};
    }
    for (;;) {
        const std::string path = Path(FFolder);
        CheckFileFits(path, Bytes);
        // Space and an existing file are checked before the presence test, so a medium taken out
        // during either question is caught right before the open.
        if (!WaitForSpace(No, path, Bytes) || RefuseExisting(path)) {
            return {};
        }
        // A medium asked for again is tested for room again.
        if (StillOnMedium(No, Total, path)) {
            return path;
        }
        // StillOnMedium returned false: either the run stopped, or a new medium was placed and the
        // checks run again for it.
        if (Stopped()) {
            return {};
        }
    }
}

// Works like ReadyToWrite, but without the room and existing-file checks.
std::string TRunContext::StayOnMedium(int No, int Total, const TPathIn& Path) {
    for (;;) {
        const std::string path = Path(FFolder);
        if (StillOnMedium(No, Total, path)) {
            return path;
        }
        if (Stopped()) {
            return {};
        }
    }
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
    // Skips where no written medium is present, or where the medium ejected last shares its file
    // system, as after an eject from a prompt. This keeps one medium from being ejected twice.
    if (!last || (FEjected && FEjected->SameFileSystem(*last))) {
        return;
    }
    FEjected = last;
    // Where it fails, the parts are on the medium all the same: the run goes on.
    const std::string text = Eject(*last).Text;
    // The eject result is only reported, never asked about.
    if (FEvents.OnMediumNews) {
        FEvents.OnMediumNews(text);
    }
}

TEjectReport TRunContext::Eject(const TMedium& Medium) const {
    const TEjectOutcome ejected = EjectMedium(Medium);
    return {EjectOutcomeText(Language(), Medium, ejected), ejected.MayRetry()};
}

void TRunContext::CheckFileFits(const std::string& FileName, std::int64_t Bytes) const {
    // Only vfat is refused above the FAT32 limit. A medium that cannot be found, or any other file
    // system, passes.
    if (Bytes <= TPartSetFormat::Fat32FileLimit) {
        return;
    }
    const auto medium = FSettings.Media.MediumOf(FileName);
    if (medium && medium->FsType == "vfat") {
        throw Exception(Fat32LimitText(Language(), FileName, Bytes));
    }
}

// The media list is taken at this call, and each call of the returned function compares the
// present list with it. Example: with {A} present now and {A, B, C} later, the text is B's line, a
// line break, then C's line. source is held by reference and must outlive the function.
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

// The medium is copied at this call, so the action ejects that medium even if another is written
// later. Its int argument is ignored.
std::function<TEjectReport(int)> TRunContext::MediumEjector() {
    const auto last = FMedia.LastPresent();
    if (!FSettings.DiskRequest || !last) {
        return {};
    }
    return [this, medium = *last](int) {
        FEjected = medium;
        return Eject(medium);
    };
}

// Fills in only what the caller left empty; the Choose prompt brings its own Eject. Where the
// settings eject written media themselves, no eject action is added.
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

// Loops while ProofDiskSpace gives a positive result, which goes into the outcome's Bytes. An OK,
// or an event answer that does not stop, checks again, so freeing room and confirming lets the run
// go on.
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
                                  ErrorCaption(Language()), outcome);
        if (stop) {
            return false;
        }
    }
}

// FAskedPart is updated before any way of asking, so the hold notice is added only when the same
// part is asked for twice in a row. Without media requests, OnMissingFile answers. With them,
// OnNextDisk answers only the first question for a part; a repeat goes to the dialog so that the
// notice is shown.
bool TRunContext::AskForMissingPart(int No, const std::string& PartName) {
    const TRunOutcome outcome{TStep::Stopped, TQuestion::MissingPart, PartName};
    // Asked again after OK: the user is told what the media in hold instead.
    std::string notice =
        FSettings.DiskRequest && FAskedPart == PartName ? MediaHoldNotice() : std::string();
    FAskedPart = PartName;
    FMedia.Asking();
    const int total = static_cast<int>(FSplitCount);
    if (!FSettings.DiskRequest && FEvents.OnMissingFile) {
        return StopIf(RaiseEvent(FEvents.OnMissingFile, No, PartName), outcome);
    }
    if (FSettings.DiskRequest && FEvents.OnNextDisk && notice.empty()) {
        return StopIf(RaiseEvent(FEvents.OnNextDisk, No, PartName, total), outcome);
    }
    // With nobody to ask, the result is true: the run stops as unanswered.
    if (Unanswerable(outcome)) {
        return true;
    }
    if (!FSettings.DiskRequest) {
        return AskOkCancel(FileNotFoundText(Language(), PartName), ErrorCaption(Language()),
                           outcome);
    }
    // The line on parts still missing is appended. A repeated question starts with the notice and
    // uses the medium caption instead of the confirmation caption.
    std::string question = InsertDiskText(Language(), No, total, PartName, true);
    question += FStillMissing.empty() ? "" : "\n" + FStillMissing;
    TMediumPrompt prompt = notice.empty()
                               ? PromptFor(question, ConfirmationCaption(Language(), true))
                               : PromptFor(notice + "\n\n" + question, MediumCaption(Language()));
    return AskMedium(prompt, outcome);
}

// One list of set files is built per medium, in the order of Media(), so held[i] belongs to
// media[i].
std::string TRunContext::MediaHoldNotice() const {
    const std::vector<TMedium> media = FSettings.Media.Media();
    std::vector<std::vector<std::string>> held;
    for (const TMedium& medium : media) {
        held.push_back(FMedia.SetFilesOn(medium, FSettings.BaseName));
    }
    return MediaHoldText(Language(), media, held, FSettings.BaseName);
}

// False where nobody can answer, so a found file is never used unasked.
bool TRunContext::UseFoundPart(int No, const std::string& Path) const {
    return Application != nullptr && Application->CanAsk() &&
           Application->MessageBox(FoundPartQuestion(Language(), No, Path),
                                   MediumCaption(Language()), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void TRunContext::CheckDestDir() const {
    if (!ExDirectory(FSettings.DestDir)) {
        throw Exception(DestDirMissingText(Language()) + FSettings.DestDir,
                        LookupError(FSettings.DestDir));
    }
}

// True only when the file or link is there and OnFileExists answers to stop. That answer is
// recorded as a FileExists outcome.
bool TRunContext::RefuseExisting(const std::string& Name) {
    // A link is asked about too, wherever it leads: a yes replaces the link itself.
    return (FileExists(Name) || IsSymbolicLink(Name)) &&
           StopIf(RaiseEvent(FEvents.OnFileExists, Name),
                  {TStep::Stopped, TQuestion::FileExists, Name});
}

// A stop always keeps a non-Done step, so Stopped() turns true even for the empty outcome that
// Raise and Stop pass: {} becomes Step Stopped with Question None. An answer that does not stop
// resets the outcome to Done.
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

// True where no application object is installed or it cannot ask; callers treat that as a stop.
bool TRunContext::Unanswerable(TRunOutcome Outcome) {
    if (Application != nullptr && Application->CanAsk()) {
        return false;
    }
    Outcome.Step = TStep::Unanswered;
    return StopIf(true, std::move(Outcome));
}

}  // namespace quarzel
