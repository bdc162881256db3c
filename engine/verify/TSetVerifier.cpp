#include "engine/verify/TSetVerifier.h"

#include <cerrno>

#include "engine/format/TPartSetFormat.h"
#include "engine/manifest/TManifest.h"
#include "engine/restore/TCompleteness.h"
#include "engine/text/LocalizedErrors.h"
#include "engine/text/OutcomeTexts.h"
#include "engine/text/StreamErrorText.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/ShareOut.h"
#include "platform/StreamErrors.h"
#include "platform/TMediumFile.h"

namespace quarzel {

namespace {

constexpr std::size_t ChunkSize = std::size_t{1} << 20;

}  // namespace

std::optional<std::vector<TPartFinding>> TSetVerifier::Verify(const std::string& Dir,
                                                              const std::string& BaseName) {
    const std::string manifestPath = JoinPath(Dir, TManifest::FileName(BaseName));
    const std::string first = TPartSetFormat::DataPartFileName(BaseName, 0);
    if (!NameExists(manifestPath)) {
        // A split whose input broke off writes no manifest: its part 000 tells what it is.
        if (TCompleteness::ReadableCount(JoinPath(Dir, first)) == 0) {
            RaiseDamaged(JoinPath(Dir, first), UnfinishedSplitText(FLanguage), FLanguage);
        }
        return std::nullopt;
    }
    const TManifest manifest = TManifest::Load(manifestPath, FLanguage);
    manifest.CheckParts(BaseName, std::nullopt);
    // Part 000 tells how many lines the set needs; without its line none are known.
    manifest.Expect(first);
    const std::vector<TManifest::TEntry>& entries = manifest.Entries();
    std::vector<TPartFinding> findings(entries.size());
    std::vector<int> firstBytes(entries.size(), 0);
    // The parts do not depend on each other: each core hashes whole parts of its own.
    ShareOut(entries.size(), ChunkSize, [&](std::size_t Index, unsigned char* Buffer) {
        findings[Index] = Check(JoinPath(Dir, entries[Index].Name), entries[Index].Hash, Buffer,
                                firstBytes[Index]);
    });
    std::optional<int> count;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Only a whole part 000 vouches for the count that the manifest must fit.
        if (entries[i].Name == first && findings[i].State == TPartState::Whole) {
            count = firstBytes[i];
        }
    }
    if (count == 0) {
        RaiseDamaged(JoinPath(Dir, first), UnfinishedSplitText(FLanguage), FLanguage);
    }
    manifest.CheckParts(BaseName, count);
    return findings;
}

TPartFinding TSetVerifier::Check(const std::string& Path, const std::string& Hash,
                                 unsigned char* Buffer, int& FirstByte) const {
    if (!FindEntry(Path)) {
        return {Path, TPartState::Missing, {}};
    }
    std::string digest;
    try {
        TMediumFile part(Path);
        std::optional<int> first;
        digest = part.Hash(Buffer, ChunkSize, [&first](const unsigned char* Data, std::size_t) {
            first = first.value_or(Data[0]);
        });
        part.Close();
        FirstByte = first.value_or(FirstByte);
    } catch (const EStreamError& error) {
        // Another run's part is not damaged: it is busy, as the restore says.
        if (error.ErrorCode() == EWOULDBLOCK) {
            RaiseLocalized(error, FLanguage);
        }
        return {Path, TPartState::Unreadable, StreamErrorReason(FLanguage, error)};
    }
    return {Path, digest == Hash ? TPartState::Whole : TPartState::Damaged, {}};
}

}  // namespace quarzel
