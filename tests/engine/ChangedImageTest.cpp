// A part set on an ext4 loop device whose image changes behind the page cache: the verifier
// reads what the medium holds, with no cache dropped.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/FileSplitter.h"
#include "engine/verify/TSetVerifier.h"
#include "support/TLoopDisk.h"
#include "support/TestFiles.h"

namespace quarzel::test {
namespace {

TEST(ChangedImage, TheVerifierFindsThePartThatTheMediumChanged) {
    const TLoopDisk disk;
    if (!disk.SkipReason().empty()) {
        GTEST_SKIP() << disk.SkipReason();
    }
    ASSERT_TRUE(disk.Mounted());
    const TTempDir dir;
    WriteFile(dir / "film.bin", Pattern(3 << 20));
    const std::string set = disk / "set";
    std::filesystem::create_directory(set);
    TFileSplitter splitter;
    splitter.SetSourceFile(dir / "film.bin");
    splitter.SetDestDir(set);
    splitter.SetSplitSize(1 << 20);
    splitter.SetManifest(true);
    ASSERT_TRUE(splitter.Split());
    const std::string changed = set + "/film.bin.001";
    const TBytes written = ReadFile(changed);
    ASSERT_NO_FATAL_FAILURE(disk.ChangeBehindCache(changed, 8192, Pattern(4096, 7)));
    ASSERT_TRUE(ReadFile(changed) == written) << "the cache still holds what was written";
    const auto findings = TSetVerifier(lanEN).Verify(set, "film.bin");
    ASSERT_TRUE(findings);
    ASSERT_EQ(findings->size(), 3u);
    for (const TPartFinding& finding : *findings) {
        EXPECT_EQ(finding.State, finding.Path == changed ? TPartState::Damaged : TPartState::Whole)
            << finding.Path;
    }
}

}  // namespace
}  // namespace quarzel::test
