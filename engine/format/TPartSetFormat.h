#pragma once

#include <climits>
#include <cstdint>
#include <optional>
#include <string>

namespace quarzel {

// What a part set is on disk, in one place: the names of its files, how many parts it may
// have, and which bytes of a part are data. Part 000 starts with the count byte, the number of
// parts; the last part ends with the checksum byte, the XOR of all data; a set of one part
// carries both.
class TPartSetFormat {
  public:
    // The count byte holds the number of parts.
    static constexpr int MaxParts = 255;
    // Recovery parts are named rec00 to rec98.
    static constexpr int MaxRecoveryParts = 99;
    // The code over bytes that makes recovery parts has at most 256 positions.
    static constexpr int MaxPositions = 256;
    // The split size is counted in KByte in an int.
    static constexpr std::int64_t MaxSplitSize = std::int64_t{INT_MAX} * 1024 + 1023;
    // The largest file on a FAT32 file system, and the largest split size whose part 000, one
    // byte longer, still fits one.
    static constexpr std::int64_t Fat32FileLimit = 4'294'967'295;
    static constexpr std::int64_t Fat32SplitSizeK = 4'194'303;

    // The three-digit ending of part No: "000" to "254".
    static std::string NumberText(int No);
    // "BaseName.000" to "BaseName.254", with Dir in front or without.
    static std::string DataPartFileName(const std::string& BaseName, int No);
    static std::string DataPartName(const std::string& Dir, const std::string& BaseName, int No);
    // The number of the part that Path names, NAME.000 to NAME.254; nothing for any other name.
    static std::optional<int> PartNumber(const std::string& Path);
    // The set that Path names: NAME for any of its parts, NAME.000 as well as NAME.002, as the
    // media holding them come in any order; Path itself where it names no part, or where a
    // set of its own lies beside it (a part file that was split itself).
    static std::string SetNamedBy(const std::string& Path);
    // Recovery part Index: "BaseName.rec00" to "BaseName.rec98".
    static std::string RecoveryPartFileName(const std::string& BaseName, int Index);
    static std::string RecoveryPartName(const std::string& Dir, const std::string& BaseName,
                                        int Index);

    // The number of parts of Length bytes at SplitSize; an empty source makes one part.
    static std::int64_t CountParts(std::int64_t Length, std::int64_t SplitSize);
    // Recovery parts that a set of DataParts parts cannot have. More parts than a set may have
    // are the splitter's to refuse.
    static bool TooManyPositions(int DataParts, int RecoveryParts) {
        return RecoveryParts > 0 && DataParts <= MaxParts &&
               DataParts + RecoveryParts > MaxPositions;
    }
    // Where the data of part No start in its file.
    static std::int64_t DataStart(int No) { return No == 0 ? 1 : 0; }
    // The bytes of part No of a set of Count parts that are no data.
    static std::int64_t Framing(int No, int Count) {
        return DataStart(No) + (No == Count - 1 ? 1 : 0);
    }
    // The count byte of the part 000 at Path; nothing for an empty file. Raises the stream
    // layer's errors.
    static std::optional<int> ReadCountByte(const std::string& Path);
};

}  // namespace quarzel
