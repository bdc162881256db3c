/*
 * Raises the engine's errors with messages in the chosen language. RaiseLocalized rethrows a
 * stream error with a translated text, keeping its file name and error code.
 */
#include "LocalizedErrors.h"

#include "EPartDamaged.h"
#include "StreamErrorText.h"

namespace quarzel {

void RaiseLocalized(const EStreamError& Error, TSplitLanguage Language) {
    const std::string text = StreamErrorText(Language, Error);
    const auto file = Error.FileName();
    const int code = Error.ErrorCode();
    // Each dynamic_cast keeps the error's class, so callers can still catch it by type. Any stream
    // error not matched here is thrown as EWriteError.
    if (dynamic_cast<const ENotRegularFile*>(&Error) != nullptr) {
        throw ENotRegularFile(text, file, code);
    }
    if (dynamic_cast<const ESameFileError*>(&Error) != nullptr) {
        throw ESameFileError(text, file, code);
    }
    if (dynamic_cast<const EFOpenError*>(&Error) != nullptr) {
        throw EFOpenError(text, file, code);
    }
    if (dynamic_cast<const EFCreateError*>(&Error) != nullptr) {
        throw EFCreateError(text, file, code);
    }
    if (dynamic_cast<const EReadError*>(&Error) != nullptr) {
        throw EReadError(text, file, code);
    }
    throw EWriteError(text, file, code);
}

void RaiseShortRead(const std::string& FileName, TSplitLanguage Language) {
    // A short read becomes a plain Exception that names the file and says it ended early.
    throw Exception(
        Tr(Language, "Die Datei konnte nicht gelesen werden: \n", "Unable to read the file: \n") +
        FileName + "\n" +
        Tr(Language, "Die Datei ist kürzer als erwartet.", "The file is shorter than expected."));
}

void RaiseDamaged(const std::string& PartName, const char* Reason, TSplitLanguage Language) {
    // The message puts the header, the part name and the reason on separate lines.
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
