/*
 * Checks the digest of each part read against the set's manifest, whether it was loaded at Start
 * from the parts' folder or later from a medium. While no manifest is known, Check records each
 * read and lets it pass. When Look loads a manifest, it replays those records through Check and
 * returns the first mismatch. Start must come first, as it resets what a previous run left.
 */
#include "engine/restore/TPartCheck.h"

#include "engine/format/TPartSetFormat.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

namespace quarzel {

bool TPartCheck::Start(const std::string& Dir, const std::string& BaseName, bool MoreMedia,
                       TSplitLanguage Language) {
    FDir = Dir;
    FBaseName = BaseName;
    FMoreMedia = MoreMedia;
    FLanguage = Language;
    FManifest.reset();
    FRead.clear();
    if (NameExists(ManifestPath())) {
        FManifest = TManifest::Load(ManifestPath(), Language);
    }
    return FManifest || MoreMedia;
}

bool TPartCheck::Check(int No, int Count, const std::string& Path, const std::string& Digest) {
    // The part passes for now; Look compares it once a manifest is found.
    if (!FManifest) {
        FRead.push_back({No, Path, Digest});
        return true;
    }
    const bool matches =
        FManifest->Expect(TPartSetFormat::DataPartFileName(FBaseName, No)) == Digest;
    // Only a whole part 000 vouches for the count that the manifest must fit.
    if (No == 0 && matches) {
        FManifest->CheckParts(FBaseName, Count);
    }
    return matches;
}

std::optional<std::string> TPartCheck::Look(const std::string& Dir, int Count) {
    const std::string path = JoinPath(Dir, TManifest::FileName(FBaseName));
    // Only one manifest is ever taken. Without MoreMedia, only the one found at Start counts.
    if (FManifest || !FMoreMedia || !NameExists(path)) {
        return std::nullopt;
    }
    FManifest = TManifest::Load(path, FLanguage);
    // The records are replayed with the current Count and are kept. Check adds no more records now
    // that a manifest is loaded.
    for (const TRead& read : FRead) {
        if (!Check(read.No, Count, read.Path, read.Digest)) {
            return read.Path;
        }
    }
    return std::nullopt;
}

void TPartCheck::Forget(const std::string& Path) {
    std::erase_if(FRead, [&](const TRead& Read) { return Read.Path == Path; });
}

std::optional<std::string> TPartCheck::Finish(
    int Count, const std::function<std::string(const std::string&)>& Locate) {
    if (FManifest || !FMoreMedia) {
        return std::nullopt;
    }
    // The manifest's folder is found where Locate finds the manifest's path under the parts'
    // folder.
    return Look(ExtractFileDir(Locate(ManifestPath())), Count);
}

std::string TPartCheck::ManifestPath() const {
    return JoinPath(FDir, TManifest::FileName(FBaseName));
}

}  // namespace quarzel
