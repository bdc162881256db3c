/*
 * Tests TCellTable, a grid of CRC-32C sums with one row per CellSize bytes and one column per
 * position. Sums must come out the same however the bytes are fed in. The encoding lays the sums
 * out row by row, followed by a checksum byte and a CRC over everything before it. Parse must
 * refuse any changed byte or a wrong shape, and it must leave its target untouched when it
 * refuses.
 */
#include "engine/recovery/TCellTable.h"

#include <gtest/gtest.h>

namespace quarzel {
namespace {

using TBytes = std::vector<unsigned char>;

TBytes Counting(std::size_t Size) {
    TBytes bytes(Size);
    // A loop, not std::iota: g++ 12 at -O3 warns falsely (-Wstringop-overflow) on that.
    for (std::size_t i = 0; i < Size; ++i) {
        // The values start at 3 and wrap at 256.
        bytes[i] = static_cast<unsigned char>(3 + i);
    }
    return bytes;
}

std::uint32_t LittleEndian(const TBytes& Bytes, std::size_t At) {
    return static_cast<std::uint32_t>(Bytes[At]) | static_cast<std::uint32_t>(Bytes[At + 1]) << 8 |
           static_cast<std::uint32_t>(Bytes[At + 2]) << 16 |
           static_cast<std::uint32_t>(Bytes[At + 3]) << 24;
}

TEST(TCellTable, CellsAreSummedWithCrc32cWhereverTheBytesArriveInPieces) {
    const unsigned char check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    ASSERT_EQ(TCellTable::CellSum(check, sizeof check), 0xE3069283u)
        << "the check value of CRC-32C";
    EXPECT_EQ(TCellTable::CellSum(check, 0), 0u);

    // Two columns of 2.5 cells and of half a cell, fed in pieces that cross the cells' ends.
    const std::int64_t cell = TCellTable::CellSize;
    // 2.5 cells need 3 rows. The half-cell second column fills only row 0.
    const TBytes first = Counting(static_cast<std::size_t>(cell * 5 / 2));
    const TBytes second = Counting(static_cast<std::size_t>(cell / 2));
    TCellTable table(TCellTable::RowsOf(std::ssize(first)), 2);
    ASSERT_EQ(table.Rows(), 3);
    // The piece sizes grow as 1, 10, 37, 118 and so on, so pieces begin and end at many offsets
    // across the cell boundaries. The last piece is clamped to what is left.
    for (std::size_t at = 0, piece = 1; at < first.size(); at += piece, piece = piece * 3 + 7) {
        piece = std::min(piece, first.size() - at);
        table.Add(0, static_cast<std::int64_t>(at), first.data() + at, piece);
    }
    table.Add(1, 0, second.data(), second.size());
    const auto sum = [](const TBytes& Bytes, std::int64_t Row) {
        const std::int64_t from = Row * TCellTable::CellSize;
        // The reference sums each cell straight from the whole column; a row past the column's end
        // clamps to 0 bytes, whose sum is 0.
        const std::int64_t count =
            std::clamp<std::int64_t>(std::ssize(Bytes) - from, 0, TCellTable::CellSize);
        return TCellTable::CellSum(Bytes.data() + from, static_cast<std::size_t>(count));
    };
    for (std::int64_t row = 0; row < 3; ++row) {
        EXPECT_EQ(table.Sum(row, 0), sum(first, row)) << "row " << row;
        EXPECT_EQ(table.Sum(row, 1), sum(second, row)) << "row " << row;
    }
    EXPECT_EQ(table.Sum(2, 1), 0u) << "a cell past a column's end holds nothing";
}

TEST(TCellTable, LayoutRowByRowWithItsOwnChecksumAndEveryChangedByteRefused) {
    TCellTable table(2, 3);
    for (int position = 0; position < 3; ++position) {
        const TBytes column = Counting(static_cast<std::size_t>(70000 + position));
        table.Add(position, 0, column.data(), column.size());
    }
    table.CheckSum = 0x5A;
    const TBytes bytes = table.Encode();
    ASSERT_EQ(std::ssize(bytes), TCellTable::EncodedSize(2, 3));
    // 2·3 sums of 4 bytes, then the checksum byte, then a 4-byte CRC: 24 + 1 + 4 = 29 bytes.
    ASSERT_EQ(bytes.size(), 2u * 3 * 4 + 1 + 4);
    // Row by row: row 1, position 2 starts at 4·(1·3 + 2) = 20.
    EXPECT_EQ(LittleEndian(bytes, 4 * (1 * 3 + 2)), table.Sum(1, 2)) << "row 1, position 2";
    EXPECT_EQ(bytes[24], 0x5A);
    // The trailing CRC covers the 24 sum bytes and the checksum byte.
    EXPECT_EQ(LittleEndian(bytes, 25), TCellTable::CellSum(bytes.data(), 25));

    TCellTable read;
    ASSERT_TRUE(TCellTable::Parse(bytes, 2, 3, read));
    EXPECT_EQ(read, table);
    EXPECT_EQ(read.Encode(), bytes);
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        // Each byte is changed in the low bit, the high bit and all bits, and every such change
        // must be refused.
        for (const unsigned char delta : {0x01, 0x80, 0xFF}) {
            TBytes changed = bytes;
            changed[at] ^= delta;
            EXPECT_FALSE(TCellTable::Parse(changed, 2, 3, read)) << "byte " << at;
        }
    }
    // untouched starts as a 1×1 table, so any field a refused parse wrote would show in the
    // comparison below.
    TCellTable untouched(1, 1);
    EXPECT_FALSE(TCellTable::Parse(bytes, 2, 4, untouched)) << "the header's shape decides";
    EXPECT_FALSE(TCellTable::Parse(TBytes(bytes.begin(), bytes.end() - 1), 2, 3, untouched));
    EXPECT_EQ(untouched, TCellTable(1, 1)) << "a refused table fills nothing";
}

}  // namespace
}  // namespace quarzel
