#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/recovery/TCellTable.h"
#include "engine/recovery/TRecoveryHeader.h"
#include "platform/SplitLanguage.h"
#include "platform/TFileStream.h"
#include "platform/TSha256.h"

namespace quarzel {

// Bytes First to Last of a file, both included.
struct TByteRange {
    std::int64_t First = 0;
    std::int64_t Last = 0;
};

// The cells of a set that differ from its table, and their rebuilding row by row: a row
// with at most M bad cells is rebuilt from k good cells of the same row, whatever the other
// rows hold. Memory holds one row.
class TCellRepair {
  public:
    // Where the code's column of a position stands in its file, or in Stream where given,
    // which Run reads without opening or closing it.
    struct TColumn {
        std::string Path;
        std::int64_t Start = 0;
        std::int64_t Length = 0;
        TFileStream* Stream = nullptr;
    };
    // A column written out: to Stream, where given, and into Hash, where given.
    struct TTarget {
        int Position = 0;
        TFileStream* Stream = nullptr;
        TSha256* Hash = nullptr;
    };

    // Columns: one for each position of Set.
    TCellRepair(const TRecoveryHeader& Set, TCellTable Table, std::vector<TColumn> Columns,
                TSplitLanguage Language);

    const TCellTable& Table() const { return FTable; }
    // Reads the column of Position from its file: a cell that differs from the table, or
    // that the file lacks or cannot give, is bad. False where none is.
    bool Scan(int Position);
    // Every cell of Position is bad: its file is missing or another one.
    void MarkAll(int Position);
    bool Damaged(int Position) const;
    // No row has more bad cells than there are recovery parts.
    bool CanRebuild() const;
    // The bytes of the file of Position in its bad cells, adjacent ones joined; only those in
    // rows that cannot be rebuilt where Overfull.
    std::vector<TByteRange> BadRanges(int Position, bool Overfull) const;

    // Writes the column of each target, its bad cells rebuilt and the others as its file
    // holds them. OnProgress gets the percent done where it rises and answers true to stop;
    // then Run returns false.
    bool Run(const std::vector<TTarget>& Targets, const std::function<bool(int)>& OnProgress);

  private:
    bool Bad(int Position, std::int64_t Row) const;
    void MarkBad(int Position, std::int64_t Row);
    // Cells of Position that hold data, the last one maybe short.
    std::int64_t RowsOf(int Position) const;
    std::size_t RowWidth(std::int64_t Row) const;
    // Bytes of the column of Position in Row.
    std::size_t Inside(int Position, std::int64_t Row) const;

    TRecoveryHeader FSet;
    TCellTable FTable;
    std::vector<TColumn> FColumns;
    TSplitLanguage FLanguage;
    std::int64_t FRows;
    // By position, of each row; empty for a position without a bad cell.
    std::vector<std::vector<bool>> FBad;
    std::vector<int> FBadInRow;
};

}  // namespace quarzel
