#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/TApplication.h"

namespace quarzel::test {

// The application object of tests: records every box and every shown exception, answers
// boxes from a queue, and notes each box that nobody queued an answer for.
class TScriptedApplication : public TApplication {
  public:
    struct TBox {
        std::string Text;
        std::string Caption;
        int Flags = 0;
        bool operator==(const TBox&) const = default;
    };

    TScriptedApplication();
    ~TScriptedApplication() override;

    void Answer(int Id) { FAnswers.push_back(Id); }
    // The medium that the next question for a medium with choices takes, by index.
    void Choose(int Index) { FChoices.push_back(Index); }

    int MessageBox(const std::string& Text, const std::string& Caption, int Flags) override;
    // Recorded as a box with OK and Cancel, answered from the same queue.
    int AskForMedium(TMediumPrompt& Prompt) override;
    void ProcessMessages() override;
    void ShowException(const std::exception& E) override;

    const std::vector<TBox>& Boxes() const { return FBoxes; }
    // The choices of each question for a medium, in order; empty for one without.
    const std::vector<std::vector<std::string>>& MediumChoices() const { return FMediumChoices; }
    const std::vector<std::string>& Exceptions() const { return FExceptions; }
    // Boxes that came with an empty answer queue; answered Cancel so that a run stops.
    const std::vector<TBox>& Unexpected() const { return FUnexpected; }
    std::size_t PendingAnswers() const { return FAnswers.size(); }
    int ProcessMessagesCalls() const { return FProcessMessagesCalls; }

    // Runs inside ProcessMessages, as user input would.
    std::function<void()> OnProcessMessages;
    // Runs inside MessageBox before it answers, as a user who acts while a box is open.
    std::function<void(const TBox&)> OnMessageBox;
    // Runs inside AskForMedium before it answers: a user who changes media, or ejects one,
    // while the question is shown.
    std::function<void(TMediumPrompt&)> OnMediumPrompt;

  private:
    TApplication* FPrevious;
    std::deque<int> FAnswers;
    std::deque<int> FChoices;
    std::vector<std::vector<std::string>> FMediumChoices;
    std::vector<TBox> FBoxes;
    std::vector<TBox> FUnexpected;
    std::vector<std::string> FExceptions;
    int FProcessMessagesCalls = 0;
};

}  // namespace quarzel::test
