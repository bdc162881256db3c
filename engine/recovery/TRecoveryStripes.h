#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/recovery/TCellTable.h"
#include "engine/recovery/TRecoveryCode.h"
#include "platform/SplitLanguage.h"
#include "platform/TFileStream.h"
#include "platform/TSha256.h"

namespace quarzel {

// One column of the code in a file: Length bytes from Start. Past Length the column holds
// zeros, for the code only.
struct TStripeColumn {
    TFileStream* Stream = nullptr;
    std::int64_t Start = 0;
    std::int64_t Length = 0;
    // Fed with what is written to a target, where given.
    TSha256* Hash = nullptr;
};

// Runs a recovery code over columns of CodeLength bytes in stripes: all source columns are
// read at the same offset, the lost ones rebuilt and appended to their streams. Memory
// holds one stripe.
class TRecoveryStripes {
  public:
    // Bytes of one column in a stripe for a code of Columns columns: the stripe stays
    // within 16 MiB, every read within 64 KiB to 1 MiB.
    static std::size_t Width(int Columns);

    // Language: that of a short read's message. Widest: where given, a column in a stripe is
    // no wider.
    TRecoveryStripes(const TRecoveryCode& Code, std::int64_t CodeLength, TSplitLanguage Language,
                     std::size_t Widest = 0);

    // Sources: one for each of Code.Sources(); Targets: one for each of Code.Lost(), each
    // written up to its Length at its stream's position, or dropped without a stream. OnStripe gets
    // the percent done where it rises and answers true to stop; then Run returns false.
    bool Run(const std::vector<TStripeColumn>& Sources, const std::vector<TStripeColumn>& Targets,
             const std::function<bool(int)>& OnStripe);
    // Has Run sum the cells of every column, sources and targets, into Table.
    void SumCells(TCellTable* Table) { FCells = Table; }
    // The XOR of all data columns walked: the part set's checksum.
    std::uint8_t DataXor() const { return FDataXor; }

  private:
    void ReadStripe(const std::vector<TStripeColumn>& Sources, std::int64_t Offset,
                    std::size_t Count);
    void WriteStripe(const std::vector<TStripeColumn>& Targets, std::int64_t Offset,
                     std::size_t Count);
    void AddDataXor(const std::vector<int>& Positions, const std::vector<unsigned char*>& Columns,
                    std::size_t Count);
    void AddCells(const std::vector<TStripeColumn>& Columns, const std::vector<int>& Positions,
                  const std::vector<unsigned char*>& Buffers, std::int64_t Offset,
                  std::size_t Count);

    const TRecoveryCode& FCode;
    TSplitLanguage FLanguage;
    std::int64_t FCodeLength;
    std::size_t FWidth;
    std::vector<unsigned char> FBuffer;
    std::vector<unsigned char*> FSourceColumns;
    std::vector<unsigned char*> FLostColumns;
    std::uint8_t FDataXor = 0;
    TCellTable* FCells = nullptr;
};

}  // namespace quarzel
