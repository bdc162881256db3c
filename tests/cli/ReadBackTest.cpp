// A split onto a stick that holds less than it claims: the tool reads back from the stick what
// it wrote there, past the page cache that would vouch for it, and never calls the set done.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "CliProcess.h"
#include "support/TCounterfeitStick.h"
#include "support/TestFiles.h"

namespace quarzel::test {
namespace {

constexpr std::uint64_t MiB = 1 << 20;

std::string Spoiled(const std::string& Stick, const std::string& Part) {
    return Stick + " gives back other data for " + Part +
           " than was written: the medium is faulty or holds less than it claims";
}

std::size_t Count(const std::string& Text, const std::string& Wanted) {
    std::size_t count = 0;
    for (auto at = Text.find(Wanted); at != std::string::npos; at = Text.find(Wanted, at + 1)) {
        ++count;
    }
    return count;
}

TEST(QuarzelCliReadBack, TheLiarNeverPassesAndTheHonestStickDoes) {
    const TTempDir dir;
    WriteFile(dir / "film.bin", Pattern(60 * MiB));
    const struct {
        const char* Label;
        std::uint64_t Capacity;
        std::vector<std::string> Options;
        int Status;
        std::vector<std::string> SpoiledParts;
    } cases[] = {
        // It keeps the last 30 MiB written: parts 004 and 005 and most of 003.
        {"LIAR", 30 * MiB, {}, 1, {"film.bin.000", "film.bin.001", "film.bin.002", "film.bin.003"}},
        {"HONEST", 256 * MiB, {}, 0, {}},
        // What the user chose.
        {"UNCHECKED", 30 * MiB, {"--no-read-back"}, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        const TCounterfeitStick stick(c.Label, c.Capacity, 256 * MiB);
        if (!stick.SkipReason().empty()) {
            GTEST_SKIP() << stick.SkipReason();
        }
        ASSERT_TRUE(stick.Mounted());
        std::vector<std::string> args = {
            "split", dir / "film.bin", stick.MountPoint(), "--size", "10M", "--lang", "en"};
        args.insert(args.end(), c.Options.begin(), c.Options.end());
        const TCliRun run = RunCli(args);
        EXPECT_EQ(run.Status, c.Status) << run.Err;
        for (int no = 0; no < 6; ++no) {
            const std::string part = "film.bin.00" + std::to_string(no);
            const bool spoiled = std::ranges::find(c.SpoiledParts, part) != c.SpoiledParts.end();
            EXPECT_EQ(run.Err.find(Spoiled(c.Label, part)) != std::string::npos, spoiled)
                << part << "\n"
                << run.Err;
        }
        // No manifest vouches for a set that the stick does not give back.
        EXPECT_EQ(std::filesystem::exists(stick / "film.bin.sha256"), c.Status == 0);
        const bool readBack = c.Options.empty();
        EXPECT_EQ(Count(run.Err, "Reading back: " + std::string(c.Label) + "\n"), readBack ? 1 : 0)
            << run.Err;
    }
}

}  // namespace
}  // namespace quarzel::test
