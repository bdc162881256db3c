/*
 * Holds the fixed help lines for the window's two memos, one array for each mode and language, and
 * hands them out as spans over those static arrays. Each bracketed line is a control's caption and
 * the lines after it explain it. The form joins the lines with newlines, so an empty string
 * becomes a blank line.
 */
#include "HelpTexts.h"

namespace quarzel {

namespace {

// The examples name paths of this system: the home folder, a stick's mount point, /tmp.
constexpr const char* SplitLinesDE[] = {
    "[Quelle]",
    "zu zerlegende Datei",
    "z.B.:    ~/quarzel.mp3",
    "",
    "[Ziel-Verzeichnis]",
    "Zielverzeichnis für Teil-Dateien",
    "z.B.    /media/stick   oder   /tmp",
    "",
    "[Splitgröße]",
    "Größe der Teil-Dateien (keine Dezimal-Zahlen)",
    "z.B.    1380 (Diskettengröße)",
    "",
    "[Bei jeder Datei nachfragen]",
    "fordert zum Einlegen der nächsten Diskette auf",
    "",
    "[SHA-256-Liste schreiben]",
    "NAME.sha256 zum Prüfen jeder Teil-Datei",
    "",
    "[Wiederherstellungsteile]",
    "so viele verlorene Teile lassen sich ersetzen",
};

// The restore help asks for the original's name rather than a numbered part, because restore mode
// turns a chosen part into its set's name.
constexpr const char* UnsplitLinesDE[] = {
    "[Quelle]",
    "Name der zusammenzusetzenden Datei",
    "z.B.:    ~/quarzel.mp3",
    "(also nicht ~/quarzel.mp3.000 !!)",
    "",
    "[Ziel-Verzeichnis]",
    "Verzeichnis, in welches die Datei ",
    "zusammengesetzt werden soll",
    "z.B.    ~/murkeltonne",
    "",
    "[Bei jeder Datei nachfragen]",
    "fordert zum Einlegen der nächsten Diskette auf",
    "",
    "[Vollständigkeit prüfen]",
    "prüft, ob alle Teil-Dateien vorliegen",
    "",
    "NAME.sha256 und Wiederherstellungsteile",
    "neben den Teil-Dateien werden genutzt",
};

// The English lines follow the German ones entry for entry. The only gap is the note on decimal
// numbers, which the English split size line leaves out.
constexpr const char* SplitLinesEN[] = {
    "[Source]",
    "File to split",
    "example:    ~/quarzel.mp3",
    "",
    "[Destination directory]",
    "destination directory for splitted files",
    "example:    /media/stick   or   /tmp",
    "",
    "[Split size]",
    "size of splitted files",
    "example:    1380 (floppy size)",
    "",
    "[Request for every file]",
    "program requests before every file",
    "",
    "[Write SHA-256 list]",
    "NAME.sha256 to check every part file",
    "",
    "[Recovery parts]",
    "as many lost parts can be rebuilt",
};

constexpr const char* UnsplitLinesEN[] = {
    "[Source]",
    "Name of the original file",
    "example:    ~/quarzel.mp3 ...",
    "(... and not ~/quarzel.mp3.000 !!)",
    "",
    "[Destination directory]",
    "destination directory for restored file",
    "example:    /tmp",
    "",
    "[Request for every file]",
    "program requests before every file",
    "",
    "[Proof completeness]",
    "all splitted files available ?",
    "",
    "NAME.sha256 and recovery parts beside",
    "the splitted files are used",
};

}  // namespace

// Any language other than lanDE gets the English lines. The span points into static storage, so it
// stays valid for the whole run of the program.
std::span<const char* const> SplitHelp(TSplitLanguage Language) {
    // One branch is wrapped in an explicit span so that both branches of the conditional share a
    // type. The other array converts to that span.
    return Language == lanDE ? std::span<const char* const>(SplitLinesDE) : SplitLinesEN;
}

// The same choice as SplitHelp, over the restore arrays.
std::span<const char* const> UnsplitHelp(TSplitLanguage Language) {
    return Language == lanDE ? std::span<const char* const>(UnsplitLinesDE) : UnsplitLinesEN;
}

}  // namespace quarzel
