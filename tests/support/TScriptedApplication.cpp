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
