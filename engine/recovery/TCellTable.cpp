/*
 * Keeps one CRC-32C per cell of a set's columns, built up by Add as data pass by, and converts it
 * to and from the stored table. States stay uninverted so that Add can continue a cell across
 * calls; Sum, Encode and CellSum invert at the end. Encode appends the checksum byte and a CRC
 * over everything before it. Parse and Read check that CRC while filling a fresh table piece by
 * piece.
 */
#include "engine/recovery/TCellTable.h"

#include <isa-l/crc.h>

#include <algorithm>

namespace quarzel {

namespace {

constexpr std::uint32_t Start = 0xFFFFFFFFu;

std::uint32_t Continue(std::uint32_t State, const unsigned char* Data, std::size_t Count) {
    // The library takes a non-const pointer and an int length, so callers keep Count within an
    // int.
    return crc32_iscsi(const_cast<unsigned char*>(Data), static_cast<int>(Count), State);
}

// Low byte first: 0x11223344 is stored as 44 33 22 11.
void Put(std::vector<unsigned char>& Bytes, std::uint32_t Value) {
    for (int i = 0; i < 4; ++i) {
        Bytes.push_back(static_cast<unsigned char>(Value >> (8 * i)));
    }
}

std::uint32_t Get(const unsigned char* Bytes) {
    return static_cast<std::uint32_t>(Bytes[0]) | static_cast<std::uint32_t>(Bytes[1]) << 8 |
           static_cast<std::uint32_t>(Bytes[2]) << 16 | static_cast<std::uint32_t>(Bytes[3]) << 24;
}

}  // namespace

std::int64_t TCellTable::RowsOf(std::int64_t CodeLength) {
    // Rounds up: 65536 bytes give 1 row, 65537 give 2, and 0 give none.
    return (CodeLength + CellSize - 1) / CellSize;
}

std::int64_t TCellTable::EncodedSize(std::int64_t Rows, int Positions) {
    // Each cell takes four bytes, then come one checksum byte and a 4-byte CRC. For example, 2
    // rows of 5 positions take 45 bytes.
    return Rows * Positions * 4 + 1 + 4;
}

std::uint32_t TCellTable::CellSum(const unsigned char* Data, std::size_t Count) {
    std::uint32_t state = Start;
    // A table may outgrow an int.
    constexpr std::size_t Piece = std::size_t{1} << 30;
    for (std::size_t done = 0; done < Count; done += Piece) {
        state = Continue(state, Data + done, std::min(Piece, Count - done));
    }
    return ~state;
}

TCellTable::TCellTable(std::int64_t Rows, int Positions)
    : FRows(Rows),
      FPositions(Positions),
      FStates(static_cast<std::size_t>(Rows * Positions), Start) {}

std::uint32_t TCellTable::Sum(std::int64_t Row, int Position) const {
    return ~FStates[static_cast<std::size_t>(Row * FPositions + Position)];
}

void TCellTable::Add(int Position, std::int64_t Offset, const unsigned char* Data,
                     std::size_t Count) {
    // Calls for one position must come in order of Offset, each starting where the last one ended.
    // With Offset 65000 and Count 1000, 536 bytes end cell 0 and the other 464 start cell 1.
    while (Count > 0) {
        const std::int64_t row = Offset / CellSize;
        const auto piece = static_cast<std::size_t>(
            std::min<std::int64_t>(CellSize - Offset % CellSize, static_cast<std::int64_t>(Count)));
        std::uint32_t& state = FStates[static_cast<std::size_t>(row * FPositions + Position)];
        state = Continue(state, Data, piece);
        Data += piece;
        Offset += static_cast<std::int64_t>(piece);
        Count -= piece;
    }
}

std::vector<unsigned char> TCellTable::Encode() const {
    std::vector<unsigned char> bytes;
    bytes.reserve(static_cast<std::size_t>(EncodedSize(FRows, FPositions)));
    for (const std::uint32_t state : FStates) {
        Put(bytes, ~state);
    }
    bytes.push_back(CheckSum);
    Put(bytes, CellSum(bytes.data(), bytes.size()));
    return bytes;
}

bool TCellTable::Parse(const std::vector<unsigned char>& Bytes, std::int64_t Rows, int Positions,
                       TCellTable& Table) {
    if (Rows < 0 || Positions < 1 ||
        static_cast<std::int64_t>(Bytes.size()) != EncodedSize(Rows, Positions)) {
        return false;
    }
    std::size_t at = 0;
    return Read(
        [&](unsigned char* Data, std::size_t Count) {
            std::copy_n(Bytes.begin() + static_cast<std::ptrdiff_t>(at), Count, Data);
            at += Count;
            return true;
        },
        Rows, Positions, Table);
}

bool TCellTable::Read(const TReadPiece& Read, std::int64_t Rows, int Positions, TCellTable& Table) {
    if (Rows < 0 || Positions < 1) {
        return false;
    }
    // Whole sums of at most 64 KiB at a time.
    constexpr std::size_t PieceSums = 16384;
    std::vector<unsigned char> piece(4 * PieceSums);
    TCellTable read(Rows, Positions);
    std::uint32_t sealed = Start;
    // With no cells the loop is skipped, and only the 5 trailing bytes are read.
    for (std::size_t done = 0; done < read.FStates.size();) {
        const std::size_t sums = std::min(PieceSums, read.FStates.size() - done);
        if (!Read(piece.data(), 4 * sums)) {
            return false;
        }
        sealed = Continue(sealed, piece.data(), 4 * sums);
        for (std::size_t i = 0; i < sums; ++i) {
            read.FStates[done + i] = ~Get(piece.data() + 4 * i);
        }
        done += sums;
    }
    unsigned char end[5];
    // This matches Encode's trailing CRC: sealed already covers the sums, and the checksum byte is
    // added before inverting.
    if (!Read(end, sizeof end) || Get(end + 1) != ~Continue(sealed, end, 1)) {
        return false;
    }
    read.CheckSum = end[0];
    // Table is left untouched on every failure.
    Table = std::move(read);
    return true;
}

}  // namespace quarzel
