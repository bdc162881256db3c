#pragma once

#include <cstdint>
#include <string>

namespace quarzel {

enum class TStep {
    Done,
    // Stopped by an answer or an event.
    Stopped,
    // Stopped by a question that nobody was there to answer.
    Unanswered,
};

// The question whose answer ended a run.
enum class TQuestion { None, MissingPart, NextDisk, NoDiskSpace, FileExists };

// How the last step of a run ended; for a question, what it asked about.
struct TRunOutcome {
    TStep Step = TStep::Done;
    TQuestion Question = TQuestion::None;
    std::string FileName;
    // For a full medium: the bytes missing there.
    std::int64_t Bytes = 0;
};

}  // namespace quarzel
