#include "platform/THashPipeline.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/TSha256.h"
#include "support/TestFiles.h"

namespace quarzel {
namespace {

// Many more buffers than the ring holds, of uneven lengths, and digests between them: each
// digest is that of exactly the bytes handed over since the one before.
TEST(THashPipeline, DigestsEqualThoseOfTheSameBytesHashedInOneGo) {
    THashPipeline pipeline(1024, 4);
    TSha256 reference;
    const test::TBytes data = test::Pattern(40 * 1024);
    std::size_t at = 0;
    for (const std::size_t buffers : {0u, 1u, 4u, 5u, 13u}) {
        for (std::size_t i = 0; i < buffers; ++i) {
            const std::size_t count = 1024 - (i * 37) % 1024;
            std::memcpy(pipeline.Buffer(), data.data() + at, count);
            pipeline.Hash(count);
            reference.Update(data.data() + at, count);
            at += count;
        }
        EXPECT_EQ(pipeline.Digest(), reference.Final()) << buffers << " buffers";
    }
}

}  // namespace
}  // namespace quarzel
