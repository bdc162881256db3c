/*
 * Finds which cells of a set's columns disagree with the cell table and rebuilds them row by row.
 * Scan or MarkAll records bad cells per position in FBad and counts them per row in FBadInRow.
 * CanRebuild and BadRanges read those counts. Run then streams each row of the targets, rebuilding
 * bad cells through a TRecoveryCode chosen by the row's bad positions. Run only rebuilds what has
 * been marked, and it expects CanRebuild to hold: a row with more than M bad cells makes the
 * TRecoveryCode constructor throw.
 */
#include "engine/recovery/TCellRepair.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>

#include "engine/recovery/TRecoveryCode.h"
#include "engine/text/LocalizedErrors.h"
#include "platform/StreamErrors.h"

namespace quarzel {

namespace {

constexpr std::int64_t CellSize = TCellTable::CellSize;

}  // namespace

// Each position starts with an empty bad vector that is sized only on its first bad cell, so a
// clean set costs one count per row.
TCellRepair::TCellRepair(const TRecoveryHeader& Set, TCellTable Table, std::vector<TColumn> Columns,
                         TSplitLanguage Language)
    : FSet(Set),
      FTable(std::move(Table)),
      FColumns(std::move(Columns)),
      FLanguage(Language),
      FRows(FTable.Rows()),
      FBad(FColumns.size()),
      FBadInRow(static_cast<std::size_t>(FRows), 0) {}

bool TCellRepair::Bad(int Position, std::int64_t Row) const {
    const std::vector<bool>& bad = FBad[static_cast<std::size_t>(Position)];
    return !bad.empty() && bad[static_cast<std::size_t>(Row)];
}

void TCellRepair::MarkBad(int Position, std::int64_t Row) {
    std::vector<bool>& bad = FBad[static_cast<std::size_t>(Position)];
    if (bad.empty()) {
        bad.resize(static_cast<std::size_t>(FRows), false);
    }
    // Marking a cell that is already bad leaves FBadInRow unchanged, so Scan after MarkAll, or two
    // Scans, never count a cell twice.
    if (!bad[static_cast<std::size_t>(Row)]) {
        bad[static_cast<std::size_t>(Row)] = true;
        ++FBadInRow[static_cast<std::size_t>(Row)];
    }
}

std::int64_t TCellRepair::RowsOf(int Position) const {
    return TCellTable::RowsOf(FColumns[static_cast<std::size_t>(Position)].Length);
}

std::size_t TCellRepair::RowWidth(std::int64_t Row) const {
    // The row's width is set by the longest column. With CodeLength 150000 and cells of 65536,
    // rows 0 and 1 are 65536 wide and row 2 is 150000 − 131072 = 18928 wide.
    return static_cast<std::size_t>(std::min(CellSize, FSet.CodeLength() - Row * CellSize));
}

bool TCellRepair::Scan(int Position) {
    const TColumn& column = FColumns[static_cast<std::size_t>(Position)];
    std::vector<unsigned char> cell(static_cast<std::size_t>(CellSize));
    std::unique_ptr<TFileStream> file;
    std::int64_t readable = 0;
    try {
        file = std::make_unique<TFileStream>(column.Path, fmOpenRead);
        // Where opening fails for any reason but EWOULDBLOCK, file stays null and every cell of
        // the column is marked bad below.
        readable = file->Size() - column.Start;
    } catch (const EStreamError& error) {
        // Another run's part is busy, not damaged.
        if (error.ErrorCode() == EWOULDBLOCK) {
            throw;
        }
    }
    bool any = false;
    // Only rows that hold this column's data are checked. Rows past a short column's end are never
    // marked bad, and Run's readCell fills them with zeros.
    for (std::int64_t row = 0; row < RowsOf(Position); ++row) {
        const std::int64_t at = row * CellSize;
        const auto count = static_cast<std::size_t>(std::min(CellSize, column.Length - at));
        // A file too short for the cell makes it bad without a read. With Start 32, a 40000-byte
        // file and a full first cell, readable is 39968 < 65536, so row 0 is bad.
        bool good = file && readable - at >= static_cast<std::int64_t>(count);
        if (good) {
            try {
                good = file->ReadAt(column.Start + at, cell.data(), count) == count &&
                       TCellTable::CellSum(cell.data(), count) == FTable.Sum(row, Position);
            } catch (const EStreamError& error) {
                // A bad sector spoils its cell, not the part.
                if (error.ErrorCode() == EWOULDBLOCK) {
                    throw;
                }
                good = false;
            }
        }
        if (!good) {
            MarkBad(Position, row);
            any = true;
        }
    }
    if (file) {
        file->Close();
    }
    return any;
}

void TCellRepair::MarkAll(int Position) {
    for (std::int64_t row = 0; row < RowsOf(Position); ++row) {
        MarkBad(Position, row);
    }
}

bool TCellRepair::Damaged(int Position) const {
    return !FBad[static_cast<std::size_t>(Position)].empty();
}

bool TCellRepair::CanRebuild() const {
    return std::ranges::all_of(FBadInRow,
                               [this](int Count) { return Count <= FSet.RecoveryParts; });
}

std::vector<TByteRange> TCellRepair::BadRanges(int Position, bool Overfull) const {
    const TColumn& column = FColumns[static_cast<std::size_t>(Position)];
    std::vector<TByteRange> ranges;
    for (std::int64_t row = 0; row < FRows; ++row) {
        // With Overfull, rows with at most M bad cells are skipped, which leaves only the cells
        // Run cannot rebuild.
        if (!Bad(Position, row) ||
            (Overfull && FBadInRow[static_cast<std::size_t>(row)] <= FSet.RecoveryParts)) {
            continue;
        }
        const std::int64_t first = column.Start + row * CellSize;
        // The range is cut at the column's end, and consecutive bad rows merge. With Start 32 and
        // Length 100000, bad rows 0 and 1 give the single range 32 to 100031.
        const std::int64_t last = column.Start + std::min((row + 1) * CellSize, column.Length) - 1;
        if (!ranges.empty() && ranges.back().Last + 1 == first) {
            ranges.back().Last = last;
        } else {
            ranges.push_back({first, last});
        }
    }
    return ranges;
}

std::size_t TCellRepair::Inside(int Position, std::int64_t Row) const {
    // A row past the column's end gives a negative rest, which is clamped to 0. With Length
    // 100000, row 1 holds 100000 − 65536 = 34464 bytes and row 2 holds none.
    const std::int64_t rest = FColumns[static_cast<std::size_t>(Position)].Length - Row * CellSize;
    return static_cast<std::size_t>(
        std::clamp<std::int64_t>(rest, 0, static_cast<std::int64_t>(RowWidth(Row))));
}

bool TCellRepair::Run(const std::vector<TTarget>& Targets,
                      const std::function<bool(int)>& OnProgress) {
    const auto positions = FColumns.size();
    std::vector<std::unique_ptr<TFileStream>> files(positions);
    // Zeros past the column's end, where a lost last part has no file to open.
    const auto readCell = [&](int Position, std::int64_t Row, unsigned char* Cell) {
        const TColumn& column = FColumns[static_cast<std::size_t>(Position)];
        const std::size_t inside = Inside(Position, Row);
        auto& file = files[static_cast<std::size_t>(Position)];
        // A file is opened on the first cell that has bytes in it and stays open for later rows.
        // An open that throws is not caught here, so it leaves Run.
        if (inside > 0 && !file && column.Stream == nullptr) {
            file = std::make_unique<TFileStream>(column.Path, fmOpenRead);
        }
        TFileStream* const from = column.Stream != nullptr ? column.Stream : file.get();
        if (inside > 0 && from->ReadAt(column.Start + Row * CellSize, Cell, inside) != inside) {
            RaiseShortRead(from->FileName(), FLanguage);
        }
        // Padding to the row's width lets the code treat a short column like a full one; only the
        // inside bytes are ever written to targets.
        std::memset(Cell + inside, 0, RowWidth(Row) - inside);
    };
    std::vector<std::vector<unsigned char>> cells(positions);
    // There is one buffer per position, sized on first use and reused on every row, so memory
    // stays at one row of the positions touched.
    const auto cellOf = [&](int Position) {
        auto& cell = cells[static_cast<std::size_t>(Position)];
        cell.resize(static_cast<std::size_t>(CellSize));
        return cell.data();
    };
    // A row's bad positions choose the code; few patterns recur.
    std::map<std::vector<int>, std::unique_ptr<TRecoveryCode>> codes;
    int percent = 0;
    for (std::int64_t row = 0; row < FRows; ++row) {
        const std::size_t width = RowWidth(row);
        // lost is built in ascending position order, so equal patterns give equal map keys.
        std::vector<int> lost;
        for (std::size_t p = 0; p < positions; ++p) {
            if (Bad(static_cast<int>(p), row)) {
                lost.push_back(static_cast<int>(p));
            }
        }
        std::vector<int> read;
        // A row where no target is bad skips the code. Otherwise every bad cell of the row is
        // rebuilt, not only the targets', since the code is made for the whole lost set.
        if (std::ranges::any_of(Targets,
                                [&](const TTarget& Target) { return Bad(Target.Position, row); })) {
            auto& code = codes[lost];
            if (!code) {
                code = std::make_unique<TRecoveryCode>(FSet.DataParts, FSet.RecoveryParts, lost);
            }
            std::vector<unsigned char*> sources;
            for (const int position : code->Sources()) {
                readCell(position, row, cellOf(position));
                sources.push_back(cellOf(position));
            }
            std::vector<unsigned char*> rebuilt;
            for (const int position : lost) {
                rebuilt.push_back(cellOf(position));
            }
            code->Rebuild(width, sources, rebuilt);
            // The sources' cells now hold their file bytes, so targets among them are not read
            // again below.
            read = code->Sources();
        }
        for (const TTarget& target : Targets) {
            unsigned char* cell = cellOf(target.Position);
            if (!Bad(target.Position, row) &&
                std::ranges::find(read, target.Position) == read.end()) {
                readCell(target.Position, row, cell);
            }
            const std::size_t inside = Inside(target.Position, row);
            if (target.Stream != nullptr) {
                target.Stream->Write(cell, inside);
            }
            if (target.Hash != nullptr) {
                target.Hash->Update(cell, inside);
            }
        }
        // With FRows 3, reached goes 33, 66, 100. OnProgress is called only when it rises, and
        // with no rows neither it nor the division runs.
        const auto reached = static_cast<int>((row + 1) * 100 / FRows);
        if (reached > percent) {
            percent = reached;
            if (OnProgress(percent)) {
                return false;
            }
        }
    }
    for (const auto& file : files) {
        if (file) {
            file->Close();
        }
    }
    return true;
}

}  // namespace quarzel
