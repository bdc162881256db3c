/*
 * Checks that TMediumFile hashes a file in chunks through the caller's page buffer, hands each
 * chunk to a callback, and leaves none of the file in the page cache afterwards. CachedPages maps
 * the file and asks mincore which pages are resident. That lets the test first see the file cached
 * and then see it gone.
 */
#include "platform/TMediumFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <vector>

#include "platform/TPageBuffer.h"
#include "support/TestFiles.h"

namespace quarzel {
namespace {

using test::TBytes;
using test::TTempDir;

// How many pages of the file at Path the page cache holds.
std::size_t CachedPages(const std::string& Path, std::size_t Size) {
    const int handle = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(handle, 0);
    void* map = ::mmap(nullptr, Size, PROT_READ, MAP_SHARED, handle, 0);
    ::close(handle);
    EXPECT_NE(map, MAP_FAILED);
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // Rounded up to whole pages: 8 MiB on 4 KiB pages gives 2048 entries.
    std::vector<unsigned char> resident((Size + page - 1) / page);
    EXPECT_EQ(::mincore(map, Size, resident.data()), 0);
    ::munmap(map, Size);
    std::size_t count = 0;
    for (const unsigned char flags : resident) {
        // Only bit 0 of each mincore byte means resident, so the other bits are masked off.
        count += flags & 1;
    }
    return count;
}

// Reading a large set from the medium does not push everything else out of the cache.
TEST(TMediumFile, HashesTheFileAndLeavesNoneOfItCached) {
    const TTempDir dir;
    struct statfs where {};
    ASSERT_EQ(::statfs(dir.Path().c_str(), &where), 0);
    if (where.f_type == TMPFS_MAGIC) {
        GTEST_SKIP() << "on tmpfs the cache is the medium";
    }
    const std::size_t size = 8 << 20;
    const TBytes data = test::Pattern(size);
    test::WriteFile(dir / "part", data);
    // Reading the file back loads its pages into the cache, so the final check has something to
    // see dropped.
    ASSERT_EQ(test::ReadFile(dir / "part"), data);
    ASSERT_GT(CachedPages(dir / "part", size), 0u);
    TPageBuffer buffer(1 << 20);
    std::size_t taken = 0;
    TMediumFile file(dir / "part");
    // Eight 1 MiB chunks; taken adds up the counts passed to the callback, which must total the
    // whole file.
    EXPECT_EQ(file.Hash(buffer.Data(), 1 << 20,
                        [&](const unsigned char*, std::size_t Count) { taken += Count; }),
              test::Sha256(data));
    file.Close();
    EXPECT_EQ(taken, size);
    EXPECT_EQ(CachedPages(dir / "part", size), 0u);
}

}  // namespace
}  // namespace quarzel
