/*
 * Runs a recovery code over columns of equal length one stripe at a time, so memory holds only one
 * slice of every column. The constructor carves one buffer into a slice per source column followed
 * by one per lost column. For each stripe, Run reads every source slice at the same offset and
 * zero-pads it, then lets the code rebuild the lost slices. It writes and hashes those slices,
 * folds the data columns into a one-byte XOR and, where SumCells gave a table, adds every slice to
 * it. Progress is reported in whole percents.
 */
#include "engine/recovery/TRecoveryStripes.h"

#include <algorithm>
#include <cstring>

#include "engine/format/XorSum.h"
#include "engine/text/LocalizedErrors.h"

namespace quarzel {

namespace {

// Budget for a whole stripe; Width divides it among the columns.
constexpr std::size_t StripeBudget = std::size_t{16} << 20;
constexpr std::size_t SmallestWidth = std::size_t{64} << 10;
constexpr std::size_t LargestWidth = std::size_t{1} << 20;
// A column's width is rounded down to a multiple of this before clamping.
constexpr std::size_t WidthStep = 4096;

// How many of Count bytes from Offset lie within a column of Length bytes.
std::size_t Inside(std::int64_t Length, std::int64_t Offset, std::size_t Count) {
    // Example: Length 100, Offset 64 and Count 64 give 36; Offset 128 gives -28, which clamps to
    // 0, so a column already past its end adds nothing.
    return static_cast<std::size_t>(
        std::clamp<std::int64_t>(Length - Offset, 0, static_cast<std::int64_t>(Count)));
}

}  // namespace

std::size_t TRecoveryStripes::Width(int Columns) {
    // Columns of zero or less count as one. Example: 13 columns share 16 MiB as 1290555 bytes,
    // which rounds to 1290240 and clamps to 1 MiB; 300 columns give 53248, which is raised to 64
    // KiB.
    const std::size_t share = StripeBudget / static_cast<std::size_t>(std::max(Columns, 1));
    return std::clamp(share / WidthStep * WidthStep, SmallestWidth, LargestWidth);
}

TRecoveryStripes::TRecoveryStripes(const TRecoveryCode& Code, std::int64_t CodeLength,
                                   TSplitLanguage Language, std::size_t Widest)
    : FCode(Code), FLanguage(Language), FCodeLength(CodeLength) {
    const auto columns = Code.Sources().size() + Code.Lost().size();
    std::size_t width = Width(static_cast<int>(columns));
    if (Widest > 0) {
        width = std::min(width, Widest);
    }
    // The width never exceeds CodeLength, so a short code allocates no more than it needs; a
    // CodeLength of zero gives an empty buffer, and Run does no stripe.
    FWidth = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(width), CodeLength));
    FBuffer.resize(columns * FWidth);
    // Source slices come first in the buffer, in the order of Code.Sources(), then lost slices in
    // the order of Code.Lost(); the pointers stay valid because FBuffer is not resized afterwards.
    for (std::size_t i = 0; i < columns; ++i) {
        auto& list = i < Code.Sources().size() ? FSourceColumns : FLostColumns;
        list.push_back(FBuffer.data() + i * FWidth);
    }
}

bool TRecoveryStripes::Run(const std::vector<TStripeColumn>& Sources,
                           const std::vector<TStripeColumn>& Targets,
                           const std::function<bool(int)>& OnStripe) {
    FDataXor = 0;
    int percent = 0;
    for (std::int64_t offset = 0; offset < FCodeLength;) {
        // Every stripe is FWidth bytes, except perhaps the last.
        const std::size_t count = Inside(FCodeLength, offset, FWidth);
        ReadStripe(Sources, offset, count);
        FCode.Rebuild(count, FSourceColumns, FLostColumns);
        WriteStripe(Targets, offset, count);
        // Rebuilt data columns are folded in too, so DataXor covers every data column, whether
        // read or rebuilt.
        AddDataXor(FCode.Lost(), FLostColumns, count);
        if (FCells != nullptr) {
            AddCells(Sources, FCode.Sources(), FSourceColumns, offset, count);
            AddCells(Targets, FCode.Lost(), FLostColumns, offset, count);
        }
        offset += static_cast<std::int64_t>(count);
        // Example: CodeLength 1000 and width 300 report 30, 60, 90 and 100; a stripe that does not
        // raise the whole percent calls nothing. A stop leaves what was already written in the
        // target streams.
        const auto reached = static_cast<int>(offset * 100 / FCodeLength);
        if (reached > percent) {
            percent = reached;
            if (OnStripe(percent)) {
                return false;
            }
        }
    }
    return true;
}

void TRecoveryStripes::ReadStripe(const std::vector<TStripeColumn>& Sources, std::int64_t Offset,
                                  std::size_t Count) {
    for (std::size_t i = 0; i < Sources.size(); ++i) {
        const TStripeColumn& source = Sources[i];
        const std::size_t inside = Inside(source.Length, Offset, Count);
        unsigned char* column = FSourceColumns[i];
        if (source.Stream->ReadAt(source.Start + Offset, column, inside) != inside) {
            RaiseShortRead(source.Stream->FileName(), FLanguage);
        }
        // While the column is still in the processor's cache.
        if (FCode.Sources()[i] < FCode.DataParts()) {
            // Only the bytes read are folded in; the zero padding would not change the XOR anyway.
            FDataXor ^= XorBytes(column, inside);
        }
        // Zeros the slice past the column's Length, which also overwrites what a previous stripe
        // left there; inside never exceeds Count.
        std::memset(column + inside, 0, Count - inside);
    }
}

void TRecoveryStripes::WriteStripe(const std::vector<TStripeColumn>& Targets, std::int64_t Offset,
                                   std::size_t Count) {
    for (std::size_t i = 0; i < Targets.size(); ++i) {
        const TStripeColumn& target = Targets[i];
        const std::size_t inside = Inside(target.Length, Offset, Count);
        if (target.Stream != nullptr) {
            // Writes go to the stream's current position, so each stripe lands after the previous
            // one and after whatever was written before Run.
            target.Stream->Write(FLostColumns[i], inside);
        }
        // A target without a stream can still be hashed.
        if (target.Hash != nullptr) {
            target.Hash->Update(FLostColumns[i], inside);
        }
    }
}

void TRecoveryStripes::AddDataXor(const std::vector<int>& Positions,
                                  const std::vector<unsigned char*>& Columns, std::size_t Count) {
    for (std::size_t i = 0; i < Positions.size(); ++i) {
        if (Positions[i] < FCode.DataParts()) {
            // The whole Count is folded in; the padding is zero and leaves the XOR unchanged.
            FDataXor ^= XorBytes(Columns[i], Count);
        }
    }
}

void TRecoveryStripes::AddCells(const std::vector<TStripeColumn>& Columns,
                                const std::vector<int>& Positions,
                                const std::vector<unsigned char*>& Buffers, std::int64_t Offset,
                                std::size_t Count) {
    for (std::size_t i = 0; i < Columns.size(); ++i) {
        // Each slice is added under its code position and offset, trimmed to its column's Length.
        FCells->Add(Positions[i], Offset, Buffers[i], Inside(Columns[i].Length, Offset, Count));
    }
}

}  // namespace quarzel
