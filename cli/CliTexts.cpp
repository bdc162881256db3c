/*
 * Builds the tool's user-facing texts in German or English: help, version, usage errors and
 * missing-part lists. Each Tr call gives the German wording first and the English second, with the
 * language chosen by the caller. The synopsis is shared by both languages, because command and
 * option names do not change. A usage error text comes from the first fault the parser recorded in
 * TCliOptions, as Error plus an optional ErrorDetail. That fault gets the program-name prefix
 * through ErrorLines, and the synopsis follows it.
 */
#include "CliTexts.h"

#include "QuarzelVersion.h"
#include "cli/ErrorLines.h"
#include "engine/text/OutcomeTexts.h"

namespace quarzel::cli {

namespace {

// Shared by both languages and by both the help and the usage-error text, so it must match the
// option table and the checks in TCommandLine.cpp. The split - line leaves out --ask-disk and
// --recovery, which CheckSplit rejects when reading standard input.
constexpr const char* Synopsis =
    "  quarzel-cli split   SOURCE DESTDIR --size SIZE [--recovery M] [--no-manifest]\n"
    "                      [--ask-disk] [--eject] [--[no-]read-back] [--no-overwrite]\n"
    "                      [--lang de|en] [-q]\n"
    "  quarzel-cli split   - DESTDIR --name NAME --size SIZE [--no-manifest] [--no-overwrite]\n"
    "                      [--lang de|en] [-q]\n"
    "  quarzel-cli restore ORIGINAL DESTDIR|- [--ask-disk] [--no-overwrite] [--lang de|en] [-q]\n"
    "  quarzel-cli check   ORIGINAL [--lang de|en]\n"
    "  quarzel-cli verify  ORIGINAL [--lang de|en]\n"
    "  quarzel-cli repair  ORIGINAL [--lang de|en] [-q]\n"
    "  quarzel-cli -h | --help | --version\n";

// The German help body that follows the synopsis. It runs line for line parallel to EnglishHelp,
// so a change to one needs the same change to the other.
constexpr const char* GermanHelp =
    "\n"
    "Befehle:\n"
    "  split    zerlegt SOURCE in die Teildateien NAME.000, NAME.001, ... in DESTDIR\n"
    "           und schreibt deren SHA-256 nach NAME.sha256 (prüfbar mit sha256sum -c);\n"
    "           SOURCE - liest die Standardeingabe, NAME kommt dann aus --name\n"
    "  restore  setzt die Teildateien neben ORIGINAL (ORIGINAL.000, ...) in DESTDIR\n"
    "           zusammen und prüft das Ergebnis gegen die Checksumme der Teile und,\n"
    "           wo NAME.sha256 neben den Teilen liegt, jede Teildatei beim Lesen;\n"
    "           DESTDIR - schreibt auf die Standardausgabe\n"
    "  check    nennt die Teildateien von ORIGINAL, die fehlen; ohne Terminal nur ihre\n"
    "           Pfade, einen je Zeile\n"
    "  repair   prüft die Teile von ORIGINAL gegen ORIGINAL.sha256 und stellt fehlende\n"
    "           oder beschädigte Teile aus den Wiederherstellungsteilen wieder her\n"
    "  verify   prüft jede Teildatei gegen NAME.sha256, ohne etwas zu schreiben\n"
    "ORIGINAL darf auch der Pfad eines seiner Teile sein (NAME.000, NAME.002, ...).\n"
    "\n"
    "Optionen:\n"
    "  --size SIZE     Größe der Teile: eine ganze Zahl mit Einheit K (KByte zu 1024\n"
    "                  Bytes, auch ohne Einheit), M (MiB), G (GiB) oder B (Bytes);\n"
    "                  oder fat32, die größte Teilgröße für ein FAT32-Dateisystem\n"
    "  --recovery M    dazu M Wiederherstellungsteile NAME.rec00, ... (1 bis 99): mit\n"
    "                  ihnen lassen sich bis zu M verlorene Teile wiederherstellen\n"
    "  --name NAME     Name der Teildateien, wenn split die Standardeingabe liest\n"
    "  --no-manifest   kein NAME.sha256 schreiben\n"
    "  --ask-disk      vor jeder Teildatei (split) oder bei jeder fehlenden Teildatei\n"
    "                  (restore) nach dem Datenträger fragen\n"
    "  --eject         wie --ask-disk, und jeden Datenträger über UDisks2 auswerfen,\n"
    "                  sobald seine Teile darauf sind (split)\n"
    "  --read-back     jede geschriebene Datei vom Datenträger zurücklesen und prüfen,\n"
    "                  auf jedem Ziel (sonst nur auf Wechseldatenträgern und mit\n"
    "                  --ask-disk)\n"
    "  --no-read-back  nichts zurücklesen\n"
    "  --no-overwrite  abbrechen statt eine vorhandene Datei zu überschreiben\n"
    "  --lang de|en    Sprache der Meldungen; sonst Deutsch, wenn LANGUAGE (der erste\n"
    "                  Eintrag) oder sonst LC_ALL, LC_MESSAGES oder LANG die Sprache de\n"
    "                  nennt (de_DE.UTF-8, de_AT, ...)\n"
    "  -q, --quiet     nur Fehler ausgeben\n"
    "  -h, --help      diese Hilfe\n"
    "\n"
    "Fehlerzeilen beginnen mit \"quarzel-cli: \" und stehen auf der Standardfehlerausgabe.\n"
    "Fragen werden auf dem Terminal gestellt; ohne Terminal gilt jede als\n"
    "abgebrochen, und fehlende Teildateien oder fehlender Speicherplatz werden als\n"
    "solche gemeldet. Strg-C hält an wie der Stopp-Knopf, dann endet das Programm\n"
    "durch das Signal; ein zweites Strg-C beendet sofort.\n"
    "Fehlt bei restore ein Teil und liegen Wiederherstellungsteile daneben, wird es\n"
    "aus ihnen wiederhergestellt, wenn niemand es bringen kann; ebenso ein Teil, das\n"
    "nicht zu NAME.sha256 passt. split schreibt die Zeilen der Wiederherstellungsteile\n"
    "nach denen der Teile in NAME.sha256; verify sagt, ob repair den Satz\n"
    "wiederherstellen kann.\n"
    "\n"
    "Rückgabewert: 0 Erfolg, 1 Fehler (auch zu wenig Speicherplatz; verify, repair:\n"
    "keine NAME.sha256), 2 falscher Aufruf, 3 angehalten (Frage abgebrochen,\n"
    "--no-overwrite), 4 Checksumme falsch, Teildatei beschädigt oder zu viel verloren\n"
    "(repair), 5 Teile fehlen (check, restore, verify).\n"
    "\n"
    "Beispiele:\n"
    "  quarzel-cli split film.mkv /media/stick --size fat32\n"
    "  quarzel-cli split backup.tar teile --size 700M --ask-disk\n"
    "  quarzel-cli split backup.tar teile --size 100M --recovery 2\n"
    "  quarzel-cli repair teile/backup.tar\n"
    "  tar c ordner | quarzel-cli split - /media/stick --name backup.tar --size fat32\n"
    "  quarzel-cli check teile/backup.tar\n"
    "  quarzel-cli verify teile/backup.tar.000\n"
    "  quarzel-cli restore teile/backup.tar .\n"
    "  quarzel-cli restore /media/stick/backup.tar - | tar x\n";

// Its exit status paragraph mirrors TExitStatus: exChecksumMismatch and exTooMuchLost share status
// 4, which is why a damaged part and too much lost in repair are listed together.
constexpr const char* EnglishHelp =
    "\n"
    "Commands:\n"
    "  split    cuts SOURCE into the part files NAME.000, NAME.001, ... in DESTDIR\n"
    "           and writes their SHA-256 to NAME.sha256 (checked by sha256sum -c);\n"
    "           SOURCE - reads standard input, and NAME comes from --name\n"
    "  restore  joins the part files beside ORIGINAL (ORIGINAL.000, ...) into DESTDIR\n"
    "           and verifies the result against the checksum of the parts and, where\n"
    "           NAME.sha256 lies beside the parts, every part file as it is read;\n"
    "           DESTDIR - writes to standard output\n"
    "  check    lists the part files of ORIGINAL that are missing; without a terminal\n"
    "           only their paths, one a line\n"
    "  repair   checks the parts of ORIGINAL against ORIGINAL.sha256 and rebuilds missing\n"
    "           or damaged parts from the recovery parts\n"
    "  verify   checks every part file against NAME.sha256 without writing anything\n"
    "ORIGINAL may also be the path of any of its parts (NAME.000, NAME.002, ...).\n"
    "\n"
    "Options:\n"
    "  --size SIZE     part size: a whole number with the unit K (KByte of 1024 bytes,\n"
    "                  also without a unit), M (MiB), G (GiB) or B (bytes);\n"
    "                  or fat32, the largest part size for a FAT32 file system\n"
    "  --recovery M    also M recovery parts NAME.rec00, ... (1 to 99): with them up to\n"
    "                  M lost parts can be rebuilt\n"
    "  --name NAME     name of the part files where split reads standard input\n"
    "  --no-manifest   write no NAME.sha256\n"
    "  --ask-disk      ask for the medium before every part file (split) or for each\n"
    "                  missing part file (restore)\n"
    "  --eject         as --ask-disk, and eject each medium through UDisks2 once its\n"
    "                  parts are on it (split)\n"
    "  --read-back     read back every file written from its medium and check it, on\n"
    "                  any destination (else only on removable media and with\n"
    "                  --ask-disk)\n"
    "  --no-read-back  read nothing back\n"
    "  --no-overwrite  stop instead of overwriting an existing file\n"
    "  --lang de|en    language of the messages; else German when LANGUAGE (its first\n"
    "                  entry) or else LC_ALL, LC_MESSAGES or LANG names the language de\n"
    "                  (de_DE.UTF-8, de_AT, ...)\n"
    "  -q, --quiet     print nothing but errors\n"
    "  -h, --help      this help\n"
    "\n"
    "Error lines begin with \"quarzel-cli: \" and go to standard error.\n"
    "Questions are asked on the terminal; without one, each counts as cancelled, and\n"
    "missing part files or missing disk space are reported as such. Ctrl-C stops\n"
    "like the Stop button, then the program ends by the signal; a second Ctrl-C\n"
    "ends at once.\n"
    "When restore misses a part and recovery parts lie beside the parts, the part is\n"
    "rebuilt from them when nobody can bring it; so is a part that does not match\n"
    "NAME.sha256. split writes the recovery parts' lines after the parts' lines in\n"
    "NAME.sha256; verify says whether repair can rebuild the set.\n"
    "\n"
    "Exit status: 0 success, 1 error (not enough disk space too; verify, repair: no\n"
    "NAME.sha256), 2 usage error, 3 stopped (a question cancelled, --no-overwrite),\n"
    "4 checksum mismatch, a part file damaged or too much lost (repair), 5 parts\n"
    "missing (check, restore, verify).\n"
    "\n"
    "Examples:\n"
    "  quarzel-cli split video.mkv /media/stick --size fat32\n"
    "  quarzel-cli split backup.tar parts --size 700M --ask-disk\n"
    "  quarzel-cli split backup.tar parts --size 100M --recovery 2\n"
    "  quarzel-cli repair parts/backup.tar\n"
    "  tar c folder | quarzel-cli split - /media/stick --name backup.tar --size fat32\n"
    "  quarzel-cli check parts/backup.tar\n"
    "  quarzel-cli verify parts/backup.tar.000\n"
    "  quarzel-cli restore parts/backup.tar .\n"
    "  quarzel-cli restore /media/stick/backup.tar - | tar x\n";

// Turns the recorded usage fault into one sentence in the chosen language. Most cases append
// ErrorDetail, the argument, option spelling or value that the parser stored with the fault.
std::string UsageFault(const TCliOptions& Options, TSplitLanguage Language) {
    const std::string& detail = Options.ErrorDetail;
    switch (Options.Error) {
        case TUsageError::NoCommand:
            return Tr(Language, "Kein Befehl angegeben.", "No command given.");
        case TUsageError::UnknownCommand:
            // detail is the first positional as typed: quarzel-cli frobnicate gives "Unknown
            // command: frobnicate".
            return Tr(Language, "Unbekannter Befehl: ", "Unknown command: ") + detail;
        case TUsageError::UnknownOption:
            // detail is the whole argument, including any value after '='. For example, --quiet=1
            // appears as --quiet=1.
            return Tr(Language, "Unbekannte Option: ", "Unknown option: ") + detail;
        case TUsageError::MissingValue:
            // detail is the option as typed when it ends the command line, e.g. --size.
            return Tr(Language, "Der Option fehlt ihr Wert: ", "Option without its value: ") +
                   detail;
        case TUsageError::BadSize:
            // The rejected --size value follows after a space. For example, --size 0 and --size
            // 5MB both land here.
            return InvalidSplitSizeText(Language) + std::string(" ") + detail;
        case TUsageError::BadLanguage:
            return Tr(Language,
                      "Unbekannte Sprache (de oder en): ", "Unknown language (de or en): ") +
                   detail;
        case TUsageError::MissingArgument:
            // detail is the name of the first absent path from the command table. For example,
            // split with only SOURCE reports DESTDIR.
            return Tr(Language, "Es fehlt die Angabe ", "Missing argument ") + detail;
        case TUsageError::EmptyArgument:
            // detail names the path argument that was given as an empty string, e.g. ORIGINAL.
            return Tr(Language, "Leere Angabe für ", "Empty argument ") + detail;
        case TUsageError::ExtraArgument:
            // detail is the first surplus positional, e.g. b in check a b.
            return Tr(Language, "Überzähliges Argument: ", "Unexpected argument: ") + detail;
        case TUsageError::OptionNotAllowed:
            // detail is the option as the user spelt it, so -q stays -q and is not turned into
            // --quiet.
            return Tr(Language, "Die Option gilt nicht für diesen Befehl: ",
                      "Option not valid for this command: ") +
                   detail;
        case TUsageError::MissingSize:
            // No detail is appended; the parser passes --size, which the sentence already names.
            return Tr(Language, "split braucht --size SIZE.", "split needs --size SIZE.");
        case TUsageError::BadRecovery:
            // detail is the value as given, e.g. 0, 100 or 2x.
            return Tr(Language, "Ungültige Anzahl von Wiederherstellungsteilen (1 bis 99): ",
                      "Invalid number of recovery parts (1 to 99): ") +
                   detail;
        case TUsageError::TooManyPositions:
            return TooManyPositionsText(Language) + detail;
        case TUsageError::MissingName:
            // This sentence and the next already name the option, so the stored detail is not
            // used.
            return Tr(Language, "split - braucht --name NAME.", "split - needs --name NAME.");
        case TUsageError::NameWithoutStdin:
            return Tr(Language, "--name gilt nur mit SOURCE -.", "--name only goes with SOURCE -.");
        case TUsageError::BadName:
            return Tr(Language,
                      "Ungültiger Dateiname für --name: ", "Invalid file name for --name: ") +
                   detail;
        case TUsageError::AskDiskWithStdin:
            // These two reasons match the checks in CheckSplit: the part count is written into
            // part 000 at the end, and the recovery parts need a second read of the source.
            return Tr(Language,
                      "--ask-disk geht nicht mit SOURCE -: Teil 000 bekommt die Anzahl der Teile "
                      "erst am Ende und muss erreichbar bleiben.",
                      "--ask-disk does not go with SOURCE -: part 000 gets the number of parts "
                      "only at the end and must stay reachable.");
        case TUsageError::RecoveryWithStdin:
            return Tr(Language,
                      "--recovery geht nicht mit SOURCE -: die Wiederherstellungsteile lesen die "
                      "Quelle ein zweites Mal.",
                      "--recovery does not go with SOURCE -: the recovery parts read the source a "
                      "second time.");
        // None gives an empty message; RunCommand asks for the usage text only when Error is not
        // None.
        case TUsageError::None:
            break;
    }
    return {};
}

}  // namespace

// The help is assembled in this order: the version line, a one-line summary, the localised Usage
// heading, the shared synopsis, then the language's help body.
std::string HelpText(TSplitLanguage Language) {
    return VersionText() +
           Tr(Language, "Zerlegt eine Datei in nummerierte Teile und setzt sie wieder zusammen.\n",
              "Splits a file into numbered parts and joins them again.\n") +
           "\n" + Tr(Language, "Aufruf:\n", "Usage:\n") + Synopsis +
           Tr(Language, GermanHelp, EnglishHelp);
}

std::string VersionText() {
    // QUARZEL_VERSION is joined by string-literal concatenation, so it must expand to a string
    // literal.
    return "quarzel-cli " QUARZEL_VERSION "\n";
}

// Only the fault sentence gets the program-name prefix. The blank line, the synopsis and the hint
// to --help follow unprefixed, and RunCommand writes all of it to standard error.
std::string UsageErrorText(const TCliOptions& Options, TSplitLanguage Language) {
    return ErrorLines(UsageFault(Options, Language)) + "\n" +
           Tr(Language, "Aufruf:\n", "Usage:\n") + Synopsis +
           Tr(Language, "Mehr: quarzel-cli --help\n", "More: quarzel-cli --help\n");
}

// Makes sure the list ends in a line feed: per the header, the list lacks a trailing one when part
// 000 is the missing part. Missing must not be empty, because back() reads its last character;
// TCheckCommand returns earlier on an empty list.
std::string MissingPartsLines(std::string Missing) {
    if (Missing.back() != '\n') {
        Missing += '\n';
    }
    return Missing;
}

std::string MissingPartsText(TSplitLanguage Language, const std::string& Missing) {
    // The localised heading from FilesNotFoundText comes directly before the names, one per line.
    return FilesNotFoundText(Language) + MissingPartsLines(Missing);
}

}  // namespace quarzel::cli
