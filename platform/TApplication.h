#pragma once

#include <exception>
#include <string>

#include "platform/TMediumPrompt.h"

namespace quarzel {

enum : int {
    MB_OK = 0x00,
    MB_OKCANCEL = 0x01,
    MB_YESNO = 0x04,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
};

enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// The program's seam to its user: whoever runs the engine (the window, the command-line
// tool, a test) installs one, and the engine asks and reports through it.
class TApplication {
  public:
    virtual ~TApplication() = default;

    // A modal box; returns the ID of the button chosen.
    virtual int MessageBox(const std::string& Text, const std::string& Caption, int Flags) = 0;
    // Lets waiting user input run, so that a stop request can arrive during a long run.
    virtual void ProcessMessages() = 0;
    virtual void ShowException(const std::exception& E) = 0;
    // A question for a medium; IDOK or IDCANCEL. By default a box with OK and Cancel that
    // takes the first choice.
    virtual int AskForMedium(TMediumPrompt& Prompt);
    // Somebody is there to answer a question.
    virtual bool CanAsk() const { return true; }
    // The full path of the running executable.
    virtual std::string ExeName() const;
};

// The installed application object; the program's entry installs it before anything runs.
extern TApplication* Application;

}  // namespace quarzel
