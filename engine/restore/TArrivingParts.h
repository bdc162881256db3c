#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/SplitLanguage.h"
#include "platform/TFileStream.h"

namespace quarzel {

class TManifest;
class TRecoveryRepair;
class TReplacementFile;

// The parts of a set that a restore reads as the media bring them, whatever their order:
// which are read, lost or still missing, and where each goes in the restored file. The last
// part, where it comes before the size of the others is known, waits in a file of its own.
class TArrivingParts {
  public:
    // The restored file will be Target; Language: that of a short read's message.
    TArrivingParts(std::string Target, std::string BaseName, TSplitLanguage Language);
    ~TArrivingParts();

    // The count of parts is known from part 000 or the manifest's lines; until then only
    // part 000 can be placed.
    bool CountKnown() const { return FCount > 0; }
    int Count() const { return CountKnown() ? FCount : 1; }
    void KnowCount(int Count) { FCount = Count; }
    // Counts the parts of the manifest's lines, where the count is not known yet.
    void Learn(const TManifest& Manifest);
    void KnowSplitSize(std::int64_t Size) { FSplitSize = Size; }

    // Neither read nor lost.
    bool Missing(int No) const { return !FRead.contains(No) && !FLost.contains(No); }
    std::vector<int> Missing() const;
    const std::set<int>& Lost() const { return FLost; }
    void Lose(int No) { FLost.insert(No); }
    // Files found for part No that are not to be read.
    std::vector<std::string>& SetAside(int No) { return FSetAside[No]; }
    // Where the place of part No in the restored file can be told once it is read.
    bool Placeable(int No) const { return No == 0 || CountKnown(); }
    // A file of DataLength bytes of data for part No cannot be part of the set known so far.
    bool Foreign(int No, std::int64_t DataLength) const;

    // Where the DataLength bytes of data of part No are written: Restored at their place, or
    // for the last part, while the size of the others is not known, a file of its own.
    THandleStream& Into(int No, std::int64_t DataLength, TFileStream& Restored);
    // Part No gave DataLength bytes; the last part waiting for its place goes there once the
    // size of the others is known.
    void Read(int No, std::int64_t DataLength, TFileStream& Restored);
    // Where part No stands in the restored file, the size of the others being known.
    std::int64_t Offset(int No) const { return No * *FSplitSize; }
    // The last part, where it waits, goes to its place once the size of the others is known.
    void PlaceWaiting(TFileStream& Restored);
    // Every part read stands in for its file in the rebuilding of the lost ones.
    void StandIn(TRecoveryRepair& Recovery, TFileStream& Restored) const;

  private:
    std::string FTarget;
    std::string FBaseName;
    TSplitLanguage FLanguage;
    int FCount = 0;
    std::optional<std::int64_t> FSplitSize;
    std::set<int> FRead;
    std::set<int> FLost;
    std::map<int, std::vector<std::string>> FSetAside;
    // The last part while its place is not known, and how many bytes it holds.
    std::unique_ptr<TReplacementFile> FWaiting;
    std::int64_t FWaitingLength = 0;
};

}  // namespace quarzel
