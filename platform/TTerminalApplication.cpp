#include "TTerminalApplication.h"

#include <cstdio>
#include <iostream>
#include <memory>

namespace quarzel {

namespace {

struct TFileCloser {
    void operator()(std::FILE* File) const { std::fclose(File); }
};

}  // namespace

TTerminalApplication::TTerminalApplication(bool German, int NoTerminalAnswer)
    : FPrevious(Application), FGerman(German), FNoTerminalAnswer(NoTerminalAnswer) {
    Application = this;
}

TTerminalApplication::~TTerminalApplication() {
    Application = FPrevious;
}

int TTerminalApplication::MessageBox(const std::string& Text, const std::string& Caption,
                                     int Flags) {
    std::unique_ptr<std::FILE, TFileCloser> tty(std::fopen("/dev/tty", "r+"));
    if (!tty) {
        std::cerr << Text << '\n';
        return FNoTerminalAnswer;
    }
    const std::string title = Caption.empty() ? std::string() : "[" + Caption + "] ";
    std::fprintf(tty.get(), "\n%s%s\n%s ", title.c_str(), Text.c_str(), Choices(Flags).c_str());
    std::fflush(tty.get());
    char line[256];
    if (std::fgets(line, sizeof line, tty.get()) == nullptr) {
        return FNoTerminalAnswer;
    }
    return AnswerFor(line, Flags);
}

void TTerminalApplication::ShowException(const std::exception& E) {
    std::cerr << E.what() << '\n';
}

std::string TTerminalApplication::Choices(int Flags) const {
    switch (Flags & 0x0F) {
        case MB_OKCANCEL:
            return FGerman ? "[Enter] OK, [a] Abbrechen:" : "[Enter] OK, [c] Cancel:";
        case MB_YESNO:
            return FGerman ? "[j] Ja, [n] Nein:" : "[y] Yes, [n] No:";
        default:
            return "[Enter]";
    }
}

int TTerminalApplication::AnswerFor(const std::string& Reply, int Flags) const {
    const char first = Reply.empty() ? '\n' : static_cast<char>(std::tolower(Reply[0]));
    switch (Flags & 0x0F) {
        case MB_OKCANCEL:
            return first == '\n' || first == 'o' ? IDOK : IDCANCEL;
        case MB_YESNO:
            return first == 'y' || first == 'j' ? IDYES : IDNO;
        default:
            return IDOK;
    }
}

}  // namespace quarzel
