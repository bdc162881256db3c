// The recovery-part header and the code behind it. The first 32 bytes are read as a header,
// once as they are and once resealed with the right CRC, so that the fuzzer reaches the
// fields behind the checksum. A header reads back only where a plain reference of its rules
// holds; then it writes the same bytes, its sizes agree, and every single changed byte is
// refused. The bytes after it shape a small code: arbitrary columns at any k positions with
// up to M of them lost rebuild into a word of the code, and more than M lost are refused.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <vector>

#include "FuzzCheck.h"
#include "engine/FileSplitter.h"
#include "engine/recovery/TRecoveryCode.h"
#include "engine/recovery/TRecoveryHeader.h"

using quarzel::TRecoveryCode;
using quarzel::TRecoveryHeader;
using quarzel::TRecoveryHeaderFault;
using quarzel::fuzz::Crc32Gzip;
using quarzel::fuzz::ReferenceCrc;
using quarzel::fuzz::Require;
using TBytes = TRecoveryHeader::TBytes;

namespace {

std::uint64_t LittleEndian(const TBytes& Bytes, std::size_t At, int Count) {
    std::uint64_t value = 0;
    for (int i = 0; i < Count; ++i) {
        value |= std::uint64_t{Bytes[At + static_cast<std::size_t>(i)]} << (8 * i);
    }
    return value;
}

TBytes Resealed(TBytes Bytes) {
    const std::uint32_t crc = ReferenceCrc(Crc32Gzip, Bytes.data(), 28);
    for (int i = 0; i < 4; ++i) {
        Bytes[28 + static_cast<std::size_t>(i)] = static_cast<unsigned char>(crc >> (8 * i));
    }
    return Bytes;
}

// The rules of the format, field by field from the bytes.
TRecoveryHeaderFault ReferenceFault(const TBytes& Bytes) {
    if (std::memcmp(Bytes.data(), "QUARZREC", 8) != 0) {
        return TRecoveryHeaderFault::NotRecoveryPart;
    }
    if (Bytes[8] != 1 && Bytes[8] != 2) {
        return TRecoveryHeaderFault::UnknownVersion;
    }
    if (LittleEndian(Bytes, 28, 4) != ReferenceCrc(Crc32Gzip, Bytes.data(), 28)) {
        return TRecoveryHeaderFault::Checksum;
    }
    const int k = Bytes[9];
    const int m = Bytes[10];
    const std::uint64_t splitSize = LittleEndian(Bytes, 12, 8);
    const std::uint64_t last = LittleEndian(Bytes, 20, 8);
    const bool holds =
        k >= 1 && m >= 1 && m <= 99 && k + m <= 256 && Bytes[11] < m && splitSize >= 1 &&
        splitSize <= static_cast<std::uint64_t>(quarzel::TFileSplitter::MaxSplitSize) &&
        last <= splitSize && (k == 1 || last >= 1);
    return holds ? TRecoveryHeaderFault::None : TRecoveryHeaderFault::Inconsistent;
}

void CheckSizes(const TRecoveryHeader& Header) {
    std::int64_t longest = 0;
    for (int no = 0; no < Header.DataParts; ++no) {
        Require(Header.DataLength(no) >= 0, "no data part has a negative length");
        longest = std::max(longest, Header.DataLength(no));
    }
    Require(Header.CodeLength() == longest, "the code is as long as the longest data");
    // Version 2: a CRC-32C for each cell of 64 KiB of each position, the checksum byte and
    // the table's own CRC-32C.
    const std::int64_t rows = (longest + 65535) / 65536;
    const std::int64_t table =
        Header.FormatVersion == 1 ? 0 : rows * (Header.DataParts + Header.RecoveryParts) * 4 + 5;
    Require(Header.FileSize() == static_cast<std::int64_t>(TRecoveryHeader::Size) + longest + table,
            "a recovery part is its header, its code and its table");
    TRecoveryHeader again =
        TRecoveryHeader::ForSplit(Header.DataParts, Header.RecoveryParts, Header.SplitSize,
                                  (Header.DataParts - 1) * Header.SplitSize + Header.LastLength);
    again.FormatVersion = Header.FormatVersion;
    Require(again.SameSet(Header), "the shape of the split gives the same set");
}

// A header that reads back, from Bytes.
void CheckReadBack(const TBytes& Bytes, const TRecoveryHeader& Header, unsigned char Delta) {
    Require(Header.Consistent(), "what reads back holds together");
    Require(Header.FormatVersion == Bytes[8] && Header.DataParts == Bytes[9] &&
                Header.RecoveryParts == Bytes[10] && Header.Index == Bytes[11] &&
                Header.SplitSize == static_cast<std::int64_t>(LittleEndian(Bytes, 12, 8)) &&
                Header.LastLength == static_cast<std::int64_t>(LittleEndian(Bytes, 20, 8)),
            "the fields are those of the bytes");
    Require(Header.Encode() == Bytes, "a header writes the bytes it was read from");
    TRecoveryHeader other;
    Require(TRecoveryHeader::Parse(Header.Encode(), other) == TRecoveryHeaderFault::None &&
                other.Encode() == Bytes && other.Index == Header.Index && other.SameSet(Header),
            "what a header writes reads back the same");
    CheckSizes(Header);
    for (std::size_t at = 0; at < Bytes.size(); ++at) {
        TBytes changed = Bytes;
        changed[at] ^= Delta;
        Require(TRecoveryHeader::Parse(changed, other) != TRecoveryHeaderFault::None,
                "a single changed byte is refused");
    }
}

void CheckHeader(const TBytes& Bytes, unsigned char Delta) {
    TRecoveryHeader header;
    header.DataParts = -1;
    const TRecoveryHeaderFault fault = TRecoveryHeader::Parse(Bytes, header);
    Require(fault == ReferenceFault(Bytes), "the fault is the one of the format's rules");
    if (fault != TRecoveryHeaderFault::None) {
        Require(header.DataParts == -1, "a refused header fills nothing");
        return;
    }
    CheckReadBack(Bytes, header, Delta);
}

struct TReader {
    std::span<const std::uint8_t> Data;
    std::size_t At = 0;
    unsigned char Next() { return Data.empty() ? 0 : Data[At++ % Data.size()]; }
};

// Encodes the data columns of Word (its first k) into its recovery columns.
void Encode(int K, int M, std::size_t Length, std::vector<std::vector<unsigned char>>& Word) {
    std::vector<int> recovery;
    for (int position = K; position < K + M; ++position) {
        recovery.push_back(position);
    }
    const TRecoveryCode code(K, M, recovery);
    std::vector<unsigned char*> sources;
    std::vector<unsigned char*> lost;
    for (const int position : code.Sources()) {
        sources.push_back(Word[static_cast<std::size_t>(position)].data());
    }
    for (const int position : recovery) {
        lost.push_back(Word[static_cast<std::size_t>(position)].data());
    }
    code.Rebuild(Length, sources, lost);
}

void CheckCode(TReader Input) {
    const int k = 1 + Input.Next() % 64;
    const int m = 1 + Input.Next() % std::min(99, 256 - k);
    const std::size_t length = Input.Next() % 48;
    // Distinct lost positions, one more than the code takes now and then.
    const int count = Input.Next() % (m + 2);
    std::vector<int> lost;
    while (static_cast<int>(lost.size()) < count) {
        int position = (Input.Next() | Input.Next() << 8) % (k + m);
        while (std::ranges::find(lost, position) != lost.end()) {
            position = (position + 1) % (k + m);
        }
        lost.push_back(position);
    }
    if (count > m) {
        bool refused = false;
        try {
            const TRecoveryCode code(k, m, lost);
        } catch (const std::invalid_argument&) {
            refused = true;
        }
        Require(refused, "more lost columns than recovery parts are refused");
        return;
    }
    const TRecoveryCode code(k, m, lost);
    Require(static_cast<int>(code.Sources().size()) == k, "k columns are read");
    std::vector<std::vector<unsigned char>> word(static_cast<std::size_t>(k + m),
                                                 std::vector<unsigned char>(length));
    std::vector<unsigned char*> sources;
    std::vector<unsigned char*> targets;
    for (const int position : code.Sources()) {
        Require(std::ranges::find(lost, position) == lost.end(), "no lost column is read");
        auto& column = word[static_cast<std::size_t>(position)];
        std::ranges::generate(column, [&] { return Input.Next(); });
        sources.push_back(column.data());
    }
    for (const int position : lost) {
        targets.push_back(word[static_cast<std::size_t>(position)].data());
    }
    code.Rebuild(length, sources, targets);
    // Any k columns belong to exactly one word of the code: its data columns give the
    // columns read and rebuilt again. The others were neither, and stay out of the check.
    std::vector<std::vector<unsigned char>> again = word;
    Encode(k, m, length, again);
    for (const auto& positions : {code.Sources(), lost}) {
        for (const int position : positions) {
            Require(again[static_cast<std::size_t>(position)] ==
                        word[static_cast<std::size_t>(position)],
                    "the rebuilt columns complete a word of the code");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    if (Size < TRecoveryHeader::Size) {
        return 0;
    }
    TBytes bytes;
    std::copy_n(Data, bytes.size(), bytes.begin());
    const std::span<const std::uint8_t> rest(Data + bytes.size(), Size - bytes.size());
    const unsigned char delta = rest.empty() || rest[0] == 0 ? 0x01 : rest[0];
    CheckHeader(bytes, delta);
    CheckHeader(Resealed(bytes), delta);
    CheckCode({rest});
    return 0;
}
