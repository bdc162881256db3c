/*
 * Tests TRecoveryCode, an erasure code over K data columns and M recovery columns numbered K to K
 * + M − 1. Encoding is a rebuild in which all M recovery positions count as lost. Any other set of
 * at most M lost positions is rebuilt from the positions that Sources names, into targets in the
 * order of Lost. Shapes beyond 256 positions, with no data columns, or with bad lost lists are
 * refused with std::invalid_argument.
 */
#include "engine/recovery/TRecoveryCode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "support/TestFiles.h"

namespace quarzel {
namespace {

using test::Pattern;
using test::TBytes;

// k data columns and the M recovery columns encoded from them.
std::vector<TBytes> Encoded(int K, int M, std::size_t Length) {
    std::vector<TBytes> columns;
    std::vector<unsigned char*> data;
    std::vector<unsigned char*> recovery;
    std::vector<int> lost;
    columns.reserve(static_cast<std::size_t>(K + M));
    for (int i = 0; i < K + M; ++i) {
        // Each data column gets its own pattern, seeded by its index; recovery columns start
        // zeroed and are filled by Rebuild.
        columns.push_back(i < K ? Pattern(Length, static_cast<unsigned>(i)) : TBytes(Length));
        (i < K ? data : recovery).push_back(columns.back().data());
        if (i >= K) {
            lost.push_back(i);
        }
    }
    // The data pointers follow positions 0 to K − 1, as Rebuild takes its sources when every
    // recovery position is lost.
    TRecoveryCode(K, M, lost).Rebuild(Length, data, recovery);
    return columns;
}

// Rebuilds the columns Lost from the others and compares them with the originals.
void ExpectRebuilt(int K, int M, std::vector<TBytes> Columns, const std::vector<int>& Lost) {
    const TRecoveryCode code(K, M, Lost);
    std::vector<unsigned char*> sources;
    // Rebuild takes its sources in the order Sources gives, and none of them may be a lost
    // position.
    for (const int position : code.Sources()) {
        EXPECT_EQ(std::ranges::count(Lost, position), 0);
        sources.push_back(Columns[static_cast<std::size_t>(position)].data());
    }
    const std::size_t length = Columns[0].size();
    std::vector<TBytes> rebuilt(Lost.size(), TBytes(length));
    std::vector<unsigned char*> targets;
    for (auto& column : rebuilt) {
        targets.push_back(column.data());
    }
    code.Rebuild(length, sources, targets);
    for (std::size_t i = 0; i < Lost.size(); ++i) {
        EXPECT_EQ(rebuilt[i], Columns[static_cast<std::size_t>(Lost[i])]) << "position " << Lost[i];
    }
}

TEST(TRecoveryCode, AnyThreeOfEightColumnsAreRebuiltFromTheOthers) {
    const std::vector<TBytes> columns = Encoded(5, 3, 100);
    // Of the 256 masks over 8 positions, those with at most 3 bits set give 1 + 8 + 28 + 56 = 93
    // cases, including losing nothing.
    for (unsigned mask = 0; mask < 256; ++mask) {
        std::vector<int> lost;
        for (int i = 0; i < 8; ++i) {
            if ((mask >> i & 1) != 0) {
                lost.push_back(i);
            }
        }
        if (lost.size() <= 3) {
            SCOPED_TRACE("lost mask " + std::to_string(mask));
            ExpectRebuilt(5, 3, columns, lost);
        }
    }
}

TEST(TRecoveryCode, TheLargestShapesAndShortColumns) {
    for (const std::size_t length : {1u, 15u, 31u, 33u, 64u, 1000u}) {
        SCOPED_TRACE(std::to_string(length) + " bytes a column");
        // 254 + 2 = 256 positions is the largest shape accepted; 200 + 57 = 257 is refused below.
        const std::vector<TBytes> wide = Encoded(254, 2, length);
        ExpectRebuilt(254, 2, wide, {0, 253});
        // Position 127 is a data column and 255 a recovery column, so one of each is lost.
        ExpectRebuilt(254, 2, wide, {127, 255});
        // With one data column and two recovery columns, losing positions 0 and 2 leaves only
        // position 1 to rebuild from.
        ExpectRebuilt(1, 2, Encoded(1, 2, length), {0, 2});
    }
    // 157 + 99 = 256 positions. The lost 60 to 158 are exactly 99: data columns 60 to 156 and
    // recovery columns 157 and 158.
    const std::vector<TBytes> many = Encoded(157, 99, 64);
    ExpectRebuilt(157, 99, many, [] {
        std::vector<int> lost;
        for (int i = 60; i < 159; ++i) {
            lost.push_back(i);
        }
        return lost;
    }());
}

TEST(TRecoveryCode, RefusesShapesTheCodeCannotHave) {
    // The refused shapes are 257 positions, no data columns, 3 lost with only 2 recovery columns,
    // a position lost twice, and position 6 in a shape of 6 positions (0 to 5).
    EXPECT_THROW(TRecoveryCode(200, 57, {}), std::invalid_argument);
    EXPECT_THROW(TRecoveryCode(0, 2, {}), std::invalid_argument);
    EXPECT_THROW(TRecoveryCode(4, 2, {0, 1, 2}), std::invalid_argument);
    EXPECT_THROW(TRecoveryCode(4, 2, {1, 1}), std::invalid_argument);
    EXPECT_THROW(TRecoveryCode(4, 2, {6}), std::invalid_argument);
}

}  // namespace
}  // namespace quarzel
