// The counterfeit stick of the tests: what it was given reads back whole through the page
// cache, and other bytes from the stick itself.
#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <algorithm>

#include "platform/TMediumFile.h"
#include "platform/TPageBuffer.h"
#include "platform/TSha256.h"
#include "support/TCounterfeitStick.h"
#include "support/TestFiles.h"

namespace quarzel::test {
namespace {

constexpr std::uint64_t MiB = 1 << 20;

// The SHA-256 of the file as an ordinary read gets it: from the page cache where it has it.
std::string CachedHash(const std::string& Path, unsigned char* Buffer) {
    TFileStream file(Path, fmOpenRead);
    TSha256 hash;
    for (std::size_t got = file.Read(Buffer, MiB); got > 0; got = file.Read(Buffer, MiB)) {
        hash.Update(Buffer, got);
    }
    file.Close();
    return hash.Final();
}

TEST(CounterfeitStick, TheCacheHidesTheLieAndTheMediumTellsIt) {
    const struct {
        const char* Label;
        std::uint64_t Capacity;
        std::uint64_t Claim;
    } sticks[] = {{"LIAR", 30 * MiB, 256 * MiB}, {"HONEST", 64 * MiB, 64 * MiB}};
    const TBytes film = Pattern(60 * MiB);
    const std::string written = Sha256(film);
    TPageBuffer buffer(MiB);
    for (const auto& s : sticks) {
        SCOPED_TRACE(s.Label);
        const bool lies = s.Capacity < s.Claim;
        const TCounterfeitStick stick(s.Label, s.Capacity, s.Claim);
        if (!stick.SkipReason().empty()) {
            GTEST_SKIP() << stick.SkipReason();
        }
        ASSERT_TRUE(stick.Mounted());
        struct statvfs claimed {};
        ASSERT_EQ(::statvfs(stick.MountPoint().c_str(), &claimed), 0);
        EXPECT_EQ(claimed.f_blocks * claimed.f_frsize, s.Claim);
        WriteFile(stick / "film.bin", film);
        EXPECT_EQ(CachedHash(stick / "film.bin", buffer.Data()), written)
            << "the page cache answers";
        TMediumFile file(stick / "film.bin");
        const std::string fromStick = file.Hash(buffer.Data(), MiB);
        file.Close();
        // Where it lies, the blocks written last went over the first: it holds the second
        // half twice.
        TBytes held = film;
        if (lies) {
            std::copy(film.begin() + static_cast<std::ptrdiff_t>(s.Capacity), film.end(),
                      held.begin());
        }
        EXPECT_EQ(fromStick, Sha256(held));
        EXPECT_EQ(fromStick == written, !lies);
        EXPECT_EQ(CachedHash(stick / "film.bin", buffer.Data()), fromStick)
            << "read anew, past the dropped cache";
    }
}

}  // namespace
}  // namespace quarzel::test
