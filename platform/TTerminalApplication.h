#pragma once

#include <string>

#include "TApplication.h"

namespace quarzel {

// The application object of the command-line tool: asks on the controlling terminal, and
// without one answers every box with a fixed answer so that a run never hangs.
class TTerminalApplication : public TApplication {
  public:
    explicit TTerminalApplication(bool German, int NoTerminalAnswer = IDCANCEL);
    ~TTerminalApplication() override;

    int MessageBox(const std::string& Text, const std::string& Caption, int Flags) override;
    void ProcessMessages() override {}
    void ShowException(const std::exception& E) override;

  private:
    std::string Choices(int Flags) const;
    int AnswerFor(const std::string& Reply, int Flags) const;

    TApplication* FPrevious;
    bool FGerman;
    int FNoTerminalAnswer;
};

}  // namespace quarzel
