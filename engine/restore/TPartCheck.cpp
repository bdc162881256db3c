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
    if (!FManifest) {
        FRead.emplace_back(Path, Digest);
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

std::optional<std::string> TPartCheck::Finish(int Count) {
    if (FManifest || !FMoreMedia || !NameExists(ManifestPath())) {
        return std::nullopt;
    }
    FManifest = TManifest::Load(ManifestPath(), FLanguage);
    for (std::size_t no = 0; no < FRead.size(); ++no) {
        const auto& [path, digest] = FRead[no];
        if (!Check(static_cast<int>(no), Count, path, digest)) {
            return path;
        }
    }
    return std::nullopt;
}

std::string TPartCheck::ManifestPath() const {
    return JoinPath(FDir, TManifest::FileName(FBaseName));
}

}  // namespace quarzel
