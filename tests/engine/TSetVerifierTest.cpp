/*
 * Tests the set verifier on part sets made by the splitter fixture. In the first test, each case
 * rebuilds the destination folder, splits a 2500-byte pattern into 1000-byte parts with a
 * manifest, damages the set and checks one finding per part, in part order. The second test checks
 * two things: a set without a manifest gives no findings, and a manifest that lacks a part's line
 * raises an error naming the manifest and the part.
 */
#include "engine/verify/TSetVerifier.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "SplitterFixture.h"
#include "support/ErrorOf.h"

namespace quarzel::test {
namespace {

namespace fs = std::filesystem;

using TSetVerify = TSplitterTest;

// 2500 bytes in parts of 1000 give three parts (000, 001, 002, of 1000, 1000 and 500 bytes), so
// each case lists three states in that order.
TEST_F(TSetVerify, NamesEveryDamagedMissingOrUnreadablePart) {
    const struct {
        const char* Name;
        std::function<void(const std::string& Dir)> Damage;
        std::vector<TPartState> States;
    } cases[] = {
        {"whole",
         [](const std::string&) {},
         {TPartState::Whole, TPartState::Whole, TPartState::Whole}},
        {"missing and damaged",
         [](const std::string& Dir) {
             fs::remove(Dir + "/data.bin.000");
             // Cutting the last part to 10 bytes keeps it present but no longer matching its hash,
             // so it is Damaged; removing 000 makes it Missing.
             fs::resize_file(Dir + "/data.bin.002", 10);
         },
         {TPartState::Missing, TPartState::Whole, TPartState::Damaged}},
        {"a directory in a part's place",
         [](const std::string& Dir) {
             fs::remove(Dir + "/data.bin.001");
             // A directory under a part's name cannot be read as a file, so that part is
             // Unreadable and carries the system's error text as its reason.
             fs::create_directory(Dir + "/data.bin.001");
         },
         {TPartState::Whole, TPartState::Unreadable, TPartState::Whole}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from an empty destination so that damage from an earlier case does not
        // carry over.
        fs::remove_all(DestDir);
        fs::create_directory(DestDir);
        // The manifest has to be switched on before the set is made, since without one Verify has
        // nothing to compare against.
        Splitter.SetManifest(true);
        MakePartSet(Pattern(2500), 1000);
        c.Damage(DestDir);
        const auto findings = TSetVerifier(lanEN).Verify(DestDir, "data.bin");
        ASSERT_TRUE(findings);
        ASSERT_EQ(findings->size(), c.States.size());
        for (std::size_t i = 0; i < c.States.size(); ++i) {
            EXPECT_EQ((*findings)[i].Path, Part(static_cast<int>(i)));
            EXPECT_EQ((*findings)[i].State, c.States[i]) << i;
        }
        // Only the directory case has Unreadable in the middle; its Reason is the standard error
        // text for EISDIR.
        if (c.States[1] == TPartState::Unreadable) {
            EXPECT_EQ((*findings)[1].Reason, "Is a directory");
        }
    }
}

TEST_F(TSetVerify, WithoutManifestThereIsNothingToTellAndAWrongOneIsAnError) {
    MakePartSet(Pattern(2500), 1000);
    // A set made without a manifest gives a false result rather than a list of findings.
    EXPECT_FALSE(TSetVerifier(lanEN).Verify(DestDir, "data.bin"));
    // Part 000 is whole and says three parts; the manifest knows two.
    Splitter.SetSourceFile(SourceDir + "/data.bin");
    Splitter.SetDestDir(DestDir);
    Splitter.SetManifest(true);
    // The second split makes the same three parts, now with a manifest.
    ASSERT_TRUE(Splitter.Split());
    const std::string manifest = DestDir + "/data.bin.sha256";
    const std::string text = ReadText(manifest);
    // Searching back from size()-2 skips the final newline and finds the one before the last line,
    // so the last line, the one for data.bin.002, is cut off. For "a\nb\nc\n" the size is 6,
    // rfind('\n', 4) is 3, and substr(0, 4) keeps "a\nb\n".
    WriteText(manifest, text.substr(0, text.rfind('\n', text.size() - 2) + 1));
    EXPECT_EQ(
        ErrorOf([&] { TSetVerifier(lanEN).Verify(DestDir, "data.bin"); }),
        "The checksum file is invalid: \n" + manifest + "\nThere is no line for: data.bin.002");
}

}  // namespace
}  // namespace quarzel::test
