/*
 * Turns an EStreamError into a message in the chosen language. Heading picks the first line by the
 * kind of failure, and Reason gives the cause from the error code. StreamErrorText joins the
 * heading, the path and the reason. StreamErrorReason returns only the cause, for callers that
 * write a heading of their own. Both handle NotRegularFile with a text of their own before Reason
 * is reached.
 */
#include "engine/text/StreamErrorText.h"

#include <cerrno>

#include "platform/StreamErrors.h"

namespace quarzel {

namespace {

const char* Heading(TSplitLanguage Language, const EStreamError& Error) {
    // Write, and any failure kind not named here, fall to the default and get the "unable to
    // write" heading.
    switch (Error.Failure()) {
        case TStreamFailure::Open:
            return Tr(Language, "Die Datei konnte nicht geöffnet werden: \n",
                      "Unable to open the file: \n");
        case TStreamFailure::Create:
            return Tr(Language, "Die Datei konnte nicht erstellt werden: \n",
                      "Unable to create the file: \n");
        case TStreamFailure::Read:
            return Tr(Language, "Die Datei konnte nicht gelesen werden: \n",
                      "Unable to read the file: \n");
        default:
            return Tr(Language, "Die Datei konnte nicht geschrieben werden: \n",
                      "Unable to write the file: \n");
    }
}

std::string Reason(TSplitLanguage Language, int ErrorCode) {
    // The lock of another run, where the system would only say "try again".
    if (ErrorCode == EWOULDBLOCK) {
        return Tr(Language, "Die Datei wird von einem anderen Programm benutzt.",
                  "The file is in use by another program.");
    }
    // Any other code goes to SysErrorMessage.
    return SysErrorMessage(ErrorCode);
}

}  // namespace

std::string StreamErrorText(TSplitLanguage Language, const EStreamError& Error) {
    const std::string& file = Error.FileName();
    // This kind and SameFile end with the path and add no reason line.
    if (Error.Failure() == TStreamFailure::NotRegularFile) {
        return Tr(Language, "Die Datei ist keine reguläre Datei: \n",
                  "The file is not a regular file: \n") +
               file;
    }
    if (Error.Failure() == TStreamFailure::SameFile) {
        return Tr(Language,
                  "Die Datei wird in diesem Lauf gelesen und darf nicht überschrieben werden: \n",
                  "The file is read in this run and must not be overwritten: \n") +
               file;
    }
    // Three lines: heading, path, reason. A read failure on "a.001" gives "Unable to read the
    // file: \na.001\n" followed by the reason.
    return Heading(Language, Error) + file + "\n" + Reason(Language, Error.ErrorCode());
}

std::string StreamErrorReason(TSplitLanguage Language, const EStreamError& Error) {
    // Only NotRegularFile has a text of its own here; every other kind goes through Reason and its
    // error code.
    if (Error.Failure() == TStreamFailure::NotRegularFile) {
        return Tr(Language, "Die Datei ist keine reguläre Datei.",
                  "The file is not a regular file.");
    }
    return Reason(Language, Error.ErrorCode());
}

}  // namespace quarzel
