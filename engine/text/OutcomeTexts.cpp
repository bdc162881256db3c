/*
 * Builds the German and English messages a front end shows when a split, restore, verify or repair
 * ends or fails. Fixed messages hand both wordings to Tr and return its const char*. Messages that
 * carry a file name, a count or a byte range are joined into a std::string. Several fixed texts
 * end in ": \n" or "\n", and the caller appends the path after them. No state is kept between
 * calls.
 */
#include "engine/text/OutcomeTexts.h"

namespace quarzel {

const char* InvalidSplitSizeText(TSplitLanguage Language) {
    return Tr(Language, "Ungültige Angabe für Split-Größe!", "Invalid split size!");
}

const char* SplitBreakText(TSplitLanguage Language) {
    return Tr(Language,
              "Manueller Abbruch.\nDie Datei wurde wahrscheinlich nicht komplett zerlegt.",
              "User break.\nProbably incomplete procedure.");
}

// The English text is the same as SplitBreakText's; only the German one says that the joining, not
// the splitting, may be incomplete.
const char* RestoreBreakText(TSplitLanguage Language) {
    return Tr(Language,
              "Manueller Abbruch.\nDie Datei wurde wahrscheinlich nicht erfolgreich "
              "zusammengesetzt.",
              "User break.\nProbably incomplete procedure.");
}

const char* ChecksumMismatchText(TSplitLanguage Language) {
    return Tr(Language,
              "Daten sind verwurschtelt!\n(Die zusammengesetzte Datei entspricht nicht dem "
              "Original.)",
              "Restored file is not identical with the original.");
}

// An empty DataFile means no joined data were kept, and only the mismatch sentence is returned.
// With DataFile "x.dat" the English result is "Restored file is not identical with the
// original.\nThe joined data are kept in the file:\nx.dat".
std::string ChecksumMismatchReport(TSplitLanguage Language, const std::string& DataFile) {
    std::string report = ChecksumMismatchText(Language);
    if (!DataFile.empty()) {
        // Adding the const char* from Tr to the std::string DataFile gives a std::string. The
        // leading "\n" puts the note on its own line under the mismatch sentence.
        report += Tr(Language, "\nDie zusammengesetzten Daten stehen in der Datei:\n",
                     "\nThe joined data are kept in the file:\n") +
                  DataFile;
    }
    return report;
}

const char* ChecksumOkText(TSplitLanguage Language) {
    return Tr(Language, "Checksumme prüfen ... Ok.", "Proof checksum ... Ok.");
}

const char* AllFilesFoundText(TSplitLanguage Language) {
    return Tr(Language, "Alle Dateien vorhanden.", "All files found.");
}

const char* FilesNotFoundText(TSplitLanguage Language) {
    return Tr(Language, "Folgende Dateien sind nicht vorhanden:\n\n",
              "Following files not found:\n\n");
}

const char* FileExistsText(TSplitLanguage Language) {
    return Tr(Language, "Datei existiert bereits:\n", "File already exists:\n");
}

std::string NoDiskSpaceText(TSplitLanguage Language, const std::string& FileName,
                            std::int64_t Missing) {
    // The count is written as plain decimal digits, with no grouping; 1048576 gives "1048576 bytes
    // are missing."
    const std::string bytes = std::to_string(Missing);
    // The last sentence compares with lanDE directly instead of using Tr, because the number sits
    // inside a sentence whose word order differs between the languages. Any language other than
    // lanDE gets the English wording here.
    return Tr(Language, "Nicht genug Speicherplatz.\nDatei: ", "Not enough disk space.\nFile: ") +
           FileName +
           (Language == lanDE ? "\nEs fehlen " + bytes + " Bytes."
                              : "\n" + bytes + " bytes are missing.");
}

const char* HashMismatchText(TSplitLanguage Language) {
    return Tr(Language, "SHA-256 stimmt nicht.", "SHA-256 does not match.");
}

// Lost is printed twice, once as the number of lost parts and once as the number of recovery parts
// needed. Lost 5, Positions 12, RecoveryParts 3 give "Too much is lost: 5 of 12 parts are missing
// or damaged; rebuilding them would need 5 recovery parts, the set has 3."
std::string TooMuchLostText(TSplitLanguage Language, int Lost, int Positions, int RecoveryParts) {
    const std::string lost = std::to_string(Lost);
    return Tr(Language, "Zu viel ist verloren: ", "Too much is lost: ") + lost +
           Tr(Language, " von ", " of ") + std::to_string(Positions) +
           Tr(Language, " Teilen fehlen oder sind beschädigt; sie wiederherzustellen bräuchte ",
              " parts are missing or damaged; rebuilding them would need ") +
           lost +
           Tr(Language, " Wiederherstellungsteile, der Satz hat ",
              " recovery parts, the set has ") +
           std::to_string(RecoveryParts) + ".";
}

// The text ends in "):" so that the caller can list the byte ranges after it. RecoveryParts 2 ends
// the English text with "recovery parts (2):".
std::string TooMuchLostInRowsText(TSplitLanguage Language, int RecoveryParts) {
    return Tr(Language,
              "Zu viel ist verloren: an derselben Stelle sind mehr Teile beschädigt, als der Satz "
              "Wiederherstellungsteile hat (",
              "Too much is lost: more parts are damaged at the same offset than the set has "
              "recovery parts (") +
           std::to_string(RecoveryParts) + "):";
}

namespace {

// Shared by RebuiltBytesText and UnrebuildableBytesText: the path, then First and Last joined by
// an en dash, as in "a.001: bytes 0–4095".
std::string BytesText(TSplitLanguage Language, const std::string& Path, std::int64_t First,
                      std::int64_t Last) {
    return Path + Tr(Language, ": Bytes ", ": bytes ") + std::to_string(First) + "–" +
           std::to_string(Last);
}

}  // namespace

std::string RebuiltBytesText(TSplitLanguage Language, const std::string& Path, std::int64_t First,
                             std::int64_t Last) {
    // For example, "a.001: bytes 0–4095 rebuilt".
    return BytesText(Language, Path, First, Last) + Tr(Language, " wiederhergestellt", " rebuilt");
}

std::string UnrebuildableBytesText(TSplitLanguage Language, const std::string& Path,
                                   std::int64_t First, std::int64_t Last) {
    return BytesText(Language, Path, First, Last) +
           Tr(Language, " nicht wiederherstellbar", " cannot be rebuilt");
}

const char* RebuiltPartText(TSplitLanguage Language) {
    return Tr(Language, "Erneuert: ", "Rebuilt: ");
}

const char* UnfinishedSplitText(TSplitLanguage Language) {
    return Tr(Language, "Die Anzahl der Teile ist 0: die Teilung wurde nicht beendet.",
              "The number of parts is 0: the split was not finished.");
}

const char* TooManyPositionsText(TSplitLanguage Language) {
    // The text ends in ": " so that the caller can add the counts of parts and recovery parts.
    return Tr(Language, "Mehr als 256 Teile und Wiederherstellungsteile: ",
              "More than 256 parts and recovery parts: ");
}

std::string NoRecoveryPartsText(TSplitLanguage Language, const std::string& Path) {
    // The "\n" puts Path on its own line under the sentence.
    return Tr(Language, "Der Teilesatz hat keine Wiederherstellungsteile: \n",
              "The part set has no recovery parts: \n") +
           Path;
}

const char* RebuiltSumMismatchText(TSplitLanguage Language) {
    return Tr(Language,
              "Die wiederhergestellten Daten ergeben nicht die Checksumme des Teilesatzes; nichts "
              "wurde ersetzt.",
              "The rebuilt data do not give the part set's checksum; nothing was replaced.");
}

// The text ends in ": \n" so that the part's path, added by the caller, stands on the next line.
std::string RebuiltHashMismatchText(TSplitLanguage Language) {
    return Tr(Language,
              "Das wiederhergestellte Teil passt nicht zur Prüfsummendatei; nichts wurde "
              "ersetzt: \n",
              "The rebuilt part does not match the checksum file; nothing was replaced: \n");
}

// Three faults have texts of their own. Every other TRecoveryHeaderFault value falls to the
// default and is reported as a header that contradicts itself.
const char* RecoveryHeaderFaultText(TSplitLanguage Language, TRecoveryHeaderFault Fault) {
    switch (Fault) {
        case TRecoveryHeaderFault::NotRecoveryPart:
            return Tr(Language, "Kein Wiederherstellungsteil.", "Not a recovery part.");
        case TRecoveryHeaderFault::UnknownVersion:
            return Tr(Language, "Unbekannte Version.", "Unknown version.");
        case TRecoveryHeaderFault::Checksum:
            return Tr(Language, "Die Prüfsumme des Kopfes stimmt nicht.",
                      "The header's checksum does not match.");
        default:
            return Tr(Language, "Die Angaben des Kopfes widersprechen sich.",
                      "The header contradicts itself.");
    }
}

const char* ErrorCaption(TSplitLanguage Language) {
    return Tr(Language, "Fehler", "Error");
}

std::string FileNotFoundText(TSplitLanguage Language, const std::string& PartName) {
    return Tr(Language, "Datei nicht gefunden:\n\n", "File not exists:\n\n") + PartName;
}

const char* DestDirMissingText(TSplitLanguage Language) {
    // The directory's path is added by the caller after the line feed.
    return Tr(Language, "Das Zielverzeichnis existiert nicht: \n",
              "The destination directory not exists: \n");
}

const char* EmptyPartText(TSplitLanguage Language) {
    return Tr(Language, "Die Datei ist leer.", "The file is empty.");
}

const char* ShortPartText(TSplitLanguage Language) {
    return Tr(Language, "Die Datei ist zu kurz.", "The file is too short.");
}

}  // namespace quarzel
