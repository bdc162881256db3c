// A part set on an ext4 loop device whose image changes behind the page cache, as a medium
// changes that does not keep what it acknowledged: the tool reads what the medium holds,
// with no cache dropped.
#include <gtest/gtest.h>

#include <filesystem>

#include "CliProcess.h"
#include "support/TLoopDisk.h"
#include "support/TestFiles.h"

namespace quarzel::test {
namespace {

TEST(QuarzelCliChangedImage, VerifyRestoreAndRepairSeeThePartThatTheMediumChanged) {
    const TLoopDisk disk;
    if (!disk.SkipReason().empty()) {
        GTEST_SKIP() << disk.SkipReason();
    }
    ASSERT_TRUE(disk.Mounted());
    const TTempDir dir;
    const TBytes film = Pattern(3 << 20);
    WriteFile(dir / "film.bin", film);
    const struct {
        const char* Command;
        int Status;
        // What standard output (verify, repair) or standard error (restore) says.
        std::string Said;
    } cases[] = {
        {"verify", 4, "/film.bin.001: SHA-256 does not match.\n"},
        {"restore", 0, "Rebuilt: "},
        {"repair", 0, "/film.bin.001: bytes "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Command);
        const std::string set = disk / c.Command;
        std::filesystem::create_directory(set);
        const TCliRun split = RunCli({"split", dir / "film.bin", set, "--size", "1M", "--recovery",
                                      "1", "-q", "--lang", "en"});
        ASSERT_EQ(split.Status, 0) << split.Err;
        const std::string part = set + "/film.bin.001";
        const TBytes written = ReadFile(part);
        ASSERT_NO_FATAL_FAILURE(disk.ChangeBehindCache(part, 8192, Pattern(4096, 7)));
        ASSERT_TRUE(ReadFile(part) == written) << "the cache still holds what was written";
        std::vector<std::string> args = {c.Command, set + "/film.bin", "--lang", "en"};
        if (std::string(c.Command) == "restore") {
            args.insert(args.begin() + 2, dir.Path());
            std::filesystem::remove(dir / "film.bin");
        }
        const TCliRun run = RunCli(args);
        EXPECT_EQ(run.Status, c.Status) << run.Out << run.Err;
        const std::string& said = std::string(c.Command) == "restore" ? run.Err : run.Out;
        EXPECT_NE(said.find(c.Said), std::string::npos) << said;
        if (std::string(c.Command) == "restore") {
            EXPECT_NE(said.find(part), std::string::npos) << said;
            EXPECT_TRUE(ReadFile(dir / "film.bin") == film);
        }
    }
}

}  // namespace
}  // namespace quarzel::test
