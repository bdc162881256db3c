#include "platform/ShareOut.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace quarzel {
namespace {

// Whatever the threads' order, the outcome is that of a loop over the indices in order: each
// index below the lowest one that raises is worked on, once, and that one's exception comes.
TEST(ShareOut, EndsAsALoopInOrderWould) {
    const struct {
        const char* Name;
        std::size_t Count;
        std::set<std::size_t> Raising;
    } cases[] = {
        {"nothing to do", 0, {}},
        {"one index", 1, {}},
        {"more indices than threads", 40, {}},
        {"the only index raises", 1, {0}},
        {"the last raises", 40, {39}},
        {"a late index and an early one raise", 40, {3, 38}},
        {"the first three raise", 40, {0, 1, 2}},
    };
    constexpr std::size_t BufferSize = 4096;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::atomic<int>> calls(c.Count);
        std::string raised;
        try {
            ShareOut(c.Count, BufferSize, [&](std::size_t Index, unsigned char* Buffer) {
                // The buffer is the thread's own for the whole call.
                std::memset(Buffer, static_cast<int>(Index), BufferSize);
                ++calls[Index];
                if (c.Raising.contains(Index)) {
                    throw std::runtime_error(std::to_string(Index));
                }
                for (std::size_t i = 0; i < BufferSize; ++i) {
                    ASSERT_EQ(Buffer[i], static_cast<unsigned char>(Index));
                }
            });
        } catch (const std::runtime_error& error) {
            raised = error.what();
        }
        const std::size_t first = c.Raising.empty() ? c.Count : *c.Raising.begin();
        EXPECT_EQ(raised, c.Raising.empty() ? "" : std::to_string(first));
        for (std::size_t i = 0; i < c.Count; ++i) {
            if (i <= first) {
                EXPECT_EQ(calls[i], 1) << i;
            } else {
                EXPECT_LE(calls[i], 1) << i;
            }
        }
    }
}

}  // namespace
}  // namespace quarzel
