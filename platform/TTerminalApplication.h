#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "SplitLanguage.h"
#include "TApplication.h"

namespace quarzel {

class TMountWatch;

// The application object of the command-line tool. Asks on the controlling terminal, where
// Enter chooses the first button; without a terminal, or when the answer cannot be read (end
// of input, an interrupting signal), every question is refused so that a run never hangs.
class TTerminalApplication : public TApplication {
  public:
    // Report writes what nobody can be asked and the exceptions shown.
    using TReport = std::function<void(const std::string& Text)>;

    // German chooses the language of the button hints.
    TTerminalApplication(TSplitLanguage Language, TReport Report);
    ~TTerminalApplication() override;
    TTerminalApplication(const TTerminalApplication&) = delete;
    TTerminalApplication& operator=(const TTerminalApplication&) = delete;

    // A terminal is there to ask on.
    bool CanAsk() const override;
    int MessageBox(const std::string& Text, const std::string& Caption, int Flags) override;
    // Numbered choices where there are some; while it waits for the answer, a line for each
    // medium that arrives.
    int AskForMedium(TMediumPrompt& Prompt) override;
    void ProcessMessages() override {}
    void ShowException(const std::exception& E) override;

  private:
    int Ask(int Terminal, const std::string& Question, int Flags) const;
    std::string Choices(int Flags) const;
    static std::optional<int> AnswerFor(std::string_view Reply, int Flags);
    static std::optional<std::string> ReadLine(int Terminal);
    // Reads a line, telling the arrivals whenever the mount table changes meanwhile.
    std::optional<std::string> ReadLineWatching(int Terminal, const TMediumPrompt& Prompt,
                                                const std::string& Choices,
                                                TMountWatch& Watch) const;
    std::string NumberChoices(std::size_t Count) const;
    static int Refusal(int Flags);

    TApplication* FPrevious;
    TSplitLanguage FLanguage;
    TReport FReport;
};

}  // namespace quarzel
