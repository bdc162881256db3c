/*
 * Checks the SHA-256 manifest that a split writes beside its parts when the manifest property is
 * set. The manifest lists each part by name and hash, in part order, and sha256sum accepts it. A
 * manifest from an earlier set is kept only when a run stops before writing anything; otherwise a
 * run removes it and writes a new one only on completion. A manifest path that cannot be replaced,
 * or a split that fails, ends with no manifest written.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "SplitterFixture.h"
#include "engine/manifest/TManifest.h"
#include "platform/StreamErrors.h"
#include "support/ErrorOf.h"
#include "support/Shell.h"

namespace quarzel::test {
namespace {

using TManifestSplit = TSplitterTest;

TEST_F(TManifestSplit, ListsEveryPartInOrderAndPassesSha256sum) {
    // The sizes are empty, just below, at and just above one part of 1000 bytes, then several
    // parts with a short last one.
    for (const std::size_t size : {0u, 999u, 1000u, 1001u, 3001u, 255000u}) {
        SCOPED_TRACE(size);
        // Emptying the folder each round lets the file count at the end see only this run's
        // output.
        std::filesystem::remove_all(DestDir);
        std::filesystem::create_directory(DestDir);
        const TBytes source = Pattern(size, static_cast<unsigned>(size));
        UseSource(source, 1000);
        Splitter.SetManifest(true);
        ASSERT_TRUE(Splitter.Split());
        ExpectPartSet(source, 1000);
        const TManifest manifest = TManifest::Load(DestDir + "/data.bin.sha256", lanEN);
        const auto& entries = manifest.Entries();
        // One entry for each part, so an empty source still gets an entry for every part
        // SplitCount reports.
        ASSERT_EQ(entries.size(), static_cast<std::size_t>(Splitter.SplitCount()));
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].Name,
                      "data.bin." + TFileSplitter::GetNumString(static_cast<int>(i)));
            EXPECT_EQ(entries[i].Hash, Sha256(ReadFile(Part(static_cast<int>(i)))));
        }
        // Parts and manifest, nothing else (no temporary file left).
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(DestDir), {}),
                  static_cast<long>(entries.size()) + 1);
    }
    // Only the last set, 255000 bytes, is left to check; the cd makes the manifest's bare part
    // names resolve, and sha256sum prints WARNING for lines it cannot parse.
    const TShellRun check = RunShell("cd '" + DestDir + "' && sha256sum -c data.bin.sha256");
    EXPECT_EQ(check.Status, 0) << check.Output;
    EXPECT_EQ(check.Output.find("WARNING"), std::string::npos) << check.Output;
}

TEST_F(TManifestSplit, IsWrittenOnlyByACompleteRunAndAStaleOneNeverStays) {
    const std::string manifest = DestDir + "/data.bin.sha256";
    const struct {
        bool Manifest;
        std::string AbortOn;
        bool Done;
        bool Stale;  // the manifest of the earlier set is still there
    } cases[] = {
        {true, "", true, false},
        {false, "", true, false},  // without the property a stale one goes all the same
        {true, "Exists data.bin.000", false, true},  // nothing written: the old set stays whole
        {true, "Block 0 33", false, false},
        {true, "File 2 100", false, false},  // stopped at the very last event
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.AbortOn);
        // Each case starts from a one-byte part 000 and a manifest holding "old", left by an
        // earlier set.
        UseSource(Pattern(3 * 12288), 12288);
        WriteFile(Part(0), {9});
        WriteFile(manifest, {'o', 'l', 'd'});
        Splitter.SetManifest(c.Manifest);
        Log.Events.clear();
        Log.AbortOn = c.AbortOn;
        Log.Attach(Splitter);
        EXPECT_EQ(Splitter.Split(), c.Done);
        // For example, aborting at "Block 0 33" gives Done false and Stale false, so the old
        // manifest must already be gone.
        EXPECT_EQ(Exists(manifest), c.Stale || (c.Done && c.Manifest));
        if (c.Stale) {
            EXPECT_EQ(ReadFile(manifest), (TBytes{'o', 'l', 'd'}));
        }
    }
}

TEST_F(TManifestSplit, ManifestThatCannotBeRemovedOrWrittenIsAnError) {
    const std::string manifest = DestDir + "/data.bin.sha256";
    UseSource(Pattern(3000), 1000);
    Splitter.SetManifest(true);
    Splitter.SetLanguage(lanEN);
    // A directory in the manifest's place cannot be replaced by a file, so the split fails before
    // any part data is written.
    std::filesystem::create_directory(manifest);
    EXPECT_EQ(ErrorOf([&] { Splitter.Split(); }),
              "Unable to write the file: \n" + manifest + "\nIs a directory");
    EXPECT_EQ(ReadFile(Part(0)).size(), 0u);  // created, and not written

    std::filesystem::remove(manifest);
    Log.OnEvent = [&](const std::string& event) {
        if (event == "File 2 100") {  // the manifest's place is taken after the last part
            std::filesystem::create_directories(manifest + "/x");
        }
    };
    Log.Attach(Splitter);
    EXPECT_EQ(ErrorOf([&] { Splitter.Split(); }),
              "Unable to write the file: \n" + manifest + "\nIs a directory");
    // Parts 0 to 2 plus the manifest's directory make the four entries.
    EXPECT_TRUE(Exists(Part(2)));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(DestDir), {}), 4);  // no temporary
}

TEST_F(TManifestSplit, FailedSplitWritesNone) {
    UseSource(Pattern(3000), 1000);
    Splitter.SetManifest(true);
    // A FIFO where part 2 goes makes the split end with an Exception.
    ASSERT_EQ(::mkfifo(Part(2).c_str(), 0600), 0);
    EXPECT_THROW(Splitter.Split(), Exception);
    EXPECT_FALSE(Exists(DestDir + "/data.bin.sha256"));
}

}  // namespace
}  // namespace quarzel::test
