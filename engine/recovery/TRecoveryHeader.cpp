/*
 * Writes and checks the fixed 32-byte header of a recovery part, and derives from its fields the
 * lengths of the parts, the code and the cell table. Parse rejects, in this order, a wrong magic,
 * an unknown version, a bad checksum and fields that do not hold together. It fills Header only
 * when all of these pass. Encode and Parse share the offsets below and the little-endian Put and
 * Get.
 */
#include "engine/recovery/TRecoveryHeader.h"

#include <isa-l/crc.h>

#include <algorithm>

#include "engine/format/TPartSetFormat.h"
#include "engine/recovery/TCellTable.h"

namespace quarzel {

namespace {

constexpr std::array<unsigned char, 8> Magic = {'Q', 'U', 'A', 'R', 'Z', 'R', 'E', 'C'};
constexpr std::size_t VersionAt = 8;
constexpr std::size_t DataPartsAt = 9;
constexpr std::size_t RecoveryPartsAt = 10;
constexpr std::size_t IndexAt = 11;
constexpr std::size_t SplitSizeAt = 12;
constexpr std::size_t LastLengthAt = 20;
constexpr std::size_t ChecksumAt = 28;

void Put(TRecoveryHeader::TBytes& Bytes, std::size_t At, std::uint64_t Value, int Count) {
    for (int i = 0; i < Count; ++i) {
        // Low byte first. Get reads the same order back, so Put then Get of 8 bytes returns the
        // value.
        Bytes[At + static_cast<std::size_t>(i)] = static_cast<unsigned char>(Value >> (8 * i));
    }
}

std::uint64_t Get(const TRecoveryHeader::TBytes& Bytes, std::size_t At, int Count) {
    std::uint64_t value = 0;
    for (int i = Count - 1; i >= 0; --i) {
        value = value << 8 | Bytes[At + static_cast<std::size_t>(i)];
    }
    return value;
}

std::uint32_t Checksum(const TRecoveryHeader::TBytes& Bytes) {
    // Covers bytes 0 to 27 only, so Encode can compute it before writing it at ChecksumAt.
    return crc32_gzip_refl(0, const_cast<unsigned char*>(Bytes.data()), ChecksumAt);
}

}  // namespace

TRecoveryHeader TRecoveryHeader::ForSplit(int DataParts, int RecoveryParts, std::int64_t SplitSize,
                                          std::int64_t SourceLength) {
    TRecoveryHeader set;
    set.DataParts = DataParts;
    set.RecoveryParts = RecoveryParts;
    set.SplitSize = SplitSize;
    // The last part takes what the others leave: 250 source bytes in parts of 100 give LastLength
    // 250 − 2 × 100 = 50. Index is left at 0.
    set.LastLength = SourceLength - (DataParts - 1) * SplitSize;
    return set;
}

TRecoveryHeader::TBytes TRecoveryHeader::Encode() const {
    TBytes bytes{};
    std::ranges::copy(Magic, bytes.begin());
    bytes[VersionAt] = static_cast<unsigned char>(FormatVersion);
    // Each count is stored in one byte, so the header holds it only up to 255.
    bytes[DataPartsAt] = static_cast<unsigned char>(DataParts);
    bytes[RecoveryPartsAt] = static_cast<unsigned char>(RecoveryParts);
    bytes[IndexAt] = static_cast<unsigned char>(Index);
    Put(bytes, SplitSizeAt, static_cast<std::uint64_t>(SplitSize), 8);
    Put(bytes, LastLengthAt, static_cast<std::uint64_t>(LastLength), 8);
    Put(bytes, ChecksumAt, Checksum(bytes), 4);
    return bytes;
}

TRecoveryHeaderFault TRecoveryHeader::Parse(const TBytes& Bytes, TRecoveryHeader& Header) {
    if (!std::equal(Magic.begin(), Magic.end(), Bytes.begin())) {
        return TRecoveryHeaderFault::NotRecoveryPart;
    }
    // The version is checked before the checksum, so a later version is reported as unknown rather
    // than as damaged.
    if (Bytes[VersionAt] < FirstVersion || Bytes[VersionAt] > Version) {
        return TRecoveryHeaderFault::UnknownVersion;
    }
    if (Get(Bytes, ChecksumAt, 4) != Checksum(Bytes)) {
        return TRecoveryHeaderFault::Checksum;
    }
    const std::uint64_t splitSize = Get(Bytes, SplitSizeAt, 8);
    const std::uint64_t lastLength = Get(Bytes, LastLengthAt, 8);
    const auto limit = static_cast<std::uint64_t>(TPartSetFormat::MaxSplitSize);
    TRecoveryHeader read;
    read.FormatVersion = Bytes[VersionAt];
    read.DataParts = Bytes[DataPartsAt];
    read.RecoveryParts = Bytes[RecoveryPartsAt];
    read.Index = Bytes[IndexAt];
    // Beyond the largest split size a value would not fit the signed fields.
    read.SplitSize = static_cast<std::int64_t>(std::min(splitSize, limit + 1));
    read.LastLength = static_cast<std::int64_t>(std::min(lastLength, limit + 1));
    if (!read.Consistent()) {
        return TRecoveryHeaderFault::Inconsistent;
    }
    Header = read;
    return TRecoveryHeaderFault::None;
}

bool TRecoveryHeader::Consistent() const {
    // Every part of a set of two or more holds at least one data byte.
    const std::int64_t shortestLast = DataParts == 1 ? 0 : 1;
    return FormatVersion >= FirstVersion && FormatVersion <= Version && DataParts >= 1 &&
           RecoveryParts >= 1 && RecoveryParts <= TPartSetFormat::MaxRecoveryParts &&
           DataParts + RecoveryParts <= TPartSetFormat::MaxPositions && Index >= 0 &&
           Index < RecoveryParts && SplitSize >= 1 && SplitSize <= TPartSetFormat::MaxSplitSize &&
           LastLength >= shortestLast && LastLength <= SplitSize;
}

std::int64_t TRecoveryHeader::DataLength(int No) const {
    return No == DataParts - 1 ? LastLength : SplitSize;
}

std::int64_t TRecoveryHeader::CodeLength() const {
    // With one data part the code is as long as that part. Otherwise the first parts are full and
    // set the length.
    return DataParts == 1 ? LastLength : SplitSize;
}

std::int64_t TRecoveryHeader::TableSize() const {
    // With CodeLength 150000 and 3 + 2 positions, there are 3 rows, giving 3 × 5 × 4 + 5 = 65
    // bytes.
    return HasCells() ? TCellTable::EncodedSize(TCellTable::RowsOf(CodeLength()),
                                                DataParts + RecoveryParts)
                      : 0;
}

bool TRecoveryHeader::SameSet(const TRecoveryHeader& Other) const {
    // Index is left out, so parts of one set compare equal.
    return FormatVersion == Other.FormatVersion && DataParts == Other.DataParts &&
           RecoveryParts == Other.RecoveryParts && SplitSize == Other.SplitSize &&
           LastLength == Other.LastLength;
}

}  // namespace quarzel
