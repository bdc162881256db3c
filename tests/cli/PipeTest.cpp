/*
 * Runs the command-line program inside real bash pipelines and checks its exit status, its
 * messages and the data that comes out. Each test makes a source file in a temporary directory,
 * splits it through RunPipeline, and then restores, checks or verifies the set, sometimes after
 * damaging or removing a part first. RunPipeline is the one way in: it changes to the directory
 * and sets $Q, so every script may use relative paths and $Q.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "CliProcess.h"
#include "support/Shell.h"
#include "support/TestFiles.h"

namespace quarzel::test {
namespace {

namespace fs = std::filesystem;

// The program in a real shell pipeline, as a user runs it; Script is run by bash in Dir with
// $Q naming the program.
TShellRun RunPipeline(const TTempDir& Dir, const std::string& Script) {
    // Script sits inside single quotes, so $Q, $? and ${PIPESTATUS[0]} are expanded by the inner
    // bash, not the outer shell; a single quote inside Script would end that quoting early.
    return RunShell("cd '" + Dir.Path() + "' && Q='" + CliPath() + "' bash -c '" + Script + "'");
}

TEST(QuarzelCliPipes, SplitFromStandardInputRestoresAndPassesSha256sum) {
    const TTempDir dir;
    const TBytes source = Pattern(10000);
    WriteFile(dir / "src.bin", source);
    fs::create_directory(dir / "parts");
    const TShellRun split =
        RunPipeline(dir, "cat src.bin | $Q split - parts --name piped.bin --size 4K -q --lang en");
    EXPECT_EQ(split.Status, 0) << split.Output;
    EXPECT_EQ(split.Output, "");
    // The first byte of part 000 holds the part count: 10000 bytes in 4K parts give 4096 + 4096 +
    // 1808, so 3.
    EXPECT_EQ(ReadFile(dir / "parts/piped.bin.000").at(0), 3) << "the count set at the end";
    const TShellRun check = RunPipeline(dir, "cd parts && sha256sum -c piped.bin.sha256");
    EXPECT_EQ(check.Status, 0) << check.Output;

    const TShellRun restore =
        RunPipeline(dir, "$Q restore parts/piped.bin - -q | cat > joined; exit ${PIPESTATUS[0]}");
    EXPECT_EQ(restore.Status, 0) << restore.Output;
    EXPECT_EQ(restore.Output, "") << "nothing but the data goes to standard output";
    EXPECT_EQ(ReadFile(dir / "joined"), source);
}

TEST(QuarzelCliPipes, RestoreToAPipeTellsADamagedPartAtTheEnd) {
    const TTempDir dir;
    WriteFile(dir / "src.bin", Pattern(10000));
    fs::create_directory(dir / "parts");
    ASSERT_EQ(RunPipeline(dir, "$Q split src.bin parts --size 4K -q").Status, 0);
    TBytes part = ReadFile(dir / "parts/src.bin.001");
    // Flips one bit of part 001; the restore still writes all 10000 bytes through the pipe and
    // only reports the mismatch afterwards, with status 4.
    part[7] ^= 0x20;
    WriteFile(dir / "parts/src.bin.001", part);
    const TShellRun restore = RunPipeline(
        dir, "$Q restore parts/src.bin - -q --lang en | cat > joined; exit ${PIPESTATUS[0]}");
    EXPECT_EQ(restore.Status, 4);
    EXPECT_EQ(restore.Output, "quarzel-cli: The part file is damaged: \nquarzel-cli: " +
                                  (dir / "parts/src.bin.001") +
                                  "\nquarzel-cli: SHA-256 does not match.\n");
    EXPECT_EQ(ReadFile(dir / "joined").size(), 10000u) << "the data went through to the end";
}

// A report that cannot be written is an error, whatever the command found.
TEST(QuarzelCliPipes, OutputOntoAFullDiskIsAnError) {
    const TTempDir dir;
    WriteFile(dir / "src.bin", Pattern(10000));
    fs::create_directory(dir / "parts");
    ASSERT_EQ(RunPipeline(dir, "$Q split src.bin parts --size 4K -q").Status, 0);
    // Standard error and then the exit status.
    const auto ontoFullDisk = [&](const std::string& Command) {
        // Every write to /dev/full fails with ENOSPC; the exit status is appended after the error
        // text, so one string compares both.
        RunPipeline(dir, "$Q " + Command + " --lang en >/dev/full 2>errors; echo $? >>errors");
        return ReadText(dir / "errors");
    };
    const std::string full =
        "quarzel-cli: Unable to write the file: \nquarzel-cli: -\n"
        "quarzel-cli: No space left on device\n";
    EXPECT_EQ(ontoFullDisk("--help"), full + "1\n");
    EXPECT_EQ(ontoFullDisk("verify parts/src.bin"), full + "1\n") << "a whole set";
    fs::remove(dir / "parts/src.bin.002");
    // With part 002 gone the run ends with 5, though its output failed too, while a whole set with
    // a failed write ends with 1.
    EXPECT_EQ(ontoFullDisk("check parts/src.bin"), full + "5\n") << "the missing part's status";
}

TEST(QuarzelCliPipes, TheTwoHundredFiftySixthPartIsAnError) {
    const TTempDir dir;
    fs::create_directory(dir / "parts");
    const TShellRun split = RunPipeline(
        dir, "head -c 256 /dev/zero | $Q split - parts --name z --size 1B -q --lang en");
    EXPECT_EQ(split.Status, 1);
    EXPECT_EQ(split.Output, "quarzel-cli: Too many files: more than 255 (max. 255).\n");
    EXPECT_TRUE(Exists(dir / "parts/z.254"));
    EXPECT_FALSE(Exists(dir / "parts/z.255"));
    // The set that the input broke off is never taken for whole.
    const TShellRun check = RunPipeline(dir, "$Q check parts/z --lang en");
    EXPECT_EQ(check.Status, 4);
    EXPECT_EQ(check.Output,
              "quarzel-cli: The part file is damaged: \nquarzel-cli: " + (dir / "parts/z.000") +
                  "\nquarzel-cli: The number of parts is 0: the split was not "
                  "finished.\n");
}

// Standard output that is one of the set's own files would be read and written at once.
TEST(QuarzelCliPipes, RestoreRefusesToWriteIntoTheSetItReads) {
    const TTempDir dir;
    WriteFile(dir / "src.bin", Pattern(10000));
    fs::create_directory(dir / "parts");
    // --recovery 1 adds src.bin.rec00, so the loop also covers a recovery file; each target is
    // opened with >>, so any byte written would show in the before and after comparison.
    ASSERT_EQ(RunPipeline(dir, "$Q split src.bin parts --size 4K --recovery 1 -q").Status, 0);
    for (const std::string name :
         {"src.bin.000", "src.bin.002", "src.bin.rec00", "src.bin.sha256"}) {
        SCOPED_TRACE(name);
        const TBytes before = ReadFile(dir / ("parts/" + name));
        const TShellRun restore =
            RunPipeline(dir, "$Q restore parts/src.bin - -q --lang en >> parts/" + name);
        EXPECT_EQ(restore.Status, 1);
        EXPECT_EQ(restore.Output,
                  "quarzel-cli: The file is read in this run and must not be overwritten: "
                  "\nquarzel-cli: " +
                      (dir / ("parts/" + name)) + "\n");
        EXPECT_EQ(ReadFile(dir / ("parts/" + name)), before);
    }
}

}  // namespace
}  // namespace quarzel::test
