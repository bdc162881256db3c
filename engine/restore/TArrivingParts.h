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
// which are read, lost or still missing, and where each goes in the restored file. A part
// that comes before its place can be told (the count or the size of the others not known)
// waits in a file of its own.
class TArrivingParts {
  public:
    // The restored file will be Target; Language: that of a short read's message.
    TArrivingParts(std::string Target, std::string BaseName, TSplitLanguage Language);
    ~TArrivingParts();

    // The count of parts is known from part 000, the manifest's lines or the recovery parts.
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
    // A file of DataLength bytes of data for part No cannot be part of the set known so far.
    bool Foreign(int No, std::int64_t DataLength) const;

    // Where the DataLength bytes of data of part No are written: Restored at their place, or
    // while that cannot be told, a file of its own. Where the count is not known, the data
    // of a part other than 000 are all its bytes, as it may be the last one.
    THandleStream& Into(int No, std::int64_t DataLength, TFileStream& Restored);
    // Part No, read from Path, gave DataLength bytes.
    void Read(int No, const std::string& Path, std::int64_t DataLength);
    // Where part No stands in the restored file, the size of the others being known.
    std::int64_t Offset(int No) const { return No == 0 ? 0 : No * *FSplitSize; }
    // As far as the count and the size of the others tell, the parts waiting go to their
    // places. Those that cannot be parts of the set are set aside and missing again: their
    // paths.
    std::vector<std::string> Place(TFileStream& Restored);
    // The checksum byte of the last part, where it was read before the count was known and
    // has been placed since the last call.
    std::optional<std::uint8_t> TakeCheckSum();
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
    struct TWaiting {
        std::unique_ptr<TReplacementFile> File;
        std::string Path;
        std::int64_t Length = 0;
        // Read while the count was not known: the checksum byte may still end it.
        bool Unframed = false;
        // Where it ends with the checksum byte, that byte.
        std::optional<std::uint8_t> CheckSum;
    };
    // The parts whose places are not known yet.
    std::map<int, TWaiting> FWaiting;
    // The checksum byte of a last part placed from its own file.
    std::optional<std::uint8_t> FCheckSum;

    // A part read before the count was known loses the checksum byte where it is the last.
    void Frame(int No, TWaiting& Waiting);
    void Put(const TWaiting& Waiting, std::int64_t Place, TFileStream& Restored);
};

}  // namespace quarzel
