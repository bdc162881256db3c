/*
 * Asks the user OK/Cancel, Yes/No and which-medium questions on the controlling terminal, which is
 * opened afresh through /dev/tty for each question. Where no terminal opens, the question goes to
 * the report callback and the refusing answer is returned. Each object installs itself as
 * Application and puts back the previous one when it is destroyed, so objects must be destroyed in
 * reverse order of creation. A reply is read byte by byte up to a newline, and its first letter,
 * German or English, picks the button. While a medium is asked for, the mount watch is polled
 * beside the terminal so that arrivals show as they happen.
 */
#include "TTerminalApplication.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>

#include "Handles.h"
#include "TMountWatch.h"

namespace quarzel {

namespace {

// The low four bits of Flags select the button set, and all other bits are ignored here.
constexpr int ButtonsMask = 0x0F;

class TTerminal {
  public:
    // Handle stays -1 when the process has no controlling terminal; O_NOCTTY keeps the open from
    // acquiring one.
    TTerminal() : FHandle(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC)) {}
    ~TTerminal() {
        if (FHandle >= 0) {
            ::close(FHandle);  // only read and written to the screen: nothing to lose
        }
    }
    TTerminal(const TTerminal&) = delete;
    TTerminal& operator=(const TTerminal&) = delete;
    int Handle() const { return FHandle; }

  private:
    int FHandle;
};

}  // namespace

TTerminalApplication::TTerminalApplication(TSplitLanguage Language, TReport Report)
    : FPrevious(Application), FLanguage(Language), FReport(std::move(Report)) {
    Application = this;
}

TTerminalApplication::~TTerminalApplication() {
    Application = FPrevious;
}

bool TTerminalApplication::CanAsk() const {
    // Opens and closes a terminal only to see whether one can be had.
    return TTerminal().Handle() >= 0;
}

int TTerminalApplication::MessageBox(const std::string& Text, const std::string& Caption,
                                     int Flags) {
    const std::string question = (Caption.empty() ? "" : "[" + Caption + "] ") + Text + "\n";
    const TTerminal terminal;
    if (terminal.Handle() < 0) {
        FReport(question);
        // With nobody to answer, OK/Cancel yields Cancel, Yes/No yields No, and anything else
        // yields OK.
        return Refusal(Flags);
    }
    return Ask(terminal.Handle(), question, Flags);
}

int TTerminalApplication::AskForMedium(TMediumPrompt& Prompt) {
    std::string question =
        (Prompt.Caption.empty() ? "" : "[" + Prompt.Caption + "] ") + Prompt.Text + "\n";
    for (std::size_t i = 0; i < Prompt.Choices.size(); ++i) {
        question += "  " + std::to_string(i + 1) + ") " + Prompt.Choices[i] + "\n";
    }
    const TTerminal terminal;
    if (terminal.Handle() < 0) {
        FReport(question);
        return IDCANCEL;
    }
    // Watched from before the question shows, so that no medium slips in unseen.
    TMountWatch watch;
    const std::size_t count = Prompt.Choices.size();
    // With three media this reads "[1-3] number, [c] Cancel:" in English.
    const std::string choices = count == 0 ? Choices(MB_OKCANCEL) : NumberChoices(count);
    WriteText(terminal.Handle(), "\n" + question);
    for (;;) {
        WriteText(terminal.Handle(), choices + " ");
        const auto reply = ReadLineWatching(terminal.Handle(), Prompt, choices, watch);
        if (!reply) {
            WriteText(terminal.Handle(), "\n");
            return IDCANCEL;
        }
        const auto answer = AnswerFor(*reply, MB_OKCANCEL);
        // Without media, a reply that is neither OK nor Cancel asks again. With media, "a" or "c"
        // cancels, while any other reply, "o" included, must be a medium number.
        if (count == 0 || answer == IDCANCEL) {
            if (answer) {
                return *answer;
            }
            continue;
        }
        // Enter takes the first medium.
        std::size_t number = 1;
        const char* end = reply->data() + reply->size();
        // An empty reply keeps number 1; of three media, "2" sets Choice 1, while "0", "4" or "2x"
        // ask again.
        if (!reply->empty() && (std::from_chars(reply->data(), end, number).ptr != end ||
                                number < 1 || number > count)) {
            continue;
        }
        Prompt.Choice = static_cast<int>(number - 1);
        return IDOK;
    }
}

std::string TTerminalApplication::NumberChoices(std::size_t Count) const {
    const std::string range = Count == 1 ? "[1]" : "[1-" + std::to_string(Count) + "]";
    return range + Tr(FLanguage, " Nummer, [a] Abbrechen:", " number, [c] Cancel:");
}

std::optional<std::string> TTerminalApplication::ReadLineWatching(int Terminal,
                                                                  const TMediumPrompt& Prompt,
                                                                  const std::string& Choices,
                                                                  TMountWatch& Watch) const {
    if (!Prompt.Arrivals) {
        return ReadLine(Terminal);
    }
    std::string shown;
    // Starting as true makes Arrivals be asked once before the first wait.
    bool changed = true;
    for (;;) {
        if (changed) {
            const std::string arrivals = Prompt.Arrivals();
            // Empty text, or the same text as last shown, is not printed again.
            if (!arrivals.empty() && arrivals != shown) {
                shown = arrivals;
                WriteText(Terminal, "\n" + arrivals + "\n" + Choices + " ");
            }
        }
        std::array<pollfd, 2> waits{{{Terminal, POLLIN, 0}, {Watch.Handle(), POLLPRI, 0}}};
        // Without a watch handle only the terminal is polled; the timeout of -1 waits without
        // limit.
        const int ready = ::poll(waits.data(), Watch.Handle() < 0 ? 1 : 2, -1);
        if (ready < 0) {
            // An interrupting signal (Ctrl-C) refuses, as while reading.
            return std::nullopt;
        }
        changed = (waits[1].revents & (POLLPRI | POLLERR)) != 0;
        // A hang-up or error on the terminal also goes to ReadLine, whose failing read then ends
        // the question as a refusal.
        if ((waits[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            return ReadLine(Terminal);
        }
    }
}

void TTerminalApplication::ShowException(const std::exception& E) {
    FReport(std::string(E.what()) + "\n");
}

int TTerminalApplication::Ask(int Terminal, const std::string& Question, int Flags) const {
    WriteText(Terminal, "\n" + Question);
    for (;;) {
        WriteText(Terminal, Choices(Flags) + " ");
        const auto reply = ReadLine(Terminal);
        if (!reply) {
            WriteText(Terminal, "\n");
            return Refusal(Flags);
        }
        // A reply that fits no button asks again; with the default button set, any reply is OK.
        if (const auto answer = AnswerFor(*reply, Flags)) {
            return *answer;
        }
    }
}

std::string TTerminalApplication::Choices(int Flags) const {
    switch (Flags & ButtonsMask) {
        case MB_OKCANCEL:
            return Tr(FLanguage, "[Enter] OK, [a] Abbrechen:", "[Enter] OK, [c] Cancel:");
        case MB_YESNO:
            return Tr(FLanguage, "[Enter] Ja, [n] Nein:", "[Enter] Yes, [n] No:");
        default:
            return "[Enter] OK";
    }
}

std::optional<int> TTerminalApplication::AnswerFor(std::string_view Reply, int Flags) {
    // Enter gives 0, the same as "o", "j" or "y"; "No" gives IDNO, and "x" gives nullopt.
    const int first = Reply.empty() ? 0 : std::tolower(static_cast<unsigned char>(Reply[0]));
    switch (Flags & ButtonsMask) {
        case MB_OKCANCEL:
            if (first == 0 || first == 'o') {
                return IDOK;
            }
            return first == 'a' || first == 'c' ? std::optional<int>(IDCANCEL) : std::nullopt;
        case MB_YESNO:
            if (first == 0 || first == 'j' || first == 'y') {
                return IDYES;
            }
            return first == 'n' ? std::optional<int>(IDNO) : std::nullopt;
        default:
            return IDOK;
    }
}

std::optional<std::string> TTerminalApplication::ReadLine(int Terminal) {
    std::string line;
    char next = 0;
    for (;;) {
        // An interrupting signal (Ctrl-C) is an answer too: it refuses.
        const ssize_t got = ::read(Terminal, &next, 1);
        if (got <= 0) {
            return std::nullopt;
        }
        if (next == '\n') {
            return line;
        }
        line += next;
    }
}

int TTerminalApplication::Refusal(int Flags) {
    switch (Flags & ButtonsMask) {
        case MB_OKCANCEL:
            return IDCANCEL;
        case MB_YESNO:
            return IDNO;
        default:
            return IDOK;
    }
}

}  // namespace quarzel
