/*
 * Builds the texts shown to the user about media. These are prompts to insert or choose a medium,
 * notices that a medium was unmounted or replaced, the FAT32 size limit, the result of an eject,
 * and what the media in the drive hold of a set or what a restore still lacks. Each function
 * passes a German and an English wording to Tr with Language and joins the result with labels,
 * mount points, paths and numbers; none keeps state. MediumText is the shared description that
 * MediumFoundText and SameMediumText reuse, and PartFoundText opens FoundPartQuestion.
 * EjectOutcomeText dispatches on the eject result to file-local builders.
 */
#include "engine/text/MediumTexts.h"

#include "engine/format/TPartSetFormat.h"
#include "platform/FileSystem.h"

namespace quarzel {

std::string MediumText(TSplitLanguage Language, const TMedium& Medium) {
    std::string text = Medium.Label;
    text += Tr(Language, " in ", " at ");
    text += Medium.MountPoint;
    // The free-space clause is added only when DiskFreeSpace yields a value, so a mount point
    // whose space cannot be read is still described, just without it.
    if (const auto free = DiskFreeSpace(Medium.MountPoint)) {
        text += ", ";
        // Whole mebibytes by integer division: 3,670,016 free bytes give 3, and anything under
        // 1,048,576 shows as 0 MB.
        text += std::to_string(*free / (1024 * 1024));
        text += Tr(Language, " MB frei", " MB free");
    }
    return text;
}

std::string MediumFoundText(TSplitLanguage Language, const TMedium& Medium) {
    // Prefixes the shared description, so a found medium reads the same as one offered in a list.
    std::string text = Tr(Language, "Gefunden: ", "Found: ");
    text += MediumText(Language, Medium);
    return text;
}

const char* NoNewMediumText(TSplitLanguage Language) {
    return Tr(Language,
              "Kein neuer Datenträger gefunden. Bitte legen Sie einen Datenträger ein, auf den "
              "dieser Lauf noch nicht geschrieben hat.",
              "No new medium found. Please insert a medium that this run has not written to "
              "yet.");
}

std::string MediumGoneText(TSplitLanguage Language, const std::string& DestDir,
                           const std::string& MountPoint) {
    // The mount point comes first, and DestDir stands last on a line of its own, after the newline
    // that ends the middle text.
    std::string text = Tr(Language, "Der Datenträger unter ", "The medium at ");
    text += MountPoint;
    text += Tr(Language,
               " ist nicht mehr eingehängt; der Ordner gehört jetzt zu einem anderen "
               "Dateisystem. Dorthin wird nichts geschrieben:\n",
               " is no longer mounted; the folder now belongs to another file system. Nothing "
               "is written there:\n");
    text += DestDir;
    return text;
}

std::string MediumLeftText(TSplitLanguage Language, const TMedium& Medium,
                           const std::string& Path) {
    // Both the label and the mount point are named, so the user can tell which medium went even
    // when another now sits at the same mount point.
    std::string text = Tr(Language, "Der Datenträger ", "The medium ");
    text += Medium.Label;
    text += Tr(Language, " unter ", " at ");
    text += Medium.MountPoint;
    text += Tr(Language, " ist nicht mehr da. An seiner Stelle wird nichts geschrieben:\n",
               " is no longer there. Nothing is written in its place:\n");
    text += Path;
    return text;
}

std::string SameMediumText(TSplitLanguage Language, int No, const TMedium& Medium) {
    std::string text = Tr(Language, "Eingelegt ist noch der Datenträger von Teil ",
                          "This is still the medium of part ");
    // No goes to TPartSetFormat::NumberText unchanged; any shift from the count from 0 is left to
    // it.
    text += TPartSetFormat::NumberText(No);
    text += ": ";
    text += MediumText(Language, Medium);
    text += Tr(Language, ".\nAuch darauf schreiben?", ".\nWrite onto it too?");
    return text;
}

const char* ChooseMediumText(TSplitLanguage Language, bool New) {
    // New selects the wording that says several new media were found; otherwise only the plain
    // question is asked.
    if (!New) {
        return Tr(Language, "Auf welchen Datenträger soll geschrieben werden?",
                  "Which medium is to be written to?");
    }
    return Tr(Language, "Mehrere neue Datenträger gefunden. Auf welchen soll geschrieben werden?",
              "Several new media found. Which one is to be written to?");
}

const char* MediumCaption(TSplitLanguage Language) {
    return Tr(Language, "Datenträger", "Medium");
}

std::string InsertDiskText(TSplitLanguage Language, int No, int Total, const std::string& FileName,
                           bool Restore) {
    // Only the English wording differs for a restore ("disk no"); the German is the same either
    // way. No counts from 0 and is shown plus one, so No 0 of Total 3 reads "1 / 3".
    return Tr(Language, "Bitte legen Sie den Datenträger ",
              Restore ? "Please insert disk no " : "Please insert disk ") +
           std::to_string(No + 1) + " / " + std::to_string(Total) +
           Tr(Language, " ein.\nDatei: ", ".\nFile: ") + FileName;
}

const char* ConfirmationCaption(TSplitLanguage Language, bool Restore) {
    return Tr(Language, "Bestätigung", Restore ? "" : "Confirmation");
}

const char* FolderNotCreatedText(TSplitLanguage Language) {
    // Ends in ": " so that the folder can follow on the same line.
    return Tr(Language,
              "Der Ordner konnte nicht angelegt werden: ", "Unable to create the folder: ");
}

std::string Fat32LimitText(TSplitLanguage Language, const std::string& Path, std::int64_t Bytes) {
    // Shows the actual byte count, the FAT32 per-file limit and the largest split size in KByte
    // that fits, both taken from TPartSetFormat. The path follows on its own line, and the hint
    // names the --size fat32 option.
    std::string text = Tr(Language, "Die Datei wäre ", "The file would be ");
    text += std::to_string(Bytes);
    text += Tr(Language, " Bytes groß; ein FAT32-Dateisystem fasst Dateien bis ",
               " bytes long; a FAT32 file system holds files up to ");
    text += std::to_string(TPartSetFormat::Fat32FileLimit);
    text += Tr(Language, " Bytes (4 GiB - 1). Bitte eine Teilgröße bis ",
               " bytes (4 GiB - 1). Please choose a split size of at most ");
    text += std::to_string(TPartSetFormat::Fat32SplitSizeK);
    text += Tr(Language, " KByte wählen (--size fat32):\n", " KByte (--size fat32):\n");
    text += Path;
    return text;
}

namespace {

std::string EjectedText(TSplitLanguage Language, const TMedium& Medium, bool PoweredOff) {
    std::string text = Tr(Language, "Datenträger ", "Medium ");
    text += Medium.Label;
    // PoweredOff picks the wording that also says the medium was switched off; both wordings end
    // by telling the user it can be removed.
    text += PoweredOff ? Tr(Language, " ausgeworfen und abgeschaltet; er kann entfernt werden.",
                            " ejected and powered off; it can be removed.")
                       : Tr(Language, " ausgeworfen; er kann entfernt werden.",
                            " ejected; it can be removed.");
    return text;
}

// "LABEL wird verwendet von: bash (1234), vlc (5678)", and what to do then.
std::string BusyText(TSplitLanguage Language, const TMedium& Medium,
                     const std::vector<TMediumHolder>& Holders) {
    std::string text = Medium.Label;
    // With no known holders, the text stays general instead of leaving an empty list after the
    // colon.
    if (Holders.empty()) {
        text += Tr(Language, " wird von einem Programm verwendet.", " is in use by a program.");
    } else {
        text += Tr(Language, " wird verwendet von: ", " is in use by: ");
        for (std::size_t i = 0; i < Holders.size(); ++i) {
            // Holders are joined as "name (pid)" with commas, in the order given.
            text += i == 0 ? "" : ", ";
            text += Holders[i].Name + " (" + std::to_string(Holders[i].Pid) + ")";
        }
    }
    // In both cases the text closes, on a new line, with the instruction to close what is open and
    // eject again.
    text += Tr(Language,
               "\nBitte schließen Sie, was darauf geöffnet ist, und werfen Sie ihn dann erneut "
               "aus; bis dahin darf er nicht entfernt werden.",
               "\nPlease close what is open on it, then eject it again; until then it must not "
               "be removed.");
    return text;
}

std::string FailedText(TSplitLanguage Language, const TMedium& Medium, const std::string& Error) {
    // Error is inserted verbatim after the colon, followed by the advice to eject again or unmount
    // by hand.
    std::string text = Tr(Language, "Datenträger ", "Medium ");
    text += Medium.Label;
    text += Tr(Language, " konnte nicht ausgeworfen werden: ", " could not be ejected: ");
    text += Error;
    text += Tr(Language,
               "\nBitte werfen Sie ihn erneut aus oder hängen Sie ihn selbst aus, bevor Sie ihn "
               "entfernen.",
               "\nPlease eject it again, or unmount it yourself, before removing it.");
    return text;
}

// Start + label + End: the texts that name the medium once and need nothing else.
std::string LabelledText(TSplitLanguage Language, const TMedium& Medium, const char* GermanStart,
                         const char* GermanEnd, const char* EnglishStart, const char* EnglishEnd) {
    // The label sits between start and end with no spaces added, so the start and end texts must
    // carry their own.
    return Tr(Language, GermanStart, EnglishStart) + Medium.Label +
           Tr(Language, GermanEnd, EnglishEnd);
}

}  // namespace

std::string EjectOutcomeText(TSplitLanguage Language, const TMedium& Medium,
                             const TEjectOutcome& Outcome) {
    // Each listed result except Failed returns its own text; Failed breaks out, so the fallback
    // below also covers any value the cases do not list.
    switch (Outcome.Result) {
        case TEjectResult::Ejected:
            return EjectedText(Language, Medium, Outcome.PoweredOff);
        case TEjectResult::NoService:
            // NoService and Unmanaged both ask the user to unmount by hand, because UDisks2 either
            // does not answer or does not manage this medium.
            return LabelledText(Language, Medium,
                                "Kein UDisks2-Dienst erreichbar: bitte hängen Sie den Datenträger ",
                                " selbst aus, bevor Sie ihn entfernen.",
                                "No UDisks2 service answers: please unmount the medium ",
                                " yourself before removing it.");
        case TEjectResult::Busy:
            return BusyText(Language, Medium, Outcome.Holders);
        case TEjectResult::NotAllowed:
            // NotAllowed points to an administrator or a shutdown, while Dismissed only asks the
            // user to eject again, since just the password question was cancelled.
            return LabelledText(Language, Medium, "Sie dürfen den Datenträger ",
                                " nicht auswerfen: bitte lassen Sie ihn von einem Administrator "
                                "aushängen oder fahren Sie den Rechner herunter, bevor Sie ihn "
                                "entfernen.",
                                "You are not allowed to eject the medium ",
                                ": please have an administrator unmount it, or shut the "
                                "computer down, before removing it.");
        case TEjectResult::Dismissed:
            return LabelledText(Language, Medium, "Datenträger ",
                                " wurde nicht ausgeworfen: die Frage nach dem Passwort wurde "
                                "abgebrochen. Bitte werfen Sie ihn erneut aus, bevor Sie ihn "
                                "entfernen.",
                                "Medium ",
                                " was not ejected: the question for the password was "
                                "dismissed. Please eject it again before removing it.");
        case TEjectResult::NotMounted:
            // NotMounted and Gone both tell the user that nothing more needs to be done.
            return LabelledText(Language, Medium, "Datenträger ",
                                " ist nicht mehr eingehängt; er kann entfernt werden.", "Medium ",
                                " is no longer mounted; it can be removed.");
        case TEjectResult::Gone:
            return LabelledText(Language, Medium, "Datenträger ",
                                " ist nicht mehr da; er wurde schon entfernt.", "Medium ",
                                " is no longer there; it has been removed already.");
        case TEjectResult::Unmanaged:
            return LabelledText(Language, Medium, "UDisks2 verwaltet den Datenträger ",
                                " nicht: bitte hängen Sie ihn selbst aus, bevor Sie ihn "
                                "entfernen.",
                                "UDisks2 does not manage the medium ",
                                ": please unmount it yourself before removing it.");
        case TEjectResult::Failed:
            break;
    }
    return FailedText(Language, Medium, Outcome.Error);
}

std::string PartPlacedText(TSplitLanguage Language, const std::string& Path) {
    // Prefix and path only; the path is neither shortened nor quoted.
    std::string text = Tr(Language, "Ziel auf dem Datenträger: ", "Destination on the medium: ");
    text += Path;
    return text;
}

std::string NextMediumPlaceText(TSplitLanguage Language, const std::string& Name,
                                const std::string& Below) {
    std::string text = Name;
    // An empty Below means the medium's root and gets its own wording, returned early. Otherwise,
    // Name "x.001" with Below "backup" reads "x.001, into the folder backup of the medium put in".
    if (Below.empty()) {
        text += Tr(Language, ", in das oberste Verzeichnis des eingelegten Datenträgers",
                   ", into the top folder of the medium put in");
        return text;
    }
    text += Tr(Language, ", in den Ordner ", ", into the folder ");
    text += Below;
    text += Tr(Language, " des eingelegten Datenträgers", " of the medium put in");
    return text;
}

std::string MediaHoldText(TSplitLanguage Language, const std::vector<TMedium>& Media,
                          const std::vector<std::vector<std::string>>& Held,
                          const std::string& BaseName) {
    // With no media, a single sentence is returned and Held is never read.
    if (Media.empty()) {
        return Tr(Language, "Es ist kein Datenträger eingelegt.", "No medium is in.");
    }
    std::string text;
    // One line per medium, joined by newlines, each ending in a period. Held must have at least as
    // many entries as Media, because Held[i] is read for each medium without a bounds check.
    for (std::size_t i = 0; i < Media.size(); ++i) {
        text += i == 0 ? "" : "\n";
        text += Media[i].Label;
        // A medium with none of the set's files names BaseName instead; otherwise its file names
        // are listed with commas, as in "LABEL holds a.001, a.002.".
        if (Held[i].empty()) {
            text += Tr(Language, " enthält keinen Teil von ", " holds no part of ");
            text += BaseName;
        } else {
            text += Tr(Language, " enthält ", " holds ");
            for (std::size_t j = 0; j < Held[i].size(); ++j) {
                text += j == 0 ? "" : ", ";
                text += Held[i][j];
            }
        }
        text += '.';
    }
    return text;
}

std::string StillMissingText(TSplitLanguage Language, const std::vector<int>& Missing, int Count) {
    std::string text = Tr(Language, "noch fehlend: ", "still missing: ");
    for (std::size_t i = 0; i < Missing.size(); ++i) {
        // Each 0-based index is shown plus one, while Count is shown as given: Missing {0, 2} with
        // Count 4 reads "still missing: 1, 3 of 4". An empty Missing leaves nothing between the
        // prefix and " of ".
        text += (i == 0 ? "" : ", ") + std::to_string(Missing[i] + 1);
    }
    return text + Tr(Language, " von ", " of ") + std::to_string(Count);
}

std::string ForeignPartText(TSplitLanguage Language, const std::string& Path) {
    // Path comes first, and the sentence saying why the file is not used follows it.
    return Path + Tr(Language, " gehört zu einem anderen Teilesatz und wird nicht verwendet.",
                     " belongs to another part set and is not used.");
}

std::string PartFoundText(TSplitLanguage Language, const std::string& Path) {
    std::string text = Tr(Language, "Gefunden auf dem Datenträger: ", "Found on the medium: ");
    text += Path;
    return text;
}

std::string FoundPartQuestion(TSplitLanguage Language, int No, const std::string& Path) {
    // Starts from PartFoundText, so the question repeats the found notice and then asks after a
    // blank line.
    std::string text = PartFoundText(Language, Path);
    text += Tr(Language,
               "\n\nDie Datei liegt nicht im Ordner des Teilesatzes, und keine Prüfsummendatei "
               "sagt, ob sie zu ihm gehört. Als Teil ",
               "\n\nThe file lies away from the set's folder, and no checksum file tells "
               "whether it belongs to the set. Use it as part ");
    // No goes to NumberText as it is; the German wording puts the number before " verwenden?",
    // while the English puts it after "Use it as part ".
    text += TPartSetFormat::NumberText(No);
    text += Tr(Language, " verwenden?", "?");
    return text;
}

}  // namespace quarzel
