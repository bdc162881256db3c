// The table of the cells' checksums behind the code of a recovery part. The first two bytes
// give its shape, a few rows and positions; the rest are read as a table, once as they are
// and once resealed with the right CRC, so that the fuzzer reaches the sums behind it. A
// table reads only where it has the size of its shape and its CRC-32C holds; then it writes
// the same bytes, its sums are those of the bytes, and every single changed byte is refused.
// The same bytes fed into cells in pieces across a cell's end sum as CRC-32C of each cell.

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "FuzzCheck.h"
#include "engine/recovery/TCellTable.h"

using quarzel::TCellTable;
using quarzel::fuzz::Crc32C;
using quarzel::fuzz::ReferenceCrc;
using quarzel::fuzz::Require;
using TBytes = std::vector<unsigned char>;

namespace {

std::uint32_t LittleEndian(const TBytes& Bytes, std::size_t At) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        value |= std::uint32_t{Bytes[At + static_cast<std::size_t>(i)]} << (8 * i);
    }
    return value;
}

TBytes Resealed(TBytes Bytes) {
    if (Bytes.size() < 4) {
        return Bytes;
    }
    const std::size_t sealed = Bytes.size() - 4;
    const std::uint32_t crc = ReferenceCrc(Crc32C, Bytes.data(), sealed);
    for (int i = 0; i < 4; ++i) {
        Bytes[sealed + static_cast<std::size_t>(i)] = static_cast<unsigned char>(crc >> (8 * i));
    }
    return Bytes;
}

void CheckTable(const TBytes& Bytes, std::int64_t Rows, int Positions, unsigned char Delta) {
    const auto size = static_cast<std::size_t>(Rows * Positions * 4 + 5);
    const bool holds = Bytes.size() == size && LittleEndian(Bytes, size - 4) ==
                                                   ReferenceCrc(Crc32C, Bytes.data(), size - 4);
    TCellTable table(1, 1);
    const TCellTable untouched = table;
    Require(TCellTable::Parse(Bytes, Rows, Positions, table) == holds,
            "a table reads where its size and its CRC-32C hold, only there");
    if (!holds) {
        Require(table == untouched, "a refused table fills nothing");
        return;
    }
    Require(table.Rows() == Rows && table.Positions() == Positions, "the shape is the one told");
    Require(table.Encode() == Bytes, "a table writes the bytes it was read from");
    Require(table.CheckSum == Bytes[size - 5], "the checksum byte is the one of the bytes");
    for (std::int64_t row = 0; row < Rows; ++row) {
        for (int position = 0; position < Positions; ++position) {
            const auto at = static_cast<std::size_t>((row * Positions + position) * 4);
            Require(table.Sum(row, position) == LittleEndian(Bytes, at),
                    "the sums are those of the bytes, row by row");
        }
    }
    for (std::size_t at = 0; at < Bytes.size(); ++at) {
        TBytes changed = Bytes;
        changed[at] ^= Delta;
        TCellTable other;
        Require(!TCellTable::Parse(changed, Rows, Positions, other),
                "a single changed byte is refused");
    }
}

// Bytes fed from shortly before the end of cell 0 on, in pieces that Data chooses.
void CheckSums(std::span<const std::uint8_t> Data) {
    if (Data.empty()) {
        return;
    }
    const std::int64_t start = TCellTable::CellSize - Data[0] % 64;
    TCellTable table(2, 1);
    TBytes first;
    TBytes second;
    std::int64_t offset = start;
    for (std::size_t at = 1; at < Data.size();) {
        const std::size_t piece = std::min<std::size_t>(1 + Data[at] % 32, Data.size() - at);
        table.Add(0, offset, Data.data() + at, piece);
        for (std::size_t i = 0; i < piece; ++i) {
            (offset + static_cast<std::int64_t>(i) < TCellTable::CellSize ? first : second)
                .push_back(Data[at + i]);
        }
        offset += static_cast<std::int64_t>(piece);
        at += piece;
    }
    Require(table.Sum(0, 0) == ReferenceCrc(Crc32C, first.data(), first.size()) &&
                table.Sum(1, 0) == ReferenceCrc(Crc32C, second.data(), second.size()),
            "pieces across a cell's end sum into their own cells");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    if (Size < 3) {
        return 0;
    }
    const std::int64_t rows = Data[0] % 8;
    const int positions = 1 + Data[1] % 16;
    const unsigned char delta = Data[2] == 0 ? 0x01 : Data[2];
    const TBytes bytes(Data + 3, Data + Size);
    CheckTable(bytes, rows, positions, delta);
    CheckTable(Resealed(bytes), rows, positions, delta);
    CheckSums({Data + 2, Size - 2});
    return 0;
}
