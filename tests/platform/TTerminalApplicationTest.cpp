// The tool's question for a medium on a real pseudo-terminal: numbered choices, replies that
// are no answer asked again.
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/TTerminalApplication.h"

namespace quarzel {
namespace {

// In a child on a terminal of its own: puts Prompt and ends with 10 + the choice for OK, 1
// for Cancel. Shown gets what the terminal showed.
int AskOnTerminal(const std::vector<std::string>& Choices, const std::string& Typed,
                  std::string* Shown = nullptr) {
    int terminal = -1;
    const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child == 0) {
        TTerminalApplication app(lanEN, [](const std::string&) {});
        TMediumPrompt prompt;
        prompt.Text = "Which medium?";
        prompt.Choices = Choices;
        const int answer = app.AskForMedium(prompt);
        ::_exit(answer == IDOK ? 10 + prompt.Choice : 1);
    }
    EXPECT_EQ(::write(terminal, Typed.data(), Typed.size()), static_cast<ssize_t>(Typed.size()));
    // Drains what the child shows, so that it never blocks on a full terminal.
    char buffer[4096];
    pollfd ready{terminal, POLLIN, 0};
    ssize_t got = 0;
    while (::poll(&ready, 1, -1) > 0 && (got = ::read(terminal, buffer, sizeof buffer)) > 0) {
        if (Shown != nullptr) {
            Shown->append(buffer, static_cast<std::size_t>(got));
        }
    }
    ::close(terminal);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(TTerminalApplication, AMediumIsChosenByItsNumber) {
    const std::vector<std::string> three = {"STICK2", "STICK3", "STICK4"};
    struct TCase {
        std::vector<std::string> Choices;
        const char* Typed;
        int Exit;
    } const cases[] = {
        {three, "2\n", 11},       {three, "\n", 10},  // Enter takes the first
        {three, "4\nx\n3\n", 12},                     // no such number, no number: asked again
        {three, "c\n", 1},        {{}, "\n", 10},     // without choices: OK
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Typed);
        EXPECT_EQ(AskOnTerminal(c.Choices, c.Typed), c.Exit);
    }
}

TEST(TTerminalApplication, TheNumbersOfferedAreThoseOfTheChoices) {
    const struct {
        std::vector<std::string> Choices;
        const char* Offered;
    } cases[] = {
        {{"STICK2"}, "\r\n[1] number, [c] Cancel: "},
        {{"STICK2", "STICK3", "STICK4"}, "\r\n[1-3] number, [c] Cancel: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Offered);
        std::string shown;
        EXPECT_EQ(AskOnTerminal(c.Choices, "\n", &shown), 10);
        EXPECT_NE(shown.find(c.Offered), std::string::npos) << shown;
    }
}

}  // namespace
}  // namespace quarzel
