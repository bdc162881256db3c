#include "engine/text/MediumTexts.h"

#include "engine/format/TPartSetFormat.h"
#include "platform/FileSystem.h"

namespace quarzel {

std::string MediumText(TSplitLanguage Language, const TMedium& Medium) {
    std::string text = Medium.Label;
    text += Tr(Language, " in ", " at ");
    text += Medium.MountPoint;
    if (const auto free = DiskFreeSpace(Medium.MountPoint)) {
        text += ", ";
        text += std::to_string(*free / (1024 * 1024));
        text += Tr(Language, " MB frei", " MB free");
    }
    return text;
}

std::string MediumFoundText(TSplitLanguage Language, const TMedium& Medium) {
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

std::string SameMediumText(TSplitLanguage Language, int No, const TMedium& Medium) {
    std::string text = Tr(Language, "Eingelegt ist noch der Datenträger von Teil ",
                          "This is still the medium of part ");
    text += TPartSetFormat::NumberText(No);
    text += ": ";
    text += MediumText(Language, Medium);
    text += Tr(Language, ".\nAuch darauf schreiben?", ".\nWrite onto it too?");
    return text;
}

const char* ChooseMediumText(TSplitLanguage Language, bool New) {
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

std::string Fat32LimitText(TSplitLanguage Language, const std::string& Path, std::int64_t Bytes) {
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

std::string EjectedText(TSplitLanguage Language, const TMedium& Medium, bool PoweredOff) {
    std::string text = Tr(Language, "Datenträger ", "Medium ");
    text += Medium.Label;
    text += PoweredOff ? Tr(Language, " ausgeworfen und abgeschaltet; er kann entfernt werden.",
                            " ejected and powered off; it can be removed.")
                       : Tr(Language, " ausgeworfen; er kann entfernt werden.",
                            " ejected; it can be removed.");
    return text;
}

std::string EjectFailedText(TSplitLanguage Language, const TMedium& Medium,
                            const std::string& Error) {
    std::string text = Tr(Language, "Datenträger ", "Medium ");
    text += Medium.Label;
    text += Tr(Language, " konnte nicht ausgeworfen werden: ", " could not be ejected: ");
    text += Error;
    return text;
}

std::string NoEjectServiceText(TSplitLanguage Language, const TMedium& Medium) {
    std::string text =
        Tr(Language, "Kein UDisks2-Dienst erreichbar: bitte hängen Sie den Datenträger ",
           "No UDisks2 service answers: please unmount the medium ");
    text += Medium.Label;
    text += Tr(Language, " selbst aus, bevor Sie ihn entfernen.", " yourself before removing it.");
    return text;
}

std::string PartPlacedText(TSplitLanguage Language, const std::string& Path) {
    std::string text = Tr(Language, "Ziel auf dem Datenträger: ", "Destination on the medium: ");
    text += Path;
    return text;
}

std::string PartFoundText(TSplitLanguage Language, const std::string& Path) {
    std::string text = Tr(Language, "Gefunden auf dem Datenträger: ", "Found on the medium: ");
    text += Path;
    return text;
}

}  // namespace quarzel
