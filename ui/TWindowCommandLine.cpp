/*
 * Reads the window program's arguments into one action, and answers the version, help and
 * unknown-option cases on the terminal with an exit status. Action looks only at the first
 * argument. SettingsSwitch and FileArgument serve the Open case. Print dispatches on Action and
 * prints nothing for Open. Each text is chosen by Tr for the given language.
 */
#include "TWindowCommandLine.h"

#include <unistd.h>

#include <cerrno>

#include "QuarzelVersion.h"
#include "engine/text/StreamErrorText.h"
#include "platform/ErrorLines.h"
#include "platform/Handles.h"
#include "platform/StreamErrors.h"

namespace quarzel {

namespace {

const char* const GermanHelp =
    "Zerlegt eine Datei in nummerierte Teile und setzt sie wieder zusammen, in einem Fenster.\n"
    "\n"
    "Aufruf:\n"
    "  quarzel [c] [DATEI]\n"
    "  quarzel --version | --help\n"
    "\n"
    "  c          Quelle, Ziel-Verzeichnis, Splitgröße, SHA-256-Liste und\n"
    "             Wiederherstellungsteile in Quarzel.ini merken\n"
    "  DATEI      die Quelle; jeder Teil NAME.000 bis NAME.254 öffnet das Zusammensetzen\n"
    "             von NAME\n"
    "  --version  die Version ausgeben\n"
    "  -h, --help diese Hilfe\n"
    "\n"
    "Die Sprache ist Deutsch, wenn LANGUAGE (der erste Eintrag) oder sonst LC_ALL,\n"
    "LC_MESSAGES oder LANG die Sprache de nennt oder keine Sprache gesetzt ist;\n"
    "sonst Englisch. Dasselbe ohne Fenster: quarzel-cli.\n";

const char* const EnglishHelp =
    "Splits a file into numbered parts and joins them again, in a window.\n"
    "\n"
    "Usage:\n"
    "  quarzel [c] [FILE]\n"
    "  quarzel --version | --help\n"
    "\n"
    "  c          remember the source, destination directory, split size, SHA-256 list\n"
    "             and recovery parts in Quarzel.ini\n"
    "  FILE       the source; any part NAME.000 to NAME.254 opens the restore of NAME\n"
    "  --version  print the version\n"
    "  -h, --help this help\n"
    "\n"
    "The language is German when LANGUAGE (its first entry) or else LC_ALL,\n"
    "LC_MESSAGES or LANG names the language de or no language is set; else\n"
    "English. The same without a window: quarzel-cli.\n";

std::string VersionLine() {
    // The version macro is joined to the literals at compile time.
    return "quarzel " QUARZEL_VERSION "\n";
}

// Standard output that cannot take the text is a failure, told on standard error.
int WriteOut(const std::string& Text, TSplitLanguage Language) {
    // Returns 0 once all of Text is written.
    if (WriteAll(STDOUT_FILENO, Text)) {
        return 0;
    }
    // errno is saved at once, before the calls that build the message can change it.
    const int error = errno;
    WriteText(STDERR_FILENO,
              ErrorLinesOf("quarzel", StreamErrorText(Language, EWriteError("-", error))));
    // Status 1 tells that the output failed.
    return 1;
}

}  // namespace

TWindowCommandLine::TAction TWindowCommandLine::Action() const {
    if (FArgs.empty()) {
        // No arguments opens the window with no file.
        return TAction::Open;
    }
    const std::string& first = FArgs.front();
    if (first == "--version") {
        return TAction::Version;
    }
    // Only the first argument is looked at, so "c --help" opens the window with "--help" as its
    // file.
    if (first == "--help" || first == "-h") {
        return TAction::Help;
    }
    // A lone "-" may name a file; everything else with a dash in front is an option.
    return first.size() > 1 && first.front() == '-' ? TAction::UnknownOption : TAction::Open;
}

bool TWindowCommandLine::SettingsSwitch() const {
    // Only an exact "c" counts, so "C" or "cc" is taken as a file name.
    return !FArgs.empty() && FArgs.front() == "c";
}

std::string TWindowCommandLine::FileArgument() const {
    // For example, {"c", "a.bin"} and {"a.bin"} both give "a.bin", while {"c"} gives "".
    const std::size_t at = SettingsSwitch() ? 1 : 0;
    return at < FArgs.size() ? FArgs[at] : std::string();
}

int TWindowCommandLine::Print(TSplitLanguage Language) const {
    switch (Action()) {
        case TAction::Version:
            return WriteOut(VersionLine(), Language);
        case TAction::Help:
            // The help text starts with the version line.
            return WriteOut(VersionLine() + Tr(Language, GermanHelp, EnglishHelp), Language);
        case TAction::UnknownOption:
            WriteText(STDERR_FILENO,
                      std::string("quarzel: ") +
                          Tr(Language, "Unbekannte Option: ", "Unknown option: ") + FArgs.front() +
                          "\n" + Tr(Language, "Hilfe: quarzel --help\n", "Help: quarzel --help\n"));
            // Status 2 tells an unknown option, apart from the output failure's 1.
            return 2;
        case TAction::Open:
            break;
    }
    // Open prints nothing; the caller goes on to show the window.
    return 0;
}

}  // namespace quarzel
