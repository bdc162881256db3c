/*
 * Builds and throws the split engine's localized errors. Each function passes German and English
 * wordings with Language to Tr, adds the file name, path or reason, and throws, so none returns to
 * its caller.
 */
#include "engine/text/LocalizedErrors.h"

#include "engine/format/EPartDamaged.h"
#include "engine/text/StreamErrorText.h"

namespace quarzel {

void RaiseLocalized(const EStreamError& Error, TSplitLanguage Language) {
    // The message is the text StreamErrorText gives for Language and Error; the exception_ptr that
    // WithMessage returns is what is rethrown.
    std::rethrow_exception(Error.WithMessage(StreamErrorText(Language, Error)));
}

void RaiseShortRead(const std::string& FileName, TSplitLanguage Language) {
    // Throws a plain Exception, with the file name on a line of its own between the two sentences.
    throw Exception(
        Tr(Language, "Die Datei konnte nicht gelesen werden: \n", "Unable to read the file: \n") +
        FileName + "\n" +
        Tr(Language, "Die Datei ist kürzer als erwartet.", "The file is shorter than expected."));
}

void RaiseDamaged(const std::string& PartName, const char* Reason, TSplitLanguage Language) {
    // Unlike the others, this one throws EPartDamaged, so callers can catch damaged parts apart
    // from other failures.
    throw EPartDamaged(
        Tr(Language, "Die Teildatei ist beschädigt: \n", "The part file is damaged: \n") +
        PartName + "\n" + Reason);
}

void RaiseSourceChanged(const std::string& Source, TSplitLanguage Language) {
    throw Exception(
        Tr(Language, "Die Quelldatei hat sich geändert: \n", "The source file has changed: \n") +
        Source);
}

}  // namespace quarzel
