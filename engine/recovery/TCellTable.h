#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace quarzel {

// The checksums of the cells of a set's code: each column, data part or recovery part, is cut
// into cells of CellSize bytes, and the cells at the same offset form a row. A cell holds
// only the bytes of its column; a short column's cells past its end hold nothing. Stored
// little-endian behind the code of every recovery part:
//   CRC-32C of each cell, 4 bytes, row by row and in each row by position
//   the set's checksum byte, the XOR of all data
//   CRC-32C of the bytes before it, 4 bytes
class TCellTable {
  public:
    // Small enough that a bad sector spoils little beside it, large enough that the table
    // stays below a ten-thousandth of the data and a row reads in whole blocks.
    static constexpr std::int64_t CellSize = std::int64_t{64} << 10;

    static std::int64_t RowsOf(std::int64_t CodeLength);
    static std::int64_t EncodedSize(std::int64_t Rows, int Positions);
    // The CRC-32C of Count bytes.
    static std::uint32_t CellSum(const unsigned char* Data, std::size_t Count);

    TCellTable() = default;
    TCellTable(std::int64_t Rows, int Positions);

    std::int64_t Rows() const { return FRows; }
    int Positions() const { return FPositions; }
    std::uint32_t Sum(std::int64_t Row, int Position) const;
    // Goes on with the sums of column Position at Offset, where the bytes before it ended.
    void Add(int Position, std::int64_t Offset, const unsigned char* Data, std::size_t Count);

    std::vector<unsigned char> Encode() const;
    // Fills Table only when Bytes are a whole table of that many rows and positions whose
    // checksum holds.
    static bool Parse(const std::vector<unsigned char>& Bytes, std::int64_t Rows, int Positions,
                      TCellTable& Table);
    // The same from Count bytes at a time that Read gives, its checksum summed as they come,
    // so that no more than the table itself is held; Read answers false where the bytes end
    // early.
    using TReadPiece = std::function<bool(unsigned char* Data, std::size_t Count)>;
    static bool Read(const TReadPiece& Read, std::int64_t Rows, int Positions, TCellTable& Table);

    bool operator==(const TCellTable& Other) const = default;

    std::uint8_t CheckSum = 0;

  private:
    std::int64_t FRows = 0;
    int FPositions = 0;
    // The running state of each cell's CRC, not yet inverted.
    std::vector<std::uint32_t> FStates;
};

}  // namespace quarzel
