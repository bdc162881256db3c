/*
 * Builds, in German or English, the messages of reading back what was written to a medium: the
 * progress label, the report of a file that came back different, the question whether to write the
 * files again, and why a streamed set cannot be written again.
 */
#include "engine/text/ReadBackTexts.h"

namespace quarzel {

std::string ReadingBackText(TSplitLanguage Language, const std::string& Medium) {
    return Tr(Language, "Zurücklesen: ", "Reading back: ") + Medium;
}

std::string SpoiledFileText(TSplitLanguage Language, const std::string& Medium,
                            const std::string& Name) {
    // Medium and Name sit in the middle of the sentence, so the function picks the wording itself
    // by comparing with lanDE. Any other language gets the English sentence.
    if (Language == lanDE) {
        return Medium + " liefert für " + Name +
               " andere Daten zurück, als geschrieben wurden: Der Datenträger ist defekt oder "
               "fasst weniger, als er angibt";
    }
    return Medium + " gives back other data for " + Name +
           " than was written: the medium is faulty or holds less than it claims";
}

const char* RewriteQuestion(TSplitLanguage Language) {
    return Tr(Language,
              "Diese Dateien jetzt noch einmal auf einen anderen Datenträger schreiben? Die "
              "Quelle ist noch da.",
              "Write these files again onto another medium now? The source is still there.");
}

const char* NoRewriteFromStreamText(TSplitLanguage Language) {
    return Tr(Language, "Aus einem Datenstrom können sie nicht noch einmal geschrieben werden.",
              "From a stream they cannot be written again.");
}

}  // namespace quarzel
