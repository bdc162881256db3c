#include "engine/restore/TArrivingParts.h"

#include <algorithm>

#include "engine/manifest/TManifest.h"
#include "engine/format/TPartSetFormat.h"
#include "engine/recovery/TRecoveryRepair.h"
#include "engine/text/LocalizedErrors.h"
#include "platform/TReplacementFile.h"

namespace quarzel {

TArrivingParts::TArrivingParts(std::string Target, std::string BaseName, TSplitLanguage Language)
    : FTarget(std::move(Target)), FBaseName(std::move(BaseName)), FLanguage(Language) {}

TArrivingParts::~TArrivingParts() = default;

void TArrivingParts::Learn(const TManifest& Manifest) {
    if (!CountKnown()) {
        FCount = Manifest.DataParts(FBaseName, TPartSetFormat::MaxParts);
    }
}

std::vector<int> TArrivingParts::Missing() const {
    std::vector<int> missing;
    for (int no = 0; no < Count(); ++no) {
        if (Missing(no)) {
            missing.push_back(no);
        }
    }
    return missing;
}

bool TArrivingParts::Foreign(int No, std::int64_t DataLength) const {
    if (!CountKnown() || !FSplitSize || DataLength < 0) {
        return DataLength < 0;
    }
    return No == FCount - 1 ? DataLength > *FSplitSize : DataLength != *FSplitSize;
}

THandleStream& TArrivingParts::Into(int No, std::int64_t DataLength, TFileStream& Restored) {
    if (!FSplitSize && No < FCount - 1) {
        FSplitSize = DataLength;
    }
    if (No > 0 && !FSplitSize) {
        FWaiting = std::make_unique<TReplacementFile>(FTarget);
        return FWaiting->Stream();
    }
    Restored.Seek(No == 0 ? 0 : Offset(No));
    return Restored;
}

void TArrivingParts::Read(int No, std::int64_t DataLength, TFileStream& Restored) {
    FRead.insert(No);
    if (!FSplitSize) {
        FWaitingLength = DataLength;
    }
    PlaceWaiting(Restored);
}

void TArrivingParts::PlaceWaiting(TFileStream& Restored) {
    if (!FWaiting || !FSplitSize) {
        return;
    }
    constexpr std::int64_t Block = std::int64_t{1} << 20;
    std::vector<unsigned char> buffer(static_cast<std::size_t>(std::min(Block, FWaitingLength)));
    TFileStream& waiting = FWaiting->Stream();
    const std::int64_t place = Offset(FCount - 1);
    for (std::int64_t at = 0; at < FWaitingLength; at += Block) {
        const auto count = static_cast<std::size_t>(std::min(Block, FWaitingLength - at));
        if (waiting.ReadAt(at, buffer.data(), count) != count) {
            RaiseShortRead(waiting.FileName(), FLanguage);
        }
        Restored.WriteAt(place + at, buffer.data(), count);
    }
    FWaiting.reset();
}

void TArrivingParts::StandIn(TRecoveryRepair& Recovery, TFileStream& Restored) const {
    for (const int no : FRead) {
        if (FWaiting && no == FCount - 1) {
            Recovery.ReadColumnFrom(no, FWaiting->Stream(), 0);
        } else {
            Recovery.ReadColumnFrom(no, Restored, no == 0 ? 0 : Offset(no));
        }
    }
}

}  // namespace quarzel
