#include "CliTexts.h"

namespace quarzel::cli {

namespace {

constexpr const char* Synopsis =
    "  quarzel-cli split   SOURCE DESTDIR --size SIZE [--recovery M] [--ask-disk] "
    "[--no-overwrite]\n"
    "                      [--lang de|en] [-q]\n"
    "  quarzel-cli restore ORIGINAL DESTDIR           [--ask-disk] [--no-overwrite] [--lang de|en] "
    "[-q]\n"
    "  quarzel-cli check   ORIGINAL                                               [--lang de|en]\n"
    "  quarzel-cli repair  ORIGINAL                                          [--lang de|en] [-q]\n"
    "  quarzel-cli --help | --version\n";

constexpr const char* GermanHelp =
    "\n"
    "Befehle:\n"
    "  split    zerlegt SOURCE in die Teildateien NAME.000, NAME.001, ... in DESTDIR\n"
    "  restore  setzt die Teildateien neben ORIGINAL (ORIGINAL.000, ...) in DESTDIR\n"
    "           zusammen und prüft das Ergebnis gegen die Checksumme der Teile\n"
    "  check    nennt die Teildateien von ORIGINAL, die fehlen\n"
    "  repair   prüft die Teile von ORIGINAL gegen ORIGINAL.sha256 und stellt fehlende\n"
    "           oder beschädigte Teile aus den Wiederherstellungsteilen wieder her\n"
    "\n"
    "Optionen:\n"
    "  --size SIZE     Größe der Teile: eine ganze Zahl mit Einheit K (KByte zu 1024\n"
    "                  Bytes, auch ohne Einheit), M (MiB), G (GiB) oder B (Bytes);\n"
    "                  oder fat32, die größte Teilgröße für ein FAT32-Dateisystem\n"
    "  --recovery M    dazu M Wiederherstellungsteile NAME.rec00, ... (1 bis 99): mit\n"
    "                  ihnen lassen sich bis zu M verlorene Teile wiederherstellen\n"
    "  --ask-disk      vor jeder Teildatei (split) oder bei jeder fehlenden Teildatei\n"
    "                  (restore) nach dem Datenträger fragen\n"
    "  --no-overwrite  abbrechen statt eine vorhandene Datei zu überschreiben\n"
    "  --lang de|en    Sprache der Meldungen (sonst nach der Locale)\n"
    "  -q              nur Fehler ausgeben\n"
    "\n"
    "Fragen werden auf dem Terminal gestellt; ohne Terminal gilt jede als\n"
    "abgebrochen, und fehlende Teildateien oder fehlender Speicherplatz werden als\n"
    "solche gemeldet. Strg-C hält an wie der Stopp-Knopf, dann endet das Programm\n"
    "durch das Signal; ein zweites Strg-C beendet sofort.\n"
    "Fehlt bei restore ein Teil und liegen Wiederherstellungsteile daneben, wird es\n"
    "aus ihnen wiederhergestellt, wenn niemand es bringen kann.\n"
    "\n"
    "Rückgabewert: 0 Erfolg, 1 Fehler (auch zu wenig Speicherplatz), 2 falscher\n"
    "Aufruf, 3 angehalten (Frage abgebrochen, --no-overwrite), 4 Checksumme falsch\n"
    "oder zu viel verloren (repair), 5 Teile fehlen (check, restore).\n"
    "\n"
    "Beispiele:\n"
    "  quarzel-cli split film.mkv /media/stick --size fat32\n"
    "  quarzel-cli split backup.tar teile --size 700M --ask-disk\n"
    "  quarzel-cli split backup.tar teile --size 100M --recovery 2\n"
    "  quarzel-cli repair teile/backup.tar\n"
    "  quarzel-cli check teile/backup.tar\n"
    "  quarzel-cli restore teile/backup.tar .\n";

constexpr const char* EnglishHelp =
    "\n"
    "Commands:\n"
    "  split    cuts SOURCE into the part files NAME.000, NAME.001, ... in DESTDIR\n"
    "  restore  joins the part files beside ORIGINAL (ORIGINAL.000, ...) into DESTDIR\n"
    "           and verifies the result against the checksum of the parts\n"
    "  check    lists the part files of ORIGINAL that are missing\n"
    "  repair   checks the parts of ORIGINAL against ORIGINAL.sha256 and rebuilds missing\n"
    "           or damaged parts from the recovery parts\n"
    "\n"
    "Options:\n"
    "  --size SIZE     part size: a whole number with the unit K (KByte of 1024 bytes,\n"
    "                  also without a unit), M (MiB), G (GiB) or B (bytes);\n"
    "                  or fat32, the largest part size for a FAT32 file system\n"
    "  --recovery M    also M recovery parts NAME.rec00, ... (1 to 99): with them up to\n"
    "                  M lost parts can be rebuilt\n"
    "  --ask-disk      ask for the medium before every part file (split) or for each\n"
    "                  missing part file (restore)\n"
    "  --no-overwrite  stop instead of overwriting an existing file\n"
    "  --lang de|en    language of the messages (else from the locale)\n"
    "  -q              print nothing but errors\n"
    "\n"
    "Questions are asked on the terminal; without one, each counts as cancelled, and\n"
    "missing part files or missing disk space are reported as such. Ctrl-C stops\n"
    "like the Stop button, then the program ends by the signal; a second Ctrl-C\n"
    "ends at once.\n"
    "When restore misses a part and recovery parts lie beside the parts, the part is\n"
    "rebuilt from them when nobody can bring it.\n"
    "\n"
    "Exit status: 0 success, 1 error (not enough disk space too), 2 usage error,\n"
    "3 stopped (a question cancelled, --no-overwrite), 4 checksum mismatch or too\n"
    "much lost (repair), 5 parts missing (check, restore).\n"
    "\n"
    "Examples:\n"
    "  quarzel-cli split video.mkv /media/stick --size fat32\n"
    "  quarzel-cli split backup.tar parts --size 700M --ask-disk\n"
    "  quarzel-cli split backup.tar parts --size 100M --recovery 2\n"
    "  quarzel-cli repair parts/backup.tar\n"
    "  quarzel-cli check parts/backup.tar\n"
    "  quarzel-cli restore parts/backup.tar .\n";

std::string UsageFault(const TCliOptions& Options, TSplitLanguage Language) {
    const std::string& detail = Options.ErrorDetail;
    switch (Options.Error) {
        case TUsageError::NoCommand:
            return Tr(Language, "Kein Befehl angegeben.", "No command given.");
        case TUsageError::UnknownCommand:
            return Tr(Language, "Unbekannter Befehl: ", "Unknown command: ") + detail;
        case TUsageError::UnknownOption:
            return Tr(Language, "Unbekannte Option: ", "Unknown option: ") + detail;
        case TUsageError::MissingValue:
            return Tr(Language, "Der Option fehlt ihr Wert: ", "Option without its value: ") +
                   detail;
        case TUsageError::BadSize:
            return InvalidSplitSizeText(Language) + std::string(" ") + detail;
        case TUsageError::BadLanguage:
            return Tr(Language,
                      "Unbekannte Sprache (de oder en): ", "Unknown language (de or en): ") +
                   detail;
        case TUsageError::MissingArgument:
            return Tr(Language, "Es fehlt die Angabe ", "Missing argument ") + detail;
        case TUsageError::EmptyArgument:
            return Tr(Language, "Leere Angabe für ", "Empty argument ") + detail;
        case TUsageError::ExtraArgument:
            return Tr(Language, "Überzähliges Argument: ", "Unexpected argument: ") + detail;
        case TUsageError::OptionNotAllowed:
            return Tr(Language, "Die Option gilt nicht für diesen Befehl: ",
                      "Option not valid for this command: ") +
                   detail;
        case TUsageError::MissingSize:
            return Tr(Language, "split braucht --size SIZE.", "split needs --size SIZE.");
        case TUsageError::BadRecovery:
            return Tr(Language, "Ungültige Anzahl von Wiederherstellungsteilen (1 bis 99): ",
                      "Invalid number of recovery parts (1 to 99): ") +
                   detail;
        case TUsageError::TooManyPositions:
            return Tr(Language, "Mehr als 256 Teile und Wiederherstellungsteile: ",
                      "More than 256 parts and recovery parts: ") +
                   detail;
        case TUsageError::None:
            break;
    }
    return {};
}

}  // namespace

std::string HelpText(TSplitLanguage Language) {
    return VersionText() +
           Tr(Language, "Zerlegt eine Datei in nummerierte Teile und setzt sie wieder zusammen.\n",
              "Splits a file into numbered parts and joins them again.\n") +
           "\n" + Tr(Language, "Aufruf:\n", "Usage:\n") + Synopsis +
           Tr(Language, GermanHelp, EnglishHelp);
}

std::string VersionText() {
    return "quarzel-cli " QUARZEL_VERSION "\n";
}

std::string UsageErrorText(const TCliOptions& Options, TSplitLanguage Language) {
    return UsageFault(Options, Language) + "\n\n" + Tr(Language, "Aufruf:\n", "Usage:\n") +
           Synopsis + Tr(Language, "Mehr: quarzel-cli --help\n", "More: quarzel-cli --help\n");
}

}  // namespace quarzel::cli
