#include "engine/verify/TSetVerifier.h"

#include <cerrno>

#include "engine/format/TManifest.h"
#include "engine/format/TPartSetFormat.h"
#include "engine/text/LocalizedErrors.h"
#include "engine/text/OutcomeTexts.h"
#include "engine/text/StreamErrorText.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/StreamErrors.h"
#include "platform/TFileStream.h"

namespace quarzel {

std::optional<std::vector<TPartFinding>> TSetVerifier::Verify(const std::string& Dir,
                                                              const std::string& BaseName) {
    const std::string manifestPath = JoinPath(Dir, TManifest::FileName(BaseName));
    if (!NameExists(manifestPath)) {
        return std::nullopt;
    }
    const TManifest manifest = TManifest::Load(manifestPath, FLanguage);
    manifest.CheckParts(BaseName, std::nullopt);
    const std::string first = TPartSetFormat::DataPartFileName(BaseName, 0);
    // Part 000 tells how many lines the set needs; without its line none are known.
    manifest.Expect(first);
    std::optional<int> count;
    std::vector<TPartFinding> findings;
    FMover.StartHashing();
    for (const TManifest::TEntry& entry : manifest.Entries()) {
        int firstByte = 0;
        findings.push_back(Check(JoinPath(Dir, entry.Name), entry.Hash, firstByte));
        // Only a whole part 000 vouches for the count that the manifest must fit.
        if (entry.Name == first && findings.back().State == TPartState::Whole) {
            count = firstByte;
        }
    }
    FMover.StopHashing();
    if (count == 0) {
        RaiseDamaged(JoinPath(Dir, first), UnfinishedSplitText(FLanguage), FLanguage);
    }
    manifest.CheckParts(BaseName, count);
    return findings;
}

TPartFinding TSetVerifier::Check(const std::string& Path, const std::string& Hash, int& FirstByte) {
    if (!FindEntry(Path)) {
        return {Path, TPartState::Missing, {}};
    }
    try {
        TFileStream part(Path, fmOpenRead);
        unsigned char first = 0;
        const std::size_t got = part.Read(&first, 1);
        FMover.Hash(&first, got);
        FMover.Move(part, nullptr, part.Size() - static_cast<std::int64_t>(got), nullptr);
        part.Close();
        FirstByte = first;
    } catch (const EStreamError& error) {
        FMover.Digest();  // what was hashed belongs to no part
        // Another run's part is not damaged: it is busy, as the restore says.
        if (error.ErrorCode() == EWOULDBLOCK) {
            RaiseLocalized(error, FLanguage);
        }
        return {Path, TPartState::Unreadable, StreamErrorReason(FLanguage, error)};
    }
    return {Path, FMover.Digest() == Hash ? TPartState::Whole : TPartState::Damaged, {}};
}

}  // namespace quarzel
