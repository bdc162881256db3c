#pragma once

#include <functional>
#include <string>
#include <vector>

namespace quarzel {

// What an eject from the question did.
struct TEjectReport {
    std::string Text;
    // The eject failed in a way that trying again can mend, once the user has seen to it.
    bool Again = false;
};

// A question for a medium: OK or Cancel, where Choices is not empty one of them, and while it
// is shown the media that arrive.
struct TMediumPrompt {
    std::string Text;
    std::string Caption;
    // The media to choose from; the answer's index goes to Choice.
    std::vector<std::string> Choices;
    int Choice = 0;
    // Text on the media that arrived since the question was put, "" for none; the asker calls
    // it again whenever the mount table changes. Empty where nothing is watched.
    std::function<std::string()> Arrivals;
    // Where set, the question offers to eject a medium: the one of Choices selected when it is
    // called (its index is passed), else the medium written last. Returns what happened, and
    // offers it again where that can help.
    std::function<TEjectReport(int Choice)> Eject;
};

}  // namespace quarzel
