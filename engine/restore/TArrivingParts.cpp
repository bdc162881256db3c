/*
 * Tracks the parts of a set as a restore reads them in any order, and decides where each one's
 * data go. Into writes a part straight into the restored file when its offset can be told, and
 * otherwise into a waiting replacement file of its own. Read then marks the part read. Once the
 * count is known, Place frames the waiting parts, refuses those that cannot fit and copies the
 * rest in with Put. StandIn later hands every part read to the recovery repair as a source.
 */
#include "engine/restore/TArrivingParts.h"

#include <algorithm>
#include <utility>

#include "engine/format/TPartSetFormat.h"
#include "engine/manifest/TManifest.h"
#include "engine/recovery/TRecoveryRepair.h"
#include "engine/text/LocalizedErrors.h"
#include "platform/TReplacementFile.h"

namespace quarzel {

TArrivingParts::TArrivingParts(std::string Target, std::string BaseName, TSplitLanguage Language)
    : FTarget(std::move(Target)), FBaseName(std::move(BaseName)), FLanguage(Language) {}

TArrivingParts::~TArrivingParts() = default;

void TArrivingParts::Learn(const TManifest& Manifest) {
    // The first count known stays: a count from part 000 or the recovery parts is never replaced
    // by the manifest's.
    if (!CountKnown()) {
        FCount = Manifest.DataParts(FBaseName, TPartSetFormat::MaxParts);
    }
}

std::vector<int> TArrivingParts::Missing() const {
    std::vector<int> missing;
    // Count() is 1 while the count is unknown, so until then only part 000 can be reported
    // missing.
    for (int no = 0; no < Count(); ++no) {
        if (Missing(no)) {
            missing.push_back(no);
        }
    }
    return missing;
}

bool TArrivingParts::Foreign(int No, std::int64_t DataLength) const {
    // Without both the count and the split size nothing can be judged, except that a negative
    // length (a last part too short for its checksum byte) is always foreign.
    if (!CountKnown() || !FSplitSize || DataLength < 0) {
        return DataLength < 0;
    }
    // The last part may be shorter than the others. With split size 1000 and 3 parts, part 2 of
    // 800 bytes fits, while part 1 of 800 bytes or part 2 of 1200 bytes does not.
    return No == FCount - 1 ? DataLength > *FSplitSize : DataLength != *FSplitSize;
}

THandleStream& TArrivingParts::Into(int No, std::int64_t DataLength, TFileStream& Restored) {
    // FCount - 1 is -1 while the count is unknown, so the split size is learned only from a part
    // known not to be the last.
    if (!FSplitSize && No < FCount - 1) {
        FSplitSize = DataLength;
    }
    // Offset(0) needs no split size, so part 000 always goes straight to its place.
    if (No == 0 || (CountKnown() && FSplitSize)) {
        Restored.Seek(Offset(No));
        return Restored;
    }
    // A part read again replaces its earlier waiting file. Unframed marks data that may still end
    // with the checksum byte.
    TWaiting& waiting = FWaiting[No];
    waiting.File = std::make_unique<TReplacementFile>(FTarget);
    waiting.Unframed = !CountKnown();
    return waiting.File->Stream();
}

void TArrivingParts::Read(int No, const std::string& Path, std::int64_t DataLength) {
    FRead.insert(No);
    if (const auto waiting = FWaiting.find(No); waiting != FWaiting.end()) {
        waiting->second.Path = Path;
        waiting->second.Length = DataLength;
    }
}

std::vector<std::string> TArrivingParts::Place(TFileStream& Restored) {
    std::vector<std::string> refused;
    if (!CountKnown()) {
        return refused;
    }
    // A part that failed its check waits no more: it is rebuilt.
    std::erase_if(FWaiting, [this](const auto& Waiting) { return !FRead.contains(Waiting.first); });
    // All parts are framed first, so that a split size learned from one waiting part judges every
    // other part in the same pass.
    for (auto& [no, waiting] : FWaiting) {
        Frame(no, waiting);
    }
    for (auto waiting = FWaiting.begin(); waiting != FWaiting.end();) {
        const auto [no, length] = std::pair(waiting->first, waiting->second.Length);
        // A refused part counts as not read, so Missing lists it again, and its path joins those
        // set aside for its number.
        if (no >= FCount || Foreign(no, length)) {
            refused.push_back(waiting->second.Path);
            FSetAside[no].push_back(waiting->second.Path);
            FRead.erase(no);
        } else if (FSplitSize) {
            Put(waiting->second, Offset(no), Restored);
        } else {
            // With no split size yet (only the last part has come, for example), the part keeps
            // waiting.
            ++waiting;
            continue;
        }
        waiting = FWaiting.erase(waiting);
    }
    return refused;
}

void TArrivingParts::Frame(int No, TWaiting& Waiting) {
    if (!Waiting.Unframed) {
        return;
    }
    Waiting.Unframed = false;
    if (No == FCount - 1) {
        // The last byte is the checksum byte. A zero-byte file gives -1, which Foreign then
        // refuses.
        --Waiting.Length;
        std::uint8_t checkSum = 0;
        if (Waiting.Length >= 0) {
            if (Waiting.File->Stream().ReadAt(Waiting.Length, &checkSum, 1) != 1) {
                RaiseShortRead(Waiting.File->FileName(), FLanguage);
            }
            Waiting.CheckSum = checkSum;
        }
    } else if (!FSplitSize && No < FCount - 1) {
        FSplitSize = Waiting.Length;
    }
}

void TArrivingParts::Put(const TWaiting& Waiting, std::int64_t Place, TFileStream& Restored) {
    constexpr std::int64_t Block = std::int64_t{1} << 20;
    // The buffer is never larger than the part, and for a zero-length part nothing is read or
    // written.
    std::vector<unsigned char> buffer(static_cast<std::size_t>(std::min(Block, Waiting.Length)));
    TFileStream& from = Waiting.File->Stream();
    for (std::int64_t at = 0; at < Waiting.Length; at += Block) {
        const auto count = static_cast<std::size_t>(std::min(Block, Waiting.Length - at));
        if (from.ReadAt(at, buffer.data(), count) != count) {
            RaiseShortRead(from.FileName(), FLanguage);
        }
        Restored.WriteAt(Place + at, buffer.data(), count);
    }
    // Only a last part framed from its own file carries a checksum byte.
    if (Waiting.CheckSum) {
        FCheckSum = Waiting.CheckSum;
    }
}

std::optional<std::uint8_t> TArrivingParts::TakeCheckSum() {
    // The byte is cleared as it is taken, so each one is reported once.
    return std::exchange(FCheckSum, std::nullopt);
}

void TArrivingParts::StandIn(TRecoveryRepair& Recovery, TFileStream& Restored) const {
    for (const int no : FRead) {
        if (const auto waiting = FWaiting.find(no); waiting != FWaiting.end()) {
            // A part still waiting is read from its own file at 0; any other part is read from the
            // restored file at its offset.
            Recovery.ReadColumnFrom(no, waiting->second.File->Stream(), 0);
        } else {
            Recovery.ReadColumnFrom(no, Restored, Offset(no));
        }
    }
}

}  // namespace quarzel
