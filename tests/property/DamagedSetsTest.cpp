// Part sets of random sizes and data, damaged in one of the ways a medium fails, restored by
// the real quarzel-cli without a terminal. A restore gives the original with success, or
// fails with a message and a non-zero status; it never hangs; it changes the restored file
// only when it succeeds and no other file at all, but for the one that keeps the joined data
// of a checksum mismatch, which it names. Without a manifest the XOR byte cannot see every
// damage: a success with other data is allowed only where the damaged set itself says those
// data, and is counted by the blind spot that let it pass.
//
// QUARZEL_PROPERTY_SETS sets the number of sets, QUARZEL_PROPERTY_SEED the first seed; each
// set has a seed of its own, which a failure names. Runs of thousands of sets outlast a
// ctest's time limit: run the test program itself for them.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <set>

#include "BlindSpot.h"
#include "CliProcess.h"
#include "PartSetFormat.h"
#include "TDamage.h"
#include "TFolderSnapshot.h"

namespace quarzel::test {
namespace {

namespace fs = std::filesystem;

// The statuses of a refusal: error, checksum mismatch, parts missing. Without a terminal no
// question can be answered, so no restore may end as stopped.
const std::set<int> RefusalStatuses = {1, 4, 5};

constexpr std::uint64_t DefaultSets = 200;
// One ctest each, so that each ends well within a test's time limit, even with a hang in it,
// and two run at once.
constexpr int Shards = 20;
constexpr std::uint64_t DefaultSeed = 1;
const std::string BaseName = "data.bin";

enum class TDestination { OwnFolder, BesideParts, OverOlderFile };

struct TPlan {
    int Parts = 1;
    std::int64_t SplitSize = 1;
    std::int64_t Length = 0;
    bool ZeroData = false;
    TDestination Destination = TDestination::OwnFolder;
};

template <class T>
T Uniform(std::mt19937_64& Rng, T Low, T High) {
    return std::uniform_int_distribution<T>(Low, High)(Rng);
}

std::uint64_t EnvNumber(const char* Name, std::uint64_t Default) {
    const char* text = std::getenv(Name);
    return text == nullptr || *text == '\0' ? Default : std::stoull(text);
}

// Small parts, so that sets of many parts stay small; a few parts now and then.
TPlan DrawPlan(std::mt19937_64& Rng) {
    TPlan plan;
    plan.Parts = Uniform(Rng, 0, 3) == 0 ? Uniform(Rng, 1, 3) : Uniform(Rng, 1, 255);
    plan.SplitSize = Uniform<std::int64_t>(Rng, 1, Uniform(Rng, 0, 1) == 0 ? 64 : 512);
    const std::int64_t full = plan.Parts * plan.SplitSize;
    plan.Length = plan.Parts == 1 ? Uniform<std::int64_t>(Rng, 0, full)
                                  : Uniform<std::int64_t>(Rng, full - plan.SplitSize + 1, full);
    plan.ZeroData = Uniform(Rng, 0, 2) == 0;
    plan.Destination = static_cast<TDestination>(Uniform(Rng, 0, 2));
    return plan;
}

std::string Describe(const TPlan& Plan, const TDamage& Damage) {
    static const char* const destinations[] = {"into a folder of its own", "beside the parts",
                                               "beside the parts over an older file"};
    return std::to_string(Plan.Parts) + " parts of " + std::to_string(Plan.SplitSize) + " bytes, " +
           std::to_string(Plan.Length) + " bytes of " + (Plan.ZeroData ? "zeros" : "random data") +
           "; damage: " + Damage.Describe() + "; restored " +
           destinations[static_cast<int>(Plan.Destination)];
}

TBytes RandomBytes(std::mt19937_64& Rng, std::int64_t Size) {
    TBytes bytes(static_cast<std::size_t>(Size));
    for (std::size_t i = 0; i < bytes.size(); i += sizeof(std::uint64_t)) {
        const std::uint64_t word = Rng();
        std::memcpy(&bytes[i], &word, std::min(sizeof word, bytes.size() - i));
    }
    return bytes;
}

std::vector<TDamageKind> EveryDamage() {
    std::vector<TDamageKind> kinds;
    for (int kind = 0; kind <= static_cast<int>(TDamageKind::DevZeroLink); ++kind) {
        kinds.push_back(TDamageKind(kind));
    }
    return kinds;
}

// What the restore may change in Folder: the restored file when it succeeds, and when the
// checksum does not match, the file it names as keeping the joined data. Nothing else.
std::set<std::string> AllowedChanges(const TCliRun& Run, const std::string& Folder,
                                     const TFolderSnapshot& Before, const TFolderSnapshot& After) {
    if (Run.Status == 0) {
        return {BaseName};
    }
    std::set<std::string> allowed;
    for (const std::string& name : After.Names()) {
        if (Run.Status == 4 && !Before.Holds(name) &&
            Run.Err.find(Folder + "/" + name + "\n") != std::string::npos) {
            allowed.insert(name);
        }
    }
    return allowed;
}

class DamagedSets : public ::testing::TestWithParam<int> {
  protected:
    // "" when the property holds for the set of this seed, else what broke it.
    std::string RunSet(std::uint64_t Seed);
    std::string Judge(const TBytes& Original, const std::optional<TSetContents>& Contents,
                      const TCliRun& Run, const std::string& Restored, TDamageKind Kind);

    // Sets, flushes and the program's streams by the hundred: memory is faster than a disk,
    // and a busy disk must not pass for a hang.
    static void SetUpTestSuite() {
        if (fs::is_directory("/dev/shm")) {
            ::setenv("TMPDIR", "/dev/shm", 1);
        }
    }

    std::map<std::string, int> Outcomes;
};

std::string DamagedSets::RunSet(std::uint64_t Seed) {
    std::mt19937_64 rng(Seed);
    const TPlan plan = DrawPlan(rng);
    const TTempDir dir;
    const std::string parts = dir / "parts";
    const std::string out = dir / "out";
    fs::create_directory(parts);
    fs::create_directory(out);
    const TBytes original = plan.ZeroData ? TBytes(static_cast<std::size_t>(plan.Length))
                                          : RandomBytes(rng, plan.Length);
    if (WritePartSet(parts, BaseName, original, plan.SplitSize) != plan.Parts) {
        return "the plan does not give " + std::to_string(plan.Parts) + " parts";
    }
    std::vector<std::int64_t> sizes;
    for (int no = 0; no < plan.Parts; ++no) {
        sizes.push_back(static_cast<std::int64_t>(fs::file_size(PartPath(parts, BaseName, no))));
    }
    const TDamage damage = TDamage::Random(rng, sizes, plan.ZeroData, EveryDamage());
    damage.Apply(parts, BaseName);

    const std::string destination = plan.Destination == TDestination::OwnFolder ? out : parts;
    if (plan.Destination == TDestination::OverOlderFile) {
        WriteFile(destination + "/" + BaseName,
                  RandomBytes(rng, Uniform<std::int64_t>(rng, 0, 5000)));
    }
    const TFolderSnapshot partsBefore(parts);
    const TFolderSnapshot outBefore(out);

    const TCliRun run = RunCli({"restore", parts + "/" + BaseName, destination, "--lang=en"});

    std::string fault = Judge(original, ReadPartSet(parts, BaseName), run,
                              destination + "/" + BaseName, damage.Kind());
    const std::pair<std::string, const TFolderSnapshot*> folders[] = {{parts, &partsBefore},
                                                                      {out, &outBefore}};
    for (const auto& [folder, before] : folders) {
        const TFolderSnapshot after(folder);
        fault += before->Differences(after, AllowedChanges(run, folder, *before, after));
    }
    if (!fault.empty()) {
        return Describe(plan, damage) + "\nexit status " + std::to_string(run.Status) +
               ", standard error:\n" + run.Err + fault;
    }
    return {};
}

std::string DamagedSets::Judge(const TBytes& Original, const std::optional<TSetContents>& Contents,
                               const TCliRun& Run, const std::string& Restored, TDamageKind Kind) {
    const std::string kind = DamageName(Kind);
    const bool saysOriginal =
        Contents && Contents->Data == Original && Xor(Original) == Contents->CheckSum;
    if (Run.Status == 128 + SIGKILL) {
        return "the restore hung\n";
    }
    if (Run.Status != 0) {
        if (saysOriginal) {
            return "a set that still holds the original was refused\n";
        }
        if (!RefusalStatuses.contains(Run.Status) || Run.Err.empty()) {
            return "a refusal without a clear message and status\n";
        }
        ++Outcomes[kind + ": refused"];
        return {};
    }
    if (!fs::is_regular_file(Restored)) {
        return "success without a restored file\n";
    }
    const TBytes restored = ReadFile(Restored);
    if (restored == Original) {
        ++Outcomes[kind + ": restored"];
        return {};
    }
    if (!Contents || restored != Contents->Data || Xor(restored) != Contents->CheckSum) {
        return "success with data that the set does not hold\n";
    }
    ++Outcomes[kind + ": passed by the XOR byte's blind spot '" +
               BlindSpotName(ClassifyBlindSpot(Original, restored)) + "'"];
    return {};
}

// Shard k checks the seeds first + k, first + k + Shards, and so on.
TEST_P(DamagedSets, RestoreGivesTheOriginalOrFailsClearly) {
    const std::uint64_t sets = EnvNumber("QUARZEL_PROPERTY_SETS", DefaultSets);
    const std::uint64_t first = EnvNumber("QUARZEL_PROPERTY_SEED", DefaultSeed);
    for (std::uint64_t i = static_cast<std::uint64_t>(GetParam()); i < sets; i += Shards) {
        const std::uint64_t seed = first + i;
        const std::string fault = RunSet(seed);
        if (!fault.empty()) {
            FAIL() << "seed " << seed << " (repeat: QUARZEL_PROPERTY_SEED=" << seed
                   << " QUARZEL_PROPERTY_SETS=1): " << fault;
        }
    }
    for (const auto& [outcome, count] : Outcomes) {
        std::cout << count << " x " << outcome << "\n";
    }
}

INSTANTIATE_TEST_SUITE_P(Shard, DamagedSets, ::testing::Range(0, Shards));

}  // namespace
}  // namespace quarzel::test
