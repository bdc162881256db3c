/*
 * Maps each reason a split refuses to begin or to go on to its message, and formats the message
 * for a source that would need more parts than a set may have.
 */
#include "engine/text/SplitTexts.h"

namespace quarzel {

const char* SplitRefusalText(TSplitLanguage Language, TSplitRefusal Why) {
    // Texts ending in ": \n" expect the caller to append the path concerned. Unknown, and any
    // value not listed, fall to the default.
    switch (Why) {
        case TSplitRefusal::StreamTooLong:
            return Tr(Language, "Zu viele Dateien: mehr als 255 (max. 255).",
                      "Too many files: more than 255 (max. 255).");
        case TSplitRefusal::SourceDirMissing:
            return Tr(Language, "Das Quellverzeichnis existiert nicht: \n",
                      "The source directory not exists: \n");
        case TSplitRefusal::SourceIsFolder:
            return Tr(Language, "Die Quelle ist ein Ordner, keine Datei: \n",
                      "The source is a folder, not a file: \n");
        case TSplitRefusal::SourceMissing:
            return Tr(Language, "Die Quelldatei existiert nicht: \n",
                      "The source file not exists: \n");
        case TSplitRefusal::SourceUnopenable:
            return Tr(Language, "Die Quelldatei konnte nicht geöffnet werden: \n",
                      "Unable to open the souce file: \n");
        default:
            return Tr(Language, "Unbekannter Fehler.", "Unknown error.");
    }
}

std::string TooManyPartsText(TSplitLanguage Language, std::int64_t Parts) {
    // The limit of 255 is only written into the text, not checked here. Parts 300 gives "Too many
    // files: 300 (max. 255)."
    return Tr(Language, "Zu viele Dateien: ", "Too many files: ") + std::to_string(Parts) +
           " (max. 255).";
}

}  // namespace quarzel
