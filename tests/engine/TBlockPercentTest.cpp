/*
 * Checks TBlockPercent, which jumps from one rise of the percent to the next, against a plain
 * block-by-block reference. It covers every count up to 1000, several large counts, the empty
 * count and a count near 2^50.
 */
#include "engine/run/TBlockPercent.h"

#include <gtest/gtest.h>

#include <vector>

namespace quarzel {
namespace {

// The rule walked block by block: after block j the percent is (j·100 + 100) div blocks,
// reported where it rises. Each entry is {blocks done, percent}.
std::vector<std::pair<std::int64_t, int>> BlockByBlock(std::int64_t Blocks) {
    std::vector<std::pair<std::int64_t, int>> rises;
    int last = 0;
    for (std::int64_t j = 0; j < Blocks; ++j) {
        // With 3 blocks: j = 0 gives 100 / 3 = 33, j = 1 gives 200 / 3 = 66, and j = 2 gives 300 /
        // 3 = 100.
        const int percent = static_cast<int>((j * 100 + 100) / Blocks);
        if (percent > last) {
            rises.emplace_back(j + 1, percent);
            last = percent;
        }
    }
    return rises;
}

std::vector<std::pair<std::int64_t, int>> ByRises(std::int64_t Blocks) {
    std::vector<std::pair<std::int64_t, int>> rises;
    TBlockPercent percent(Blocks);
    // Each Rise returns the next higher percent; Done is the number of blocks done when it is
    // reached.
    while (!percent.Finished()) {
        const int value = percent.Rise();
        rises.emplace_back(percent.Done(), value);
    }
    return rises;
}

TEST(TBlockPercent, RisesWhereTheBlockByBlockRuleRises) {
    for (std::int64_t blocks = 0; blocks <= 1000; ++blocks) {
        ASSERT_EQ(ByRises(blocks), BlockByBlock(blocks)) << blocks << " blocks";
    }
    for (const std::int64_t blocks : {345, 25600, 524288, 1234567}) {
        ASSERT_EQ(ByRises(blocks), BlockByBlock(blocks)) << blocks << " blocks";
    }
}

TEST(TBlockPercent, ThreeBlocksGive33And66And100) {
    const std::vector<std::pair<std::int64_t, int>> expected = {{1, 33}, {2, 66}, {3, 100}};
    EXPECT_EQ(ByRises(3), expected);
    EXPECT_TRUE(ByRises(0).empty());
}

TEST(TBlockPercent, HugeCountsDoNotOverflow) {
    // The first rise needs (j + 1)·100 ≥ 2^50. Since 2^50 is not a multiple of 100, this first
    // holds at 2^50 div 100 + 1 blocks.
    TBlockPercent percent(std::int64_t{1} << 50);
    EXPECT_EQ(percent.Rise(), 1);
    EXPECT_EQ(percent.Done(), (std::int64_t{1} << 50) / 100 + 1);
}

}  // namespace
}  // namespace quarzel
