#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TSetCopy.h"
#include "engine/recovery/TRecoveryHeader.h"

namespace quarzel::test {

// What a repair must find in a damaged set of recovery parts with a table of cells, told
// from the bytes as written and as they are now, without the engine's code: which cells are
// bad, and whether a recovery part still brings the table whole.
class TCellModel {
  public:
    // Bytes First to Last of the file at Path.
    struct TRange {
        std::string Path;
        std::int64_t First = 0;
        std::int64_t Last = 0;
    };

    // Shape: the set as split; Copy: its files as written, parts then recovery parts.
    TCellModel(const TRecoveryHeader& Shape, const TSetCopy& Copy);

    // Some recovery part has its header and its table as written.
    bool TableWhole() const { return FTableWhole; }
    // Some row has more bad cells than there are recovery parts.
    bool Overfull() const;
    // The bad cells of each file, in the files' order, adjacent ones joined; only those in
    // rows with too many where Overfull.
    std::vector<TRange> BadRanges(bool Overfull) const;
    // The file at Position is lost as a whole: no regular file, empty, or the recovery part of
    // another set or index.
    bool Foreign(int Position) const { return FForeign[static_cast<std::size_t>(Position)]; }
    // The file at Position has changed, but not in a cell.
    bool ChangedBesideCells(int Position) const;
    bool DataPartChanged() const;

  private:
    std::int64_t Start(int Position) const;
    std::int64_t Length(int Position) const;
    int BadInRow(std::int64_t Row) const;

    TRecoveryHeader FShape;
    std::vector<std::string> FPaths;
    std::vector<bool> FChanged;
    std::vector<bool> FForeign;
    std::vector<std::vector<bool>> FBad;
    std::int64_t FRows = 0;
    bool FTableWhole = false;
};

}  // namespace quarzel::test
