/*
 * Stands in as the global Application while it lives and restores the previous one when destroyed,
 * so instances must end in reverse order of creation. MessageBox is the one answering path, and
 * AskForMedium also goes through it.
 */
#include "support/TScriptedApplication.h"

#include <iostream>

namespace quarzel::test {

TScriptedApplication::TScriptedApplication() : FPrevious(Application) {
    Application = this;
}

TScriptedApplication::~TScriptedApplication() {
    Application = FPrevious;
}

int TScriptedApplication::MessageBox(const std::string& Text, const std::string& Caption,
                                     int Flags) {
    // The box is recorded before the hook runs, so OnMessageBox already finds it in Boxes().
    const TBox box{Text, Caption, Flags};
    FBoxes.push_back(box);
    if (OnMessageBox) {
        OnMessageBox(box);
    }
    if (FAnswers.empty()) {
        std::cerr << "unexpected message box: [" << Caption << "] " << Text << '\n';
        FUnexpected.push_back(box);
        return IDCANCEL;
    }
    const int answer = FAnswers.front();
    FAnswers.pop_front();
    return answer;
}

int TScriptedApplication::AskForMedium(TMediumPrompt& Prompt) {
    // Choices are recorded before OnMediumPrompt may change them. A queued choice is used only
    // when the prompt has choices; otherwise it waits for a later prompt.
    FMediumChoices.push_back(Prompt.Choices);
    if (OnMediumPrompt) {
        OnMediumPrompt(Prompt);
    }
    Prompt.Choice = 0;
    if (!Prompt.Choices.empty() && !FChoices.empty()) {
        Prompt.Choice = FChoices.front();
        FChoices.pop_front();
    }
    return MessageBox(Prompt.Text, Prompt.Caption, MB_OKCANCEL);
}

void TScriptedApplication::ProcessMessages() {
    ++FProcessMessagesCalls;
    if (OnProcessMessages) {
        OnProcessMessages();
    }
}

void TScriptedApplication::ShowException(const std::exception& E) {
    FExceptions.emplace_back(E.what());
}

}  // namespace quarzel::test
