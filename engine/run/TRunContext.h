#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/media/TMediumFollower.h"
#include "engine/run/RaiseEvent.h"
#include "engine/run/SplitEvents.h"
#include "engine/run/TRunOutcome.h"
#include "engine/run/TSplitterSettings.h"
#include "platform/TMediumPrompt.h"

namespace quarzel {

// What the jobs of one run share: the splitter's settings and events, the count and the
// checksum that the window reads while the run goes on, and how its last step ended. Asks
// through the events, or through the installed application object where an asking event
// has no handler.
class TRunContext {
  public:
    TRunContext(const TSplitterSettings& Settings, const TSplitEvents& Events);

    const TSplitterSettings& Settings() const { return FSettings; }
    const TSplitEvents& Events() const { return FEvents; }
    TSplitLanguage Language() const { return FSettings.Language; }

    std::int64_t SplitCount() const { return FSplitCount; }
    void SetSplitCount(std::int64_t Value) { FSplitCount = Value; }
    std::uint8_t CheckSum() const { return FCheckSum; }
    std::uint8_t& CheckSumRef() { return FCheckSum; }
    void SetCheckSum(std::uint8_t Value) { FCheckSum = Value; }

    const TRunOutcome& Outcome() const { return FOutcome; }
    bool Stopped() const { return FOutcome.Step != TStep::Done; }
    // A new step: nothing has stopped it yet.
    void Go() { FOutcome = {}; }
    // A stop that the user asked for while the run waited for its input: the run stops as by
    // an event's answer.
    void Stop() { StopIf(true, {}); }

    // Where the settings keep the program responsive, lets its messages run; Pulser gives
    // that as a function for the waits of a run, empty where they need none.
    void Pulse() const;
    std::function<void()> Pulser() const;

    // Raises a reporting event; true where its answer stops the run.
    template <class TEvent, class... TArgs>
    bool Raise(const TEvent& Event, TArgs&&... Args) {
        if (!Event) {
            return false;
        }
        return StopIf(RaiseEvent(Event, std::forward<TArgs>(Args)...), {});
    }

    // Before the first file of a run: where the set is, Dir, and which medium holds it.
    void BeginMedia(const std::string& Dir);
    // The destination lay on a user medium when the run began.
    bool DestOnUserMedium() const { return FMedia.Following(); }
    // Called before the question for the next medium, once nothing more goes onto the one
    // written last; false where the run stops.
    void SetMediumDone(std::function<bool()> Hook) { FMediumDone = std::move(Hook); }
    // Where a file of the set that would lie at Path is found, on whichever medium.
    // Only where the user said the set is on several media: a file of the same name on a
    // stick of another set must not stand in for a part otherwise.
    std::string LocateOnMedia(const std::string& Path,
                              const std::vector<std::string>& SetAside = {}) const {
        return FSettings.DiskRequest ? FMedia.Locate(Path, SetAside) : Path;
    }
    // A file of the set found at Path, away from the set's folder, lies on a medium that the
    // user brought since the question for one.
    bool CameInAnswer(const std::string& Path) const { return FMedia.CameInAnswer(Path); }
    // Whether the file found at Path, away from the set's folder, is to be read as part No;
    // not where nobody can answer.
    bool UseFoundPart(int No, const std::string& Path) const;
    // The folder where the next file of the set goes: the destination, or where a split that
    // asks for media follows them, the same folder on the medium present.
    const std::string& Folder() const { return FFolder; }
    // Where the user takes media in and out: asks for the medium of file No + 1 of Total,
    // FileName in the folder so far, and follows it to Folder(). False when stopped.
    bool WaitForMedium(int No, int Total, const std::string& FileName);
    // Where a file of the set goes, from the folder it goes to.
    using TPathIn = std::function<std::string(const std::string& Folder)>;
    // Before file No of Total, Bytes long, is created at Path(Folder()): the medium for it
    // (where the run asks for media), room on it and the question for a file there. Right
    // before the open, the medium chosen must hold the folder still: one taken out while a
    // question was shown is asked for again, never written under its vanished mount point.
    // The file's path; empty when stopped.
    std::string ReadyToWrite(int No, int Total, const TPathIn& Path, std::int64_t Bytes);
    // For a file that goes beside file No of Total, written last (the manifest): its path on
    // the medium chosen, which is asked for again where it went; empty when stopped.
    std::string StayOnMedium(int No, int Total, const TPathIn& Path);
    // File No of the set is complete on its medium at Path.
    void MediumWritten(int No, const std::string& Path);
    // Where the settings ask for it, ejects the medium written last, once.
    void EjectWrittenMedium();
    // Raises where a file of Bytes at FileName would not fit its file system.
    void CheckFileFits(const std::string& FileName, std::int64_t Bytes) const;
    // Asks until Required bytes are free on the medium of FileName; false when stopped.
    bool WaitForSpace(int No, const std::string& FileName, std::int64_t Required);
    // For a file written after the parts (a recovery part): both of the above.
    bool WaitForMediumOf(int No, int Total, const std::string& FileName, std::int64_t Required) {
        return WaitForMedium(No, Total, FileName) && WaitForSpace(No, FileName, Required);
    }
    // The text on the media that arrived since this call, for a question that waits for one.
    std::function<std::string()> MediumArrivals() const;
    // Where a medium was written in this run and is still there, the action that ejects it
    // and tells how that went; empty otherwise.
    std::function<TEjectReport(int)> MediumEjector();
    // True when the answer for a part that is not there is to stop.
    bool AskForMissingPart(int No, const std::string& PartName);
    // The line on the parts still missing that the questions for a part add; empty for none.
    const std::string& StillMissing() const { return FStillMissing; }
    void SetStillMissing(std::string Text) { FStillMissing = std::move(Text); }
    // Raises where the destination folder is not there.
    void CheckDestDir() const;
    // True when an existing Name is not to be overwritten.
    bool RefuseExisting(const std::string& Name);

  private:
    bool StopIf(bool Stop, TRunOutcome Outcome);
    // The application object's answer where no event is assigned; true for Cancel.
    bool AskOkCancel(const std::string& Text, const std::string& Caption, TRunOutcome Outcome);
    // Where nobody can answer, the question ends the run as unanswered; true then.
    bool Unanswerable(TRunOutcome Outcome);
    bool AskInsert(int No, int Total, const std::string& FileName);
    // What a question for the medium of FileName names: where a split follows the media, the
    // file and its folder on the medium to come, not the folder on the medium written last.
    std::string PlaceAskedFor(const std::string& FileName) const;
    // What the media in hold of the set, for a part asked for again.
    std::string MediaHoldNotice() const;
    // After the user said the medium is in: the folder on the medium present. With a
    // Notice, tells it and asks for the medium first.
    bool FollowMedium(int No, int Total, const std::string& FileName, std::string Notice = {});
    // Media: the medium chosen for Folder, none where it cannot be told. False where it no
    // longer holds Folder, which Notice then says.
    bool StillThere(const std::vector<TMedium>& Media, const std::string& Folder,
                    const std::string& FileName, std::string& Notice) const;
    bool Place(int No, const std::vector<TMedium>& Media, const std::string& Folder,
               const std::string& FileName);
    // False where the medium chosen for file No, at Path, went since it was chosen; it is
    // then asked for again, and Stopped() tells whether the run stops.
    bool StillOnMedium(int No, int Total, const std::string& Path);
    // The answer to a question for a medium; true for Cancel.
    bool AskMedium(TMediumPrompt& Prompt, TRunOutcome Outcome);
    TEjectReport Eject(const TMedium& Medium) const;

    const TSplitterSettings& FSettings;
    const TSplitEvents& FEvents;
    std::int64_t FSplitCount = 0;
    std::uint8_t FCheckSum = 0;
    TRunOutcome FOutcome;
    TMediumFollower FMedia{FSettings.Media};
    std::string FFolder;
    // The medium that Folder() was chosen on; it must still hold it when a file is created.
    std::optional<TMedium> FChosen;
    // The medium ejected last, so that it is not ejected twice.
    std::optional<TMedium> FEjected;
    // The part asked for last, so that a second question for it tells why.
    std::string FAskedPart;
    std::function<bool()> FMediumDone;
    std::string FStillMissing;
};

}  // namespace quarzel
