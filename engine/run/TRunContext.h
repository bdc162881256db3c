#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "engine/run/RaiseEvent.h"
#include "engine/run/SplitEvents.h"
#include "engine/run/TRunOutcome.h"
#include "engine/run/TSplitterSettings.h"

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

    // Where the user takes media in and out: asks for the medium of file No + 1 of Total.
    // False when stopped.
    bool WaitForMedium(int No, int Total, const std::string& FileName);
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
    std::function<std::string()> MediumEjector();
    // True when the answer for a part that is not there is to stop.
    bool AskForMissingPart(int No, const std::string& PartName);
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
    std::string InsertDiskText(int No, int Total, const std::string& FileName,
                               const char* EnglishStart) const;

    const TSplitterSettings& FSettings;
    const TSplitEvents& FEvents;
    std::int64_t FSplitCount = 0;
    std::uint8_t FCheckSum = 0;
    TRunOutcome FOutcome;
};

}  // namespace quarzel
