/*
 * Lays a grid of 65536-byte cells over a set: one row per cell of the code length, one column per
 * file, data parts first. The constructor compares each file as written with the file now on disk
 * and fills the changed, foreign, bad-cell and table flags once. The queries only read those
 * flags, counting bad cells across a row against the number of recovery parts.
 */
#include "TCellModel.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

namespace quarzel::test {

namespace {

// The size of a cell is part of the format: written out here, not taken from the engine.
constexpr std::int64_t CellSize = 65536;

// A Now shorter than To counts as different, so truncation marks the cells it cuts into as bad;
// Then must reach To.
bool Same(const TBytes& Now, const TBytes& Then, std::int64_t From, std::int64_t To) {
    return std::ssize(Now) >= To &&
           std::equal(Then.begin() + From, Then.begin() + To, Now.begin() + From);
}

}  // namespace

TCellModel::TCellModel(const TRecoveryHeader& Shape, const TSetCopy& Copy)
    : FShape(Shape), FRows((Shape.CodeLength() + CellSize - 1) / CellSize) {
    const int positions = Shape.DataParts + Shape.RecoveryParts;
    // A recovery part holds a 32-byte header, the code bytes, 4 bytes per row and file, then 5
    // closing bytes. With CodeLength 100000 and 3 files: 2 rows, table at 100032, size 100032 + 24
    // + 5 = 100061.
    const std::int64_t tableStart = 32 + Shape.CodeLength();
    const std::int64_t fileSize = tableStart + FRows * positions * 4 + 5;
    for (int position = 0; position < positions; ++position) {
        const std::string& path = Copy.Paths()[static_cast<std::size_t>(position)];
        const TBytes& then = Copy.Bytes()[static_cast<std::size_t>(position)];
        FPaths.push_back(path);
        FBad.emplace_back(static_cast<std::size_t>(FRows), false);
        struct stat info {};
        // lstat does not follow links, so a link in place of a part counts as changed and, read as
        // empty, as foreign.
        const bool regular = ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
        const TBytes now = regular ? ReadFile(path) : TBytes();
        FChanged.push_back(!regular || now != then);
        FForeign.push_back(false);
        if (!FChanged.back()) {
            continue;
        }
        // A header that holds together but speaks for another set or index loses the file.
        bool foreign = now.empty();
        if (position >= Shape.DataParts && now.size() >= TRecoveryHeader::Size) {
            TRecoveryHeader::TBytes header{};
            std::copy_n(now.begin(), header.size(), header.begin());
            TRecoveryHeader read;
            foreign = TRecoveryHeader::Parse(header, read) == TRecoveryHeaderFault::None &&
                      (!read.SameSet(Shape) || read.Index != position - Shape.DataParts);
            // A changed recovery part still brings the table when its header and everything from
            // the table to the end match, so damage confined to its code cells leaves the table
            // whole.
            FTableWhole = FTableWhole || (Same(now, then, 0, 32) && std::ssize(now) >= fileSize &&
                                          Same(now, then, tableStart, fileSize));
        }
        FForeign.back() = foreign;
        // Rows past a data part's own length stay good, and a file's last row may be shorter than
        // a cell.
        for (std::int64_t row = 0; row * CellSize < Length(position); ++row) {
            const std::int64_t from = Start(position) + row * CellSize;
            const std::int64_t to =
                Start(position) + std::min((row + 1) * CellSize, Length(position));
            FBad.back()[static_cast<std::size_t>(row)] = foreign || !Same(now, then, from, to);
        }
    }
    // An untouched recovery part also keeps its table as written.
    for (int index = 0; index < Shape.RecoveryParts; ++index) {
        FTableWhole = FTableWhole || !FChanged[static_cast<std::size_t>(Shape.DataParts + index)];
    }
}

std::int64_t TCellModel::Start(int Position) const {
    // Data part 0 skips its leading count byte and recovery parts skip their 32-byte header, so
    // cell offsets are file offsets.
    return Position == 0 ? 1 : Position < FShape.DataParts ? 0 : 32;
}

std::int64_t TCellModel::Length(int Position) const {
    return Position < FShape.DataParts ? FShape.DataLength(Position) : FShape.CodeLength();
}

int TCellModel::BadInRow(std::int64_t Row) const {
    return static_cast<int>(std::ranges::count_if(
        FBad, [Row](const auto& Bad) { return Bad[static_cast<std::size_t>(Row)]; }));
}

bool TCellModel::Overfull() const {
    for (std::int64_t row = 0; row < FRows; ++row) {
        if (BadInRow(row) > FShape.RecoveryParts) {
            return true;
        }
    }
    return false;
}

std::vector<TCellModel::TRange> TCellModel::BadRanges(bool Overfull) const {
    std::vector<TRange> ranges;
    for (std::size_t position = 0; position < FBad.size(); ++position) {
        bool joined = false;
        for (std::int64_t row = 0; row < FRows; ++row) {
            // A good cell ends the current run, and so does a row the recovery parts can still
            // cover when Overfull is set. Example: a data part of 100000 bytes with rows 0 and 1
            // bad gives one range, 0 to 99999.
            if (!FBad[position][static_cast<std::size_t>(row)] ||
                (Overfull && BadInRow(row) <= FShape.RecoveryParts)) {
                joined = false;
                continue;
            }
            const int at = static_cast<int>(position);
            const std::int64_t first = Start(at) + row * CellSize;
            const std::int64_t last = Start(at) + std::min((row + 1) * CellSize, Length(at)) - 1;
            if (joined) {
                ranges.back().Last = last;
            } else {
                ranges.push_back({FPaths[position], first, last});
            }
            joined = true;
        }
    }
    return ranges;
}

bool TCellModel::ChangedBesideCells(int Position) const {
    const auto& bad = FBad[static_cast<std::size_t>(Position)];
    // This is true for an appended tail, or for changed bytes outside every cell, such as in a
    // recovery part's header or table.
    return FChanged[static_cast<std::size_t>(Position)] &&
           std::ranges::none_of(bad, std::identity());
}

bool TCellModel::DataPartChanged() const {
    return std::any_of(FChanged.begin(), FChanged.begin() + FShape.DataParts, std::identity());
}

}  // namespace quarzel::test
