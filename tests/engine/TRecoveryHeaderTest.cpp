/*
 * Tests TRecoveryHeader, the 32-byte head of a recovery part. It is a little-endian layout sealed
 * by the gzip CRC-32 of its first 28 bytes, stored in the last four. Parse must report the right
 * fault for a bad magic, an unknown version, a wrong CRC or fields that do not hold together, and
 * it must fill nothing when it refuses. Version 2 differs only in its version byte and adds a
 * table of cell sums after the code. The length helpers derive each part's data length and the
 * code length from the split size and the last length.
 */
#include "engine/recovery/TRecoveryHeader.h"

#include <gtest/gtest.h>

#include <isa-l/crc.h>

#include <string>

namespace quarzel {
namespace {

using TBytes = TRecoveryHeader::TBytes;

// Version 1 unless told.
TRecoveryHeader Header(int K, int M, int Index, std::int64_t SplitSize, std::int64_t Last,
                       int Version = 1) {
    TRecoveryHeader header;
    header.FormatVersion = Version;
    header.DataParts = K;
    header.RecoveryParts = M;
    header.Index = Index;
    header.SplitSize = SplitSize;
    header.LastLength = Last;
    return header;
}

// Rewrites the checksum after a change, so that only the changed field is at fault.
TBytes Resealed(TBytes Bytes) {
    // The CRC of bytes 0 to 27 is stored little-endian in bytes 28 to 31.
    const std::uint32_t crc = crc32_gzip_refl(0, Bytes.data(), 28);
    for (int i = 0; i < 4; ++i) {
        Bytes[28 + static_cast<std::size_t>(i)] = static_cast<unsigned char>(crc >> (8 * i));
    }
    return Bytes;
}

TEST(TRecoveryHeader, LayoutIsLittleEndianWithTheChecksumOfGzip) {
    // A split size of five significant bytes shows every byte landing in its place, lowest first.
    const TBytes bytes = Header(11, 2, 1, 0x0102030405, 0x0A0B0C).Encode();
    const TBytes expected = {'Q',  'U',  'A',  'R',  'Z',  'R',  'E', 'C', 1, 11,   2,
                             1,    0x05, 0x04, 0x03, 0x02, 0x01, 0,   0,   0, 0x0C, 0x0B,
                             0x0A, 0,    0,    0,    0,    0,    0,   0,   0, 0};
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + 28, expected.begin()));
    // The CRC-32 of zlib and gzip: the well-known check value of "123456789".
    unsigned char check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    ASSERT_EQ(crc32_gzip_refl(0, check, sizeof check), 0xCBF43926u);
    EXPECT_EQ(Resealed(bytes), bytes);

    TRecoveryHeader read;
    ASSERT_EQ(TRecoveryHeader::Parse(bytes, read), TRecoveryHeaderFault::None);
    EXPECT_EQ(read.Encode(), bytes);
    // A version 1 part is the 32-byte header followed by split size bytes of code.
    EXPECT_EQ(read.FileSize(), 32 + 0x0102030405);
}

TEST(TRecoveryHeader, ParseRefusesWhatDoesNotHoldTogether) {
    const TBytes good = Header(11, 2, 1, 1000, 17).Encode();
    // By default the CRC is resealed, so the field check itself must refuse the change; with
    // Reseal false, the CRC stays wrong.
    auto with = [&](std::size_t At, unsigned char Value, bool Reseal = true) {
        TBytes bytes = good;
        bytes[At] = Value;
        return Reseal ? Resealed(bytes) : bytes;
    };
    // 255 + 1 = 256 positions pass below, while 200 + 57 = 257 are inconsistent. With 2 recovery
    // parts, the index must stay below 2. An empty last part is refused once there are two data
    // parts, yet a single empty part passes.
    const struct {
        std::string Name;
        TBytes Bytes;
        TRecoveryHeaderFault Fault;
    } cases[] = {
        {"magic", with(0, 'q'), TRecoveryHeaderFault::NotRecoveryPart},
        {"version 0", with(8, 0), TRecoveryHeaderFault::UnknownVersion},
        {"version 3", with(8, 3), TRecoveryHeaderFault::UnknownVersion},
        {"flipped split size", with(13, 0x07, false), TRecoveryHeaderFault::Checksum},
        {"flipped checksum", with(31, 0x80, false), TRecoveryHeaderFault::Checksum},
        {"no data parts", with(9, 0), TRecoveryHeaderFault::Inconsistent},
        {"no recovery parts", with(10, 0), TRecoveryHeaderFault::Inconsistent},
        {"100 recovery parts", with(10, 100), TRecoveryHeaderFault::Inconsistent},
        {"index beyond the parts", with(11, 2), TRecoveryHeaderFault::Inconsistent},
        {"257 positions", Resealed(Header(200, 57, 0, 10, 1).Encode()),
         TRecoveryHeaderFault::Inconsistent},
        {"split size 0", Resealed(Header(2, 2, 0, 0, 0).Encode()),
         TRecoveryHeaderFault::Inconsistent},
        {"split size beyond the largest", with(19, 0x80), TRecoveryHeaderFault::Inconsistent},
        {"last part longer than the split size", Resealed(Header(2, 2, 0, 10, 11).Encode()),
         TRecoveryHeaderFault::Inconsistent},
        {"empty last part of two", Resealed(Header(2, 2, 0, 10, 0).Encode()),
         TRecoveryHeaderFault::Inconsistent},
    };
    for (const auto& c : cases) {
        // Every field is preset to 7, so a refused parse that wrote DataParts would show.
        TRecoveryHeader read = Header(7, 7, 7, 7, 7);
        EXPECT_EQ(TRecoveryHeader::Parse(c.Bytes, read), c.Fault) << c.Name;
        EXPECT_EQ(read.DataParts, 7) << c.Name << ": filled although refused";
    }
    TRecoveryHeader read;
    EXPECT_EQ(TRecoveryHeader::Parse(Header(1, 1, 0, 10, 0).Encode(), read),
              TRecoveryHeaderFault::None)
        << "an empty source gives one empty part";
    EXPECT_EQ(TRecoveryHeader::Parse(Header(255, 1, 0, 10, 10).Encode(), read),
              TRecoveryHeaderFault::None);
}

// Version 2 differs only in its version byte; its table follows the code.
TEST(TRecoveryHeader, VersionTwoHasTheTableOfTheCellsBehindItsCode) {
    const TRecoveryHeader first = Header(11, 2, 1, 200000, 7);
    const TRecoveryHeader second = Header(11, 2, 1, 200000, 7, 2);
    const TBytes bytes = second.Encode();
    EXPECT_EQ(bytes[8], 2);
    EXPECT_EQ(Resealed(bytes), bytes);
    TBytes asFirst = bytes;
    asFirst[8] = 1;
    // Setting the version byte back to 1 and resealing gives exactly version 1's encoding, so
    // nothing else differs.
    EXPECT_EQ(Resealed(asFirst), first.Encode());

    TRecoveryHeader read;
    ASSERT_EQ(TRecoveryHeader::Parse(bytes, read), TRecoveryHeaderFault::None);
    EXPECT_EQ(read.FormatVersion, 2);
    EXPECT_TRUE(read.SameSet(second));
    EXPECT_FALSE(read.SameSet(first)) << "parts of two versions are not of one set";
    // The table starts right after the 32-byte header and the 200000 bytes of code.
    EXPECT_EQ(read.TableStart(), 32 + 200000);
    // 4 rows of 64 KiB cells, 13 positions, the checksum byte and the table's CRC.
    EXPECT_EQ(read.FileSize(), 32 + 200000 + 4 * 13 * 4 + 1 + 4);
    EXPECT_EQ(first.FileSize(), 32 + 200000);
    EXPECT_EQ(TRecoveryHeader::ForSplit(2, 1, 10, 20).FormatVersion, 2) << "a split writes 2";
}

TEST(TRecoveryHeader, LengthsOfPartsAndCode) {
    const TRecoveryHeader set = Header(3, 2, 0, 1000, 7);
    // Only the last of the 3 data parts has LastLength, 7 bytes; the others have the full split
    // size.
    EXPECT_EQ(set.DataLength(0), 1000);
    EXPECT_EQ(set.DataLength(2), 7);
    // With more than one data part, the code is as long as the split size.
    EXPECT_EQ(set.CodeLength(), 1000);
    EXPECT_EQ(Header(1, 2, 0, 1000, 7).CodeLength(), 7) << "one part: as long as its data";
}

}  // namespace
}  // namespace quarzel
