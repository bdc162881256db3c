#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/format/TRecoveryHeaderFault.h"

namespace quarzel {

// The header in front of the code data of every recovery part: what a reader must know of
// the set before it trusts those data. Fixed little-endian layout of 32 bytes:
//   0  magic text "QUARZREC"       12  split size, 8 bytes
//   8  version (1 or 2)            20  data bytes of the last data part, 8 bytes
//   9  data parts k (1 to 255)     28  CRC-32 of bytes 0 to 27 (the one of gzip), 4 bytes
//  10  recovery parts M (1 to 99)
//  11  index of this recovery part (0 to M - 1)
// In version 2 the table of the cells' checksums (TCellTable) follows the code.
struct TRecoveryHeader {
    static constexpr std::size_t Size = 32;
    // The version written; the first one is read as well.
    static constexpr int Version = 2;
    static constexpr int FirstVersion = 1;

    using TBytes = std::array<unsigned char, Size>;

    int FormatVersion = Version;
    int DataParts = 0;
    int RecoveryParts = 0;
    int Index = 0;
    std::int64_t SplitSize = 0;
    std::int64_t LastLength = 0;

    // The shape of the set of DataParts parts cut from SourceLength bytes.
    static TRecoveryHeader ForSplit(int DataParts, int RecoveryParts, std::int64_t SplitSize,
                                    std::int64_t SourceLength);

    TBytes Encode() const;
    // Fills Header only when the bytes are a header of this version that holds together.
    static TRecoveryHeaderFault Parse(const TBytes& Bytes, TRecoveryHeader& Header);
    bool Consistent() const;
    // Data bytes of data part No: the part without its count byte and checksum byte.
    std::int64_t DataLength(int No) const;
    // Code bytes behind the header: as many as the longest part has data.
    std::int64_t CodeLength() const;
    // Where the table of the cells starts, and its bytes; none in version 1.
    std::int64_t TableStart() const { return static_cast<std::int64_t>(Size) + CodeLength(); }
    std::int64_t TableSize() const;
    std::int64_t FileSize() const { return TableStart() + TableSize(); }
    bool HasCells() const { return FormatVersion >= 2; }
    // Describes the same set in the same version, whatever the index.
    bool SameSet(const TRecoveryHeader& Other) const;
};

}  // namespace quarzel
