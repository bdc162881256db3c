/*
 * Builds the texts that report a checksum file that is malformed, unreadable or missing.
 * ManifestInvalidText and ManifestUnreadableText put a heading, then the path, then a detail or
 * reason, each on a line of their own. The line-level texts supply that detail and begin with
 * "Line N" from LineText. The Name texts end with the file's name. Every text takes its German and
 * English wording from Tr with Language, and none keeps state.
 */
#include "engine/text/ManifestTexts.h"

#include <cerrno>

#include "platform/StreamErrors.h"

namespace quarzel {

namespace {

std::string LineText(TSplitLanguage Language, int Line) {
    return Tr(Language, "Zeile ", "Line ") + std::to_string(Line);
}

}  // namespace

std::string ManifestInvalidText(TSplitLanguage Language, const std::string& Path,
                                const std::string& Detail) {
    return Tr(Language, "Die Prüfsummendatei ist fehlerhaft: \n",
              "The checksum file is invalid: \n") +
           Path + "\n" + Detail;
}

std::string ManifestUnreadableText(TSplitLanguage Language, const std::string& Path,
                                   const std::string& Reason) {
    return Tr(Language, "Die Prüfsummendatei konnte nicht gelesen werden: \n",
              "Unable to read the checksum file: \n") +
           Path + "\n" + Reason;
}

const char* ManifestTooLargeText(TSplitLanguage Language) {
    // A const char*, unlike its neighbours, because nothing is inserted into it.
    return Tr(Language, "Die Datei ist zu groß.", "The file is too large.");
}

std::string ManifestLineFormatText(TSplitLanguage Language, int Line) {
    // The expected format is that of sha256sum output, one hash and name per line.
    return LineText(Language, Line) + Tr(Language, " entspricht nicht dem Format von sha256sum.",
                                         " is not in the format of sha256sum.");
}

std::string ManifestNamedTwiceText(TSplitLanguage Language, int Line, const std::string& Name) {
    return LineText(Language, Line) +
           Tr(Language, " nennt ein zweites Mal: ", " names a second time: ") + Name;
}

std::string ManifestForeignNameText(TSplitLanguage Language, int Line, const std::string& Name) {
    return LineText(Language, Line) +
           Tr(Language, " nennt eine Datei, die nicht zum Teilesatz gehört: ",
              " names a file that does not belong to the part set: ") +
           Name;
}

std::string ManifestNoLineText(TSplitLanguage Language, const std::string& Name) {
    return Tr(Language, "Es fehlt die Zeile für: ", "There is no line for: ") + Name;
}

std::string ManifestMissingText(TSplitLanguage Language, const std::string& Path) {
    // The reason line is the system's message for ENOENT, so it reads like a failed open of a file
    // that does not exist.
    return Tr(Language, "Die Prüfsummendatei fehlt: \n", "The checksum file is missing: \n") +
           Path + "\n" + SysErrorMessage(ENOENT);
}

}  // namespace quarzel
