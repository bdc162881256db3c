#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/manifest/TManifest.h"
#include "platform/SplitLanguage.h"

namespace quarzel {

// Compares the SHA-256 of every part that a restore reads with the set's manifest: the one
// beside the parts at the start, or, where the parts come on several media, the first found
// beside a part read or beside the last part.
class TPartCheck {
  public:
    // Before part 000: loads the manifest beside the parts where one lies there. True when
    // the parts must be hashed: with a manifest, or where one may still come with the
    // medium of the last part (MoreMedia).
    bool Start(const std::string& Dir, const std::string& BaseName, bool MoreMedia,
               TSplitLanguage Language);
    // Part No of a set of Count parts, read from Path, has Digest: false where the manifest
    // names another. Raises Exception where the manifest does not fit the set.
    bool Check(int No, int Count, const std::string& Path, const std::string& Digest);
    // Before a part of a set of Count parts is read from folder Dir of a medium: where no
    // manifest is known yet, takes the one in Dir, if any, and checks the parts read before.
    // The path of the first part that does not match, or nothing.
    std::optional<std::string> Look(const std::string& Dir, int Count);
    // The file at Path, read, is no part of the set after all.
    void Forget(const std::string& Path);
    // After the last part: the same where Locate finds the manifest, beside the last part.
    std::optional<std::string> Finish(int Count,
                                      const std::function<std::string(const std::string&)>& Locate);
    // The manifest known so far; null for none.
    const TManifest* Manifest() const { return FManifest ? &*FManifest : nullptr; }

  private:
    std::string ManifestPath() const;

    std::string FDir;
    std::string FBaseName;
    bool FMoreMedia = false;
    TSplitLanguage FLanguage = lanDE;
    std::optional<TManifest> FManifest;
    struct TRead {
        int No = 0;
        std::string Path;
        std::string Digest;
    };
    // Each part read while no manifest was known; a part rebuilt instead is not among them.
    std::vector<TRead> FRead;
};

}  // namespace quarzel
