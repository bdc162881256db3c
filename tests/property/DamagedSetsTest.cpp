// Part sets of random sizes and data, damaged in one of the ways a medium fails, restored by
// the real quarzel-cli without a terminal. A restore gives the original with success, or
// fails with a message and a non-zero status; it never hangs; it changes the restored file
// only when it succeeds and no other file at all, but for the one that keeps the joined data
// of a checksum mismatch, which it names. With a manifest no damage passes. Without one the
// XOR byte cannot see every damage: a success with other data is allowed only where the
// damaged set itself says those data, and is counted by the blind spot that let it pass.
//
// Sets of a few cells to a part take many small damages spread over parts and recovery parts:
// repair rebuilds them exactly where no row of cells has more bad cells than the set has
// recovery parts, and refuses by name otherwise.
//
// QUARZEL_PROPERTY_SETS sets the number of sets (QUARZEL_PROPERTY_SCATTERED of those with
// scattered damage), QUARZEL_PROPERTY_SEED the first seed; each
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
#include "TCellModel.h"
#include "TDamage.h"
#include "TFolderSnapshot.h"
#include "TSetCopy.h"
#include "engine/format/TPartSetFormat.h"
#include "engine/manifest/TManifest.h"
#include "engine/text/OutcomeTexts.h"
#include "support/Shell.h"

namespace quarzel::test {
namespace {

namespace fs = std::filesystem;

// The statuses of a refusal: error, checksum mismatch, parts missing. Without a terminal no
// question can be answered, so no restore may end as stopped.
const std::set<int> RefusalStatuses = {1, 4, 5};

constexpr std::uint64_t DefaultSets = 200;
constexpr std::uint64_t DefaultScatteredSets = 60;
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
    // Split by quarzel-cli with that many recovery parts where not 0, else written here.
    int RecoveryParts = 0;
    bool Manifest = false;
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
    if (Uniform(Rng, 0, 1) == 0) {
        // Parts and recovery parts together are at most 256.
        plan.RecoveryParts = std::min(Uniform(Rng, 1, 3), 256 - plan.Parts);
    }
    plan.Manifest = Uniform(Rng, 0, 1) == 0;
    return plan;
}

std::vector<TDamageKind> EveryDamage() {
    std::vector<TDamageKind> kinds;
    for (int kind = 0; kind <= static_cast<int>(TDamageKind::DevZeroLink); ++kind) {
        kinds.push_back(TDamageKind(kind));
    }
    return kinds;
}

std::string Describe(const TPlan& Plan, const std::vector<TDamage>& Damages) {
    static const char* const destinations[] = {"into a folder of its own", "beside the parts",
                                               "beside the parts over an older file"};
    std::string damages;
    for (const TDamage& damage : Damages) {
        damages += (damages.empty() ? "" : ", ") + damage.Describe();
    }
    return std::to_string(Plan.Parts) + " parts of " + std::to_string(Plan.SplitSize) + " bytes, " +
           std::to_string(Plan.RecoveryParts) + " recovery parts, " +
           (Plan.Manifest ? "a manifest, " : "no manifest, ") + std::to_string(Plan.Length) +
           " bytes of " + (Plan.ZeroData ? "zeros" : "random data") + "; damage: " + damages +
           "; restored " + destinations[static_cast<int>(Plan.Destination)];
}

// Each on files that the ones before left alone: one for a set without recovery parts, up to
// one more than it has recovery parts for another.
std::vector<TDamage> DrawDamages(std::mt19937_64& Rng, const TPlan& Plan, const TSetCopy& Copy) {
    std::vector<TSetFile> files = Copy.Files();
    std::vector<TDamage> damages;
    for (int count = Uniform(Rng, 1, Plan.RecoveryParts + 1); count > 0 && !files.empty();
         --count) {
        damages.push_back(TDamage::Random(Rng, files, Plan.ZeroData, EveryDamage()));
        for (const std::string& path : damages.back().Paths()) {
            std::erase_if(files, [&](const TSetFile& File) { return File.Path == path; });
        }
    }
    return damages;
}

std::string DamageNames(const std::vector<TDamage>& Damages) {
    std::string names;
    for (const TDamage& damage : Damages) {
        names += (names.empty() ? "" : " + ") + std::string(DamageName(damage.Kind()));
    }
    return names;
}

TBytes RandomBytes(std::mt19937_64& Rng, std::int64_t Size) {
    TBytes bytes(static_cast<std::size_t>(Size));
    for (std::size_t i = 0; i < bytes.size(); i += sizeof(std::uint64_t)) {
        const std::uint64_t word = Rng();
        std::memcpy(&bytes[i], &word, std::min(sizeof word, bytes.size() - i));
    }
    return bytes;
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

// The set's files in order, parts then recovery parts, or nothing where it cannot be made.
std::optional<std::vector<std::string>> MakeSet(const TPlan& Plan, const TBytes& Original,
                                                const std::string& Dir, const std::string& Parts) {
    if (Plan.RecoveryParts == 0) {
        if (WritePartSet(Parts, BaseName, Original, Plan.SplitSize) != Plan.Parts) {
            return std::nullopt;
        }
    } else {
        const std::string source = Dir + "/" + BaseName;
        WriteFile(source, Original);
        std::vector<std::string> args = {"split",
                                         source,
                                         Parts,
                                         "--size",
                                         std::to_string(Plan.SplitSize) + "B",
                                         "--recovery",
                                         std::to_string(Plan.RecoveryParts),
                                         "--lang=en",
                                         "-q"};
        if (!Plan.Manifest) {
            args.emplace_back("--no-manifest");
        }
        const TCliRun split = RunCli(args);
        fs::remove(source);
        if (split.Status != 0 || ReadPartSet(Parts, BaseName)->Data != Original) {
            return std::nullopt;
        }
    }
    std::vector<std::string> paths;
    for (int no = 0; no < Plan.Parts; ++no) {
        paths.push_back(PartPath(Parts, BaseName, no));
    }
    for (int index = 0; index < Plan.RecoveryParts; ++index) {
        paths.push_back(TPartSetFormat::RecoveryPartName(Parts, BaseName, index));
    }
    const std::string manifest = Parts + "/" + TManifest::FileName(BaseName);
    if (Plan.Manifest && !Exists(manifest) &&
        RunShell("cd '" + Parts + "' && sha256sum " + BaseName + ".* >" + manifest).Status != 0) {
        return std::nullopt;
    }
    if (!std::ranges::all_of(paths, [](const std::string& Path) { return Exists(Path); })) {
        return std::nullopt;
    }
    return paths;
}

// The shape of the set that quarzel-cli splits by Plan.
TRecoveryHeader ShapeOf(const TPlan& Plan) {
    return TRecoveryHeader::ForSplit(Plan.Parts, Plan.RecoveryParts, Plan.SplitSize, Plan.Length);
}

// Without a manifest a part rebuilt from damaged parts and recovery parts gives other data
// that only the XOR byte can see, and it cannot where it was rebuilt with the last part.
bool RebuiltFromDamage(const TCliRun& Run, const TBytes& Restored, const std::string& LastPart) {
    const std::string rebuilt = RebuiltPartText(lanEN);
    if (Run.Err.find(rebuilt) == std::string::npos) {
        return false;
    }
    if (Run.Err.find(rebuilt + LastPart + "\n") != std::string::npos) {
        return true;
    }
    const TBytes last = ReadFile(LastPart);
    return !last.empty() && last.back() == Xor(Restored);
}

class DamagedSets : public ::testing::TestWithParam<int> {
  protected:
    // "" when the property holds for the set of this seed, else what broke it.
    std::string RunSet(std::uint64_t Seed);
    std::string RunScattered(std::uint64_t Seed);
    // The restore and then the repair of a set with scattered damage.
    std::string JudgeScattered(const TPlan& Plan, const TBytes& Original, const TSetCopy& Copy,
                               const std::string& Parts, const std::string& Out);
    std::string Judge(const TBytes& Original, const std::optional<TSetContents>& Contents,
                      const TCliRun& Run, const std::string& Restored, const std::string& LastPart,
                      const std::string& Kind, bool Manifest);
    // A repair of the damaged set with its manifest, and a restore after one that succeeded.
    std::string JudgeRepair(const TPlan& Plan, const TBytes& Original, const TSetCopy& Copy,
                            const std::string& Parts, const std::string& Again);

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
    const auto paths = MakeSet(plan, original, dir.Path(), parts);
    if (!paths) {
        return "the plan does not give " + std::to_string(plan.Parts) + " parts and " +
               std::to_string(plan.RecoveryParts) + " recovery parts";
    }
    const TSetCopy copy(*paths);
    const std::vector<TDamage> damages = DrawDamages(rng, plan, copy);
    for (const TDamage& damage : damages) {
        damage.Apply();
    }

    const std::string destination = plan.Destination == TDestination::OwnFolder ? out : parts;
    if (plan.Destination == TDestination::OverOlderFile) {
        WriteFile(destination + "/" + BaseName,
                  RandomBytes(rng, Uniform<std::int64_t>(rng, 0, 5000)));
    }
    const TFolderSnapshot partsBefore(parts);
    const TFolderSnapshot outBefore(out);

    const TCliRun run = RunCli({"restore", parts + "/" + BaseName, destination, "--lang=en"});

    std::string fault = Judge(
        original, ReadPartSet(parts, BaseName), run, destination + "/" + BaseName,
        PartPath(parts, BaseName, plan.Parts - 1),
        (plan.Manifest ? "manifest, " : "no manifest, ") + DamageNames(damages), plan.Manifest);
    const std::pair<std::string, const TFolderSnapshot*> folders[] = {{parts, &partsBefore},
                                                                      {out, &outBefore}};
    for (const auto& [folder, before] : folders) {
        const TFolderSnapshot after(folder);
        fault += before->Differences(after, AllowedChanges(run, folder, *before, after));
    }
    if (fault.empty() && plan.RecoveryParts > 0 && plan.Manifest) {
        fault = JudgeRepair(plan, original, copy, parts, dir / "again");
    }
    if (!fault.empty()) {
        return Describe(plan, damages) + "\nrestore: exit status " + std::to_string(run.Status) +
               ", standard error:\n" + run.Err + fault;
    }
    return {};
}

std::string DamagedSets::JudgeRepair(const TPlan& Plan, const TBytes& Original,
                                     const TSetCopy& Copy, const std::string& Parts,
                                     const std::string& Again) {
    const std::vector<std::string> lost = Copy.Lost();
    const TFolderSnapshot before(Parts);
    const TCliRun run = RunCli({"repair", Parts + "/" + BaseName, "--lang=en", "-q"});
    const std::string said = "repair with " + std::to_string(lost.size()) +
                             " files lost: exit status " + std::to_string(run.Status) +
                             ", standard error:\n" + run.Err;
    if (run.Status == 128 + SIGKILL) {
        return said + "the repair hung\n";
    }
    const TFolderSnapshot after(Parts);
    // Where a recovery part brings its table whole, rows of cells count; else whole files.
    const TCellModel cells(ShapeOf(Plan), Copy);
    if (cells.TableWhole() ? cells.Overfull()
                           : lost.size() > static_cast<std::size_t>(Plan.RecoveryParts)) {
        if (run.Status != 4 || run.Err.empty()) {
            return said + "more is lost than the recovery parts rebuild, and it does not say so\n";
        }
        ++Outcomes["repair: too much lost"];
        return before.Differences(after, {});
    }
    // Recovery parts alone tell the split size of a set of one part: where none can be read,
    // the repair cannot write them again.
    if (Plan.Parts == 1 && lost.size() == static_cast<std::size_t>(Plan.RecoveryParts) &&
        std::ranges::find(lost, BaseName + ".000") == lost.end() && run.Status == 1 &&
        run.Err.starts_with("quarzel-cli: No usable recovery part for: \n")) {
        ++Outcomes["repair: one part without a readable recovery part refused"];
        return before.Differences(after, {});
    }
    const auto folder = std::ranges::find_if(
        lost, [&](const std::string& Name) { return fs::is_directory(Parts + "/" + Name); });
    if (folder != lost.end()) {
        if (run.Status != 1 || run.Err.find(Parts + "/" + *folder + "\n") == std::string::npos) {
            return said + "a folder in place of a part is not named\n";
        }
        ++Outcomes["repair: a folder in place of a part refused"];
        return before.Differences(after, {});
    }
    if (run.Status != 0) {
        return said + "a set that its recovery parts rebuild was not repaired\n";
    }
    std::string fault = before.Differences(after, {lost.begin(), lost.end()});
    if (!Copy.Lost().empty()) {
        fault += "the repaired set is not as it was written\n";
    }
    fs::create_directory(Again);
    const TCliRun restore = RunCli({"restore", Parts + "/" + BaseName, Again, "--lang=en"});
    if (restore.Status != 0 || ReadFile(Again + "/" + BaseName) != Original) {
        fault += "the restore after the repair does not give the original: exit status " +
                 std::to_string(restore.Status) + ", standard error:\n" + restore.Err;
    }
    ++Outcomes["repair: " + std::to_string(lost.size()) + " rebuilt"];
    return fault.empty() ? fault : said + fault;
}

std::string DamagedSets::Judge(const TBytes& Original, const std::optional<TSetContents>& Contents,
                               const TCliRun& Run, const std::string& Restored,
                               const std::string& LastPart, const std::string& Kind,
                               bool Manifest) {
    const std::string& kind = Kind;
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
    if (Manifest) {
        return "success with other data than the original, though the manifest names every part\n";
    }
    if (Contents && restored == Contents->Data && Xor(restored) == Contents->CheckSum) {
        ++Outcomes[kind + ": passed by the XOR byte's blind spot '" +
                   BlindSpotName(ClassifyBlindSpot(Original, restored)) + "'"];
        return {};
    }
    if (!RebuiltFromDamage(Run, restored, LastPart)) {
        return "success with data that the set does not hold\n";
    }
    ++Outcomes[kind + ": passed, rebuilt from damaged parts"];
    return {};
}

std::string DamagedSets::RunScattered(std::uint64_t Seed) {
    std::mt19937_64 rng(Seed);
    TPlan plan;
    plan.Parts = Uniform(rng, 2, 8);
    plan.RecoveryParts = Uniform(rng, 1, 3);
    // One to four cells to a part, the last one mostly short.
    plan.SplitSize =
        Uniform<std::int64_t>(rng, 1, 4) * 65536 - Uniform<std::int64_t>(rng, 0, 65535);
    plan.Length = (plan.Parts - 1) * plan.SplitSize + Uniform<std::int64_t>(rng, 1, plan.SplitSize);
    plan.Manifest = true;
    const TTempDir dir;
    const std::string parts = dir / "parts";
    const std::string out = dir / "out";
    fs::create_directory(parts);
    fs::create_directory(out);
    const TBytes original = RandomBytes(rng, plan.Length);
    const auto paths = MakeSet(plan, original, dir.Path(), parts);
    if (!paths) {
        return "the plan does not give its set";
    }
    const TSetCopy copy(*paths);
    std::string damages;
    for (int count = Uniform(rng, 1, plan.Parts + plan.RecoveryParts); count > 0; --count) {
        const std::string& path = (*paths)[Uniform<std::size_t>(rng, 0, paths->size() - 1)];
        TBytes bytes = ReadFile(path);
        const auto at = Uniform<std::size_t>(rng, 0, bytes.size() - 1);
        const std::size_t end = std::min(bytes.size(), at + Uniform<std::size_t>(rng, 1, 16));
        for (std::size_t i = at; i < end; ++i) {
            bytes[i] ^= Uniform(rng, 1, 255);
        }
        WriteFile(path, bytes);
        // Appended piece by piece: g++ 12 at -O3 warns falsely (-Wrestrict) on " " + name.
        damages += ' ';
        damages += fs::path(path).filename().string() + "@" + std::to_string(at) + "+" +
                   std::to_string(end - at);
    }
    const std::string fault = JudgeScattered(plan, original, copy, parts, out);
    if (!fault.empty()) {
        return std::to_string(plan.Parts) + " parts of " + std::to_string(plan.SplitSize) +
               " bytes, " + std::to_string(plan.RecoveryParts) + " recovery parts, " +
               std::to_string(plan.Length) + " bytes; damage:" + damages + "\n" + fault;
    }
    return {};
}

std::string DamagedSets::JudgeScattered(const TPlan& Plan, const TBytes& Original,
                                        const TSetCopy& Copy, const std::string& Parts,
                                        const std::string& Out) {
    const TCellModel cells(ShapeOf(Plan), Copy);
    const std::string e = "quarzel-cli: ";
    // A restore needs the recovery parts only for a damaged part.
    const TCliRun restore = RunCli({"restore", Parts + "/" + BaseName, Out, "--lang=en"});
    const bool restored = restore.Status == 0 && ReadFile(Out + "/" + BaseName) == Original;
    // Part 000's count byte tells the restore how many parts to read.
    const TBytes first = ReadFile(Copy.Paths()[0]);
    const bool counted = !first.empty() && first[0] == Copy.Bytes()[0][0];
    const bool rebuildable = !cells.DataPartChanged() || (counted && !cells.Overfull());
    const bool refused = cells.DataPartChanged() && cells.Overfull();
    if (cells.TableWhole() && ((rebuildable && !restored) || (refused && restored))) {
        return "restore: exit status " + std::to_string(restore.Status) + ", standard error:\n" +
               restore.Err + (restored ? "restored" : "not restored") + " against the cells\n";
    }
    if (!restored && (!RefusalStatuses.contains(restore.Status) || restore.Err.empty() ||
                      Exists(Out + "/" + BaseName))) {
        return "restore: a refusal without a clear message and status, or with a file\n" +
               restore.Err;
    }

    const TFolderSnapshot before(Parts);
    const TCliRun run = RunCli({"repair", Parts + "/" + BaseName, "--lang=en"});
    const std::string said = "repair: exit status " + std::to_string(run.Status) +
                             ", standard output:\n" + run.Out + "standard error:\n" + run.Err;
    const std::string changes = before.Differences(TFolderSnapshot(Parts), {});
    if (!cells.TableWhole()) {
        ++Outcomes["scattered, no whole table: " +
                   std::string(run.Status == 0 ? "rebuilt" : "refused")];
        if (run.Status == 0) {
            return Copy.Lost().empty() ? "" : said + "the repaired set is not as it was written\n";
        }
        return RefusalStatuses.contains(run.Status) && changes.empty() ? "" : said + changes;
    }
    if (cells.Overfull()) {
        std::string expected = e + TooMuchLostInRowsText(lanEN, Plan.RecoveryParts) + "\n";
        for (const TCellModel::TRange& range : cells.BadRanges(true)) {
            expected +=
                e + UnrebuildableBytesText(lanEN, range.Path, range.First, range.Last) + "\n";
        }
        if (run.Status != 4 || run.Err != expected || !changes.empty()) {
            return said + "expected status 4 and standard error:\n" + expected + changes;
        }
        ++Outcomes["scattered: refused"];
        return {};
    }
    std::string expected;
    const std::vector<TCellModel::TRange> ranges = cells.BadRanges(false);
    for (int position = 0; position < std::ssize(Copy.Paths()); ++position) {
        const std::string& path = Copy.Paths()[static_cast<std::size_t>(position)];
        if (cells.Foreign(position) || cells.ChangedBesideCells(position)) {
            expected += RebuiltPartText(lanEN) + path + "\n";
            continue;
        }
        for (const TCellModel::TRange& range : ranges) {
            if (range.Path == path) {
                expected += RebuiltBytesText(lanEN, path, range.First, range.Last) + "\n";
            }
        }
    }
    expected += "The part set is whole.\n";
    if (run.Status != 0 || run.Out != expected) {
        return said + "expected status 0 and standard output:\n" + expected;
    }
    if (!Copy.Lost().empty()) {
        return said + "the repaired set is not as it was written\n";
    }
    ++Outcomes["scattered: rebuilt"];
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

TEST_P(DamagedSets, ScatteredDamageIsRebuiltExactlyWhereNoRowHasTooManyBadCells) {
    const std::uint64_t sets = EnvNumber("QUARZEL_PROPERTY_SCATTERED", DefaultScatteredSets);
    const std::uint64_t first = EnvNumber("QUARZEL_PROPERTY_SEED", DefaultSeed);
    for (std::uint64_t i = static_cast<std::uint64_t>(GetParam()); i < sets; i += Shards) {
        const std::uint64_t seed = first + i;
        const std::string fault = RunScattered(seed);
        if (!fault.empty()) {
            FAIL() << "seed " << seed << " (repeat: QUARZEL_PROPERTY_SEED=" << seed
                   << " QUARZEL_PROPERTY_SCATTERED=1): " << fault;
        }
    }
    for (const auto& [outcome, count] : Outcomes) {
        std::cout << count << " x " << outcome << "\n";
    }
}

INSTANTIATE_TEST_SUITE_P(Shard, DamagedSets, ::testing::Range(0, Shards));

}  // namespace
}  // namespace quarzel::test
