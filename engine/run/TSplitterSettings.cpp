/*
 * Derives the paths a run works with from the settings: the source from its folder and file name,
 * and each part's and the manifest's name from the base name within a given folder.
 */
#include "engine/run/TSplitterSettings.h"

#include "engine/format/TPartSetFormat.h"
#include "engine/manifest/TManifest.h"
#include "platform/Paths.h"

namespace quarzel {

std::string TSplitterSettings::SourcePath() const {
    return JoinPath(SourceDir, SourceFile);
}

std::string TSplitterSettings::PartName(const std::string& Dir, int No) const {
    return TPartSetFormat::DataPartName(Dir, BaseName, No);
}

std::string TSplitterSettings::ManifestPath(const std::string& Dir) const {
    return JoinPath(Dir, TManifest::FileName(BaseName));
}

}  // namespace quarzel
