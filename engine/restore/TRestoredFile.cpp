/*
 * Holds any existing file of the restored name open for reading while the joined data go into a
 * replacement; Commit and Keep settle the replacement first and only then release that hold.
 */
#include "engine/restore/TRestoredFile.h"

#include "platform/FileSystem.h"

namespace quarzel {

namespace {

std::optional<TFileStream> Hold(const std::string& FileName,
                                const std::vector<TFileIdentity>& Parts) {
    // With no file of that name there is nothing to hold, and Commit and Keep skip the close.
    if (!FindEntry(FileName)) {
        return std::nullopt;
    }
    return std::optional<TFileStream>(std::in_place, FileName, fmOpenRead, Parts);
}

}  // namespace

TRestoredFile::TRestoredFile(const std::string& FileName, const std::vector<TFileIdentity>& Parts)
    : FExisting(Hold(FileName, Parts)), FReplacement(FileName) {}

void TRestoredFile::Close() {
    FReplacement.CloseStream();
}

void TRestoredFile::Commit() {
    FReplacement.Commit();
    if (FExisting) {
        FExisting->Close();
    }
}

void TRestoredFile::Keep() {
    FReplacement.Keep();
    if (FExisting) {
        FExisting->Close();
    }
}

}  // namespace quarzel
