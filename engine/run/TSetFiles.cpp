/*
 * Names the files of one part set in Dir and matches file identities against them, so a run can
 * tell which files of the set are at hand and refuse to write over one of them. Others names the
 * recovery parts and the manifest; data parts are named by index below Count.
 */
#include "engine/run/TSetFiles.h"

#include "engine/format/TPartSetFormat.h"
#include "engine/manifest/TManifest.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/StreamErrors.h"

namespace quarzel {

TSetFiles::TSetFiles(std::string Dir, std::string BaseName, int Count)
    : FDir(std::move(Dir)), FBaseName(std::move(BaseName)), FCount(Count) {}

// Names every recovery index up to the format's maximum, whether or not the file exists, then the
// manifest.
std::vector<std::string> TSetFiles::Others() const {
    std::vector<std::string> names;
    for (int index = 0; index < TPartSetFormat::MaxRecoveryParts; ++index) {
        names.push_back(TPartSetFormat::RecoveryPartName(FDir, FBaseName, index));
    }
    names.push_back(JoinPath(FDir, TManifest::FileName(FBaseName)));
    return names;
}

// First is already open, so it comes first and is not reopened by name. Each other existing data
// part is opened to read its identity. One that is not a regular file aborts unless Passing is
// set.
std::vector<TFileIdentity> TSetFiles::AtHand(const TFileStream* First, bool Passing) const {
    std::vector<TFileIdentity> files;
    if (First != nullptr) {
        files.push_back(First->Identity());
    }
    for (int no = 0; no < FCount; ++no) {
        const std::string name = TPartSetFormat::DataPartName(FDir, FBaseName, no);
        if ((First != nullptr && name == First->FileName()) || !FindEntry(name)) {
            continue;
        }
        try {
            TFileStream part(name, fmOpenRead);
            files.push_back(part.Identity());
            part.Close();
        } catch (const ENotRegularFile&) {
            if (!Passing) {
                throw;
            }
        }
    }
    for (const std::string& name : Others()) {
        if (const auto entry = FindEntry(name)) {
            files.push_back(entry->Identity);
        }
    }
    return files;
}

// Throws ESameFileError naming the first set file whose identity equals Out's, so output cannot
// land on a file of the set.
void TSetFiles::RefuseAsOutput(const THandleStream& Out) const {
    std::vector<std::string> names = Others();
    for (int no = 0; no < FCount; ++no) {
        names.push_back(TPartSetFormat::DataPartName(FDir, FBaseName, no));
    }
    for (const std::string& name : names) {
        const auto entry = FindEntry(name);
        if (entry && entry->Identity == Out.Identity()) {
            throw ESameFileError(name);
        }
    }
}

}  // namespace quarzel
