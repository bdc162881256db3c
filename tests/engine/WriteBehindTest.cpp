#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "SplitterFixture.h"
#include "engine/recovery/TRecoveryWriter.h"
#include "platform/FileHashes.h"
#include "platform/Paths.h"
#include "platform/StreamErrors.h"
#include "platform/TWriteBehind.h"
#include "support/TSyncRecorder.h"

namespace quarzel::test {
namespace {

using TStrings = std::vector<std::string>;
constexpr std::int64_t MiB = std::int64_t{1} << 20;
// More than the window, so that write-out has to be waited for, in parts that do not end
// at a step.
constexpr std::size_t RunBytes = 48 * MiB + 12345;

class TWriteBehindTest : public TSplitterTest {
  protected:
    // What the medium must hold while Files are written one after the other: write-out of
    // every finished file started wholly, of the file being written up to less than a step
    // before its end, and all but the last window of the bytes written out.
    void ExpectWithinWindow(const TStrings& Files) const {
        std::int64_t written = 0;
        std::int64_t writtenOut = 0;
        for (std::size_t i = 0; i < Files.size() && Exists(Files[i]); ++i) {
            const auto size = static_cast<std::int64_t>(std::filesystem::file_size(Files[i]));
            const std::int64_t started = Calls.Covered(
                Files[i],
                {TSyncRecorder::skStart, TSyncRecorder::skWait, TSyncRecorder::skSyncData});
            const bool current = i + 1 == Files.size() || !Exists(Files[i + 1]);
            if (current) {
                EXPECT_LT(size - started, TWriteBehind::Step) << Files[i];
            } else {
                EXPECT_GE(started, size) << Files[i];
            }
            written += size;
            writtenOut += std::min(
                size, Calls.Covered(Files[i], {TSyncRecorder::skWait, TSyncRecorder::skSyncData}));
        }
        EXPECT_LE(written - writtenOut, TWriteBehind::Window);
    }

    // Write-out is started and waited for in steps, not in the small pieces between two
    // progress events: each start reaches a step or the end of its file, each wait (the calls
    // in a row, which may cover several files) a step, but the last one, when all is synced.
    void ExpectWriteOutInSteps(std::size_t FromCall = 0) const {
        std::vector<std::int64_t> waits;
        TSyncRecorder::TKind previous = TSyncRecorder::skStart;
        const auto& calls = Calls.Calls();
        for (std::size_t i = FromCall; i < calls.size(); ++i) {
            const auto& call = calls[i];
            if (call.Kind == TSyncRecorder::skStart) {
                const auto size = static_cast<std::int64_t>(std::filesystem::file_size(call.Path));
                EXPECT_TRUE(call.Length >= TWriteBehind::Step || call.Offset + call.Length == size)
                    << call.Path << " at " << call.Offset << ": " << call.Length << " bytes";
            }
            if (call.Kind == TSyncRecorder::skWait) {
                if (previous != TSyncRecorder::skWait) {
                    waits.push_back(0);
                }
                waits.back() += call.Length;
            }
            previous = call.Kind;
        }
        ASSERT_FALSE(waits.empty());
        waits.pop_back();
        for (const std::int64_t wait : waits) {
            EXPECT_GE(wait, TWriteBehind::Step);
        }
    }

    TStrings Parts() const {
        TStrings parts;
        for (int i = 0; i < Splitter.SplitCount(); ++i) {
            parts.push_back(Part(i));
        }
        return parts;
    }

    TSyncRecorder Calls;
};

class TWriteBehindSplit : public TWriteBehindTest,
                          public ::testing::WithParamInterface<std::int64_t> {};

TEST_P(TWriteBehindSplit, KeepsTheMediumWithinTheWindowAndSyncsTheSetOnceBeforeSuccess) {
    UseSource(Pattern(RunBytes), GetParam());
    const TStrings parts = Parts();
    const std::string lastReport = "File " + std::to_string(parts.size() - 1) + " 100";
    bool synced = false;
    Log.OnEvent = [&](const std::string& event) {
        if (event.starts_with("Block")) {
            ExpectWithinWindow(parts);
        }
        if (event == lastReport) {
            synced = true;
            EXPECT_EQ(Calls.Syncs(), TStrings{"SyncFileSystem data.bin.000"});
            for (const auto& part : parts) {
                EXPECT_EQ(Calls.Covered(part, {TSyncRecorder::skWait}),
                          std::filesystem::file_size(part))
                    << part;
            }
        }
    };
    Log.Attach(Splitter);
    ASSERT_TRUE(Splitter.Split());
    EXPECT_TRUE(synced);
    ExpectWriteOutInSteps();
}

// Parts below a step, whose write-out starts at their ends, and parts of several steps.
INSTANTIATE_TEST_SUITE_P(PartSizes, TWriteBehindSplit, ::testing::Values(5 * MiB, 20 * MiB));

TEST_F(TWriteBehindTest, EachPartAndItsDirectoryAreSyncedBeforeTheNextDiskQuestion) {
    UseSource(Pattern(3 * 12288 - 5), 12288);
    Splitter.SetDiskRequest(true);
    TStrings expected;
    int questions = 0;
    Log.OnEvent = [&](const std::string& event) {
        if (event.starts_with("NextDisk")) {
            EXPECT_EQ(Calls.Syncs(), expected) << event;
            expected.push_back("SyncData data.bin." + TFileSplitter::GetNumString(questions++));
            expected.push_back("Sync dest");
        }
    };
    Log.Attach(Splitter);
    ASSERT_TRUE(Splitter.Split());
    EXPECT_EQ(questions, 3);
    EXPECT_EQ(Calls.Syncs(), expected);  // the last part too, before success
}

// The restored data wait in a file of their own until verified, here one with a name from the
// start. Written behind, a rebuilt part too, they are on the medium before the check, and the
// name they end under, the restored file's or a kept one's, before the outcome is told.
TEST_F(TWriteBehindTest, RestoredDataAreOnTheMediumBeforeTheCheckAndTheirNameBeforeTheOutcome) {
    const TNamedReplacements named;
    const TBytes source = Pattern(RunBytes);
    // Parts of more than a step: a rebuilt part is written behind on its own.
    const std::int64_t splitSize = 20 * MiB;
    Splitter.SetManifest(true);
    MakePartSet(source, splitSize);
    const std::string manifest = DestDir + "/data.bin.sha256";
    const int parts = static_cast<int>(RunBytes / splitSize) + 1;
    TRecoveryWriter writer(SourceDir + "/data.bin",
                           TRecoveryHeader::ForSplit(parts, 1, splitSize, std::ssize(source)),
                           lanEN);
    ASSERT_TRUE(writer.Write(DestDir, BaseName, {0}, Xor(source)));
    const std::string recoveryPart = DestDir + "/data.bin.rec00";
    std::ofstream(manifest, std::ios::app)
        << HashFiles({recoveryPart}).front() << "  " << ExtractFileName(recoveryPart) << "\n";
    const TBytes part1 = ReadFile(Part(1));
    const struct {
        std::string Name;
        std::function<void()> Damage;
        bool Manifest;
        bool Verified;
    } cases[] = {
        {"every part there", [] {}, true, true},
        {"part 001 missing, rebuilt", [&] { std::filesystem::remove(Part(1)); }, true, true},
        {"part 001 zeroed, refused by its hash, its data cut off and rebuilt",
         [&] { WriteFile(Part(1), TBytes(splitSize, 0)); }, true, true},
        {"part 001 zeroed, no manifest, the data kept",
         [&] { WriteFile(Part(1), TBytes(splitSize, 0)); }, false, false},
    };
    Log.AbortOn = "Missing 1 data.bin.001";
    Log.Attach(Splitter);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove_all(RestoreDir);
        std::filesystem::create_directory(RestoreDir);
        c.Damage();
        if (!c.Manifest) {
            std::filesystem::rename(manifest, manifest + ".away");
        }
        std::string data;
        Log.OnEvent = [&](const std::string& event) {
            if (event.starts_with("Block")) {
                const std::vector<std::filesystem::path> files(
                    std::filesystem::directory_iterator(RestoreDir), {});
                ASSERT_EQ(files.size(), 1u);
                data = files.front().string();
                ExpectWithinWindow({data});
            }
        };
        const std::size_t before = Calls.Calls().size();
        const auto syncsSince = [this, first = Calls.Syncs().size()] {
            const TStrings syncs = Calls.Syncs();
            return TStrings(syncs.begin() + static_cast<std::ptrdiff_t>(first), syncs.end());
        };
        ASSERT_TRUE(Splitter.Unsplit());
        const TStrings durable = {"SyncData " + ExtractFileName(data)};
        EXPECT_EQ(syncsSince(), durable);
        ExpectWriteOutInSteps(before);
        EXPECT_EQ(Splitter.SumCheck(), c.Verified);
        TStrings expected = durable;
        expected.push_back("Sync restored");
        EXPECT_EQ(syncsSince(), expected);
        WriteFile(Part(1), part1);
        if (!c.Manifest) {
            std::filesystem::rename(manifest + ".away", manifest);
        }
    }
}

TEST_F(TWriteBehindTest, FailedWriteOutIsAWriteErrorOfTheFile) {
    const struct {
        TSyncRecorder::TKind Kind;
        bool DiskRequest;
        bool Directory;
    } cases[] = {{TSyncRecorder::skStart, false, false},
                 {TSyncRecorder::skWait, false, false},
                 {TSyncRecorder::skSyncFileSystem, false, true},
                 {TSyncRecorder::skSyncData, true, false},
                 {TSyncRecorder::skSync, true, true}};
    UseSource(Pattern(2 * 12288), 12288);
    Log.Attach(Splitter);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Kind);
        Calls.Fail(c.Kind, EIO);
        Splitter.SetDiskRequest(c.DiskRequest);
        try {
            Splitter.Split();
            FAIL() << "a failed write-out passed";
        } catch (const EWriteError& e) {
            EXPECT_EQ(std::string(e.what()), "Die Datei konnte nicht geschrieben werden: \n" +
                                                 (c.Directory ? DestDir : Part(0)) +
                                                 "\nInput/output error");
        }
    }
}

}  // namespace
}  // namespace quarzel::test
