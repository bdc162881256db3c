/*
 * Tests TManifest, the checksum file of a part set in the line format of sha256sum. A saved
 * manifest must pass sha256sum -c and read back the same, including names that need escaping.
 * Every form of line that sha256sum reads is accepted, and other text is refused with the file,
 * the line and an English or German message. CheckParts matches the lines against the set's part
 * names, RecoveryParts counts recovery part lines, and Load turns a missing or oversized file into
 * a plain error.
 */
#include "engine/manifest/TManifest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/Exception.h"
#include "support/ErrorOf.h"
#include "support/Shell.h"
#include "support/TestFiles.h"

namespace quarzel {
namespace {

using test::TTempDir;

// A is a well-formed 64-digit hash, and B differs from it, so lines using each can be told apart.
const std::string A(64, 'a');
const std::string B = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

TEST(TManifest, WrittenManifestPassesSha256sumAndReadsBack) {
    TTempDir dir;
    // sha256sum escapes backslashes and line breaks in names; the manifest must do the same.
    const std::vector<std::string> names = {"data.bin.000", "data.bin.001", "back\\slash.000",
                                            "line\nbreak.000", "carriage\rreturn.000"};
    TManifest manifest;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Part i holds 1000·i bytes, so the first file is empty.
        const test::TBytes bytes = test::Pattern(1000 * i, static_cast<unsigned>(i));
        test::WriteFile(dir / names[i], bytes);
        manifest.Add(names[i], test::Sha256(bytes));
    }
    manifest.Save(dir / "data.bin.sha256");

    const test::TShellRun check =
        test::RunShell("cd '" + dir.Path() + "' && sha256sum -c data.bin.sha256");
    EXPECT_EQ(check.Status, 0) << check.Output;
    EXPECT_EQ(check.Output.find("WARNING"), std::string::npos) << check.Output;
    // There is one output line per file; a name holding a line break must come out escaped, or the
    // count would exceed 5.
    EXPECT_EQ(std::ranges::count(check.Output, '\n'), 5) << check.Output;

    const TManifest read = TManifest::Load(dir / "data.bin.sha256", lanEN);
    ASSERT_EQ(read.Entries().size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(read.Entries()[i].Name, names[i]);
        EXPECT_EQ(read.Find(names[i]), manifest.Entries()[i].Hash);
    }
    // 64 hex digits, two spaces, the 12-character name and a newline make 79 characters.
    EXPECT_EQ(manifest.Text().substr(0, 79),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855  data.bin.000\n");
    EXPECT_EQ(TManifest::FileName("data.bin"), "data.bin.sha256");
}

TEST(TManifest, ReadsEveryFormOfLineThatSha256sumReads) {
    const std::string upper = "0123456789ABCDEF0123456789abcdef0123456789abcdef0123456789abcdef";
    // The text has a '#' comment line, uppercase hex, the one-space " *" binary form, and a
    // leading backslash that turns "\\\\" into one backslash and "\\n" into a line break. It also
    // has a name that keeps inner and trailing spaces and ends without a newline.
    const TManifest manifest =
        TManifest::Parse("# made by hand\n" + A + "  x.000\n" + upper + " *x.001\n\\" + A +
                             "  a\\\\b\\nc\n" + A + "  with  spaces ",
                         "/p/x.sha256", lanEN);
    ASSERT_EQ(manifest.Entries().size(), 4u);
    // The hash read from the uppercase line compares equal to the lowercase B.
    EXPECT_EQ(manifest.Find("x.001"), B);
    EXPECT_EQ(manifest.Entries()[1].Line, 3);
    EXPECT_EQ(manifest.Entries()[2].Name, "a\\b\nc");
    EXPECT_EQ(manifest.Entries()[3].Name, "with  spaces ");
    EXPECT_FALSE(manifest.Find("x.002"));
}

TEST(TManifest, RefusesWhatIsNotAManifestNamingFileAndLine) {
    // The refusals are: a 63-digit hash, a single space before the name, an empty name, a blank
    // line, a non-hex digit, the unknown escape \t, the "SHA256 (name) = hash" form, and a name
    // given twice.
    const struct {
        std::string Text;
        TSplitLanguage Language;
        std::string Detail;
    } cases[] = {
        {A.substr(1) + "  x.000\n", lanEN, "Line 1 is not in the format of sha256sum."},
        {A + " x.000\n", lanEN, "Line 1 is not in the format of sha256sum."},
        {A + "  \n", lanEN, "Line 1 is not in the format of sha256sum."},
        {A + "  x.000\n\n", lanEN, "Line 2 is not in the format of sha256sum."},
        {std::string("g").append(A, 1) + "  x.000\n", lanDE,
         "Zeile 1 entspricht nicht dem Format von sha256sum."},
        {"\\" + A + "  x\\t\n", lanEN, "Line 1 is not in the format of sha256sum."},
        {"SHA256 (x.000) = " + A + "\n", lanEN, "Line 1 is not in the format of sha256sum."},
        {A + "  x.000\n" + B + "  x.000\n", lanEN, "Line 2 names a second time: x.000"},
        {A + "  x.000\n" + B + "  x.000\n", lanDE, "Zeile 2 nennt ein zweites Mal: x.000"},
    };
    for (const auto& c : cases) {
        // Each message is the heading, the path and the detail, each on its own line.
        const std::string heading = c.Language == lanEN ? "The checksum file is invalid: \n"
                                                        : "Die Prüfsummendatei ist fehlerhaft: \n";
        EXPECT_EQ(test::ErrorOf([&] { TManifest::Parse(c.Text, "/p/x.sha256", c.Language); }),
                  heading + "/p/x.sha256\n" + c.Detail)
            << c.Text;
    }
}

TEST(TManifest, ChecksThatItsLinesAreTheSetsParts) {
    const std::string three = A + "  x.000\n" + A + "  x.001\n" + A + "  x.002\n";
    const std::string heading = "The checksum file is invalid: \n/p/x.sha256\n";
    // With a count, x.000 up to the count minus one must each have a line and nothing beyond.
    // Without one, the lines need only name parts of the set, in any order. x.255 and the
    // four-digit x.0001 are never part names. Recovery lines must start at rec00, so a lone
    // x.rec01 is refused.
    const struct {
        std::string Text;
        std::optional<int> Count;
        std::string Error;  // empty where the lines fit
    } cases[] = {
        {three, 3, ""},
        {three, std::nullopt, ""},
        {A + "  x.002\n" + A + "  x.000\n" + A + "  x.001\n", 3, ""},
        {three, 4, heading + "There is no line for: x.003"},
        {three, 2, heading + "Line 3 names a file that does not belong to the part set: x.002"},
        {three + A + "  y.003\n", std::nullopt,
         heading + "Line 4 names a file that does not belong to the part set: y.003"},
        {A + "  x.255\n", std::nullopt,
         heading + "Line 1 names a file that does not belong to the part set: x.255"},
        {A + "  x.0001\n", std::nullopt,
         heading + "Line 1 names a file that does not belong to the part set: x.0001"},
        {A + "  x.001\n", 2, heading + "There is no line for: x.000"},
        {"", 1, heading + "There is no line for: x.000"},
        {three + A + "  x.rec00\n" + A + "  x.rec01\n", 3, ""},
        {three + A + "  x.rec01\n", 3,
         heading + "Line 4 names a file that does not belong to the part set: x.rec01"},
    };
    for (const auto& c : cases) {
        const TManifest manifest = TManifest::Parse(c.Text, "/p/x.sha256", lanEN);
        const std::string error = test::ErrorOf([&] { manifest.CheckParts("x", c.Count); });
        // ErrorOf's "(no error)" stands for a check that passed.
        EXPECT_EQ(error, c.Error.empty() ? "(no error)" : c.Error) << c.Text;
    }
}

TEST(TManifest, CountsTheRecoveryPartsFromTheFirstOnWithoutAGap) {
    const struct {
        std::string Text;
        int Count;
    } cases[] = {
        {A + "  x.000\n", 0},
        {A + "  x.000\n" + A + "  x.rec00\n" + A + "  x.rec01\n", 2},
        {A + "  x.rec00\n" + A + "  x.rec02\n" + A + "  y.rec01\n", 1},
    };
    // Counting stops at the first gap: rec00 then rec02 gives 1. y.rec01 belongs to another base
    // name.
    for (const auto& c : cases) {
        EXPECT_EQ(TManifest::Parse(c.Text, "/p/x.sha256", lanEN).RecoveryParts("x"), c.Count)
            << c.Text;
    }
}

TEST(TManifest, AnUnreadableOrHugeFileIsAClearError) {
    TTempDir dir;
    EXPECT_EQ(test::ErrorOf([&] { TManifest::Load(dir / "x.sha256", lanEN); }),
              "Unable to read the checksum file: \n" + (dir / "x.sha256") +
                  "\nNo such file or directory");
    // One byte over 1 MiB is refused as too large, with the German message under lanDE.
    test::WriteFile(dir / "big.sha256", test::TBytes((1 << 20) + 1, 'a'));
    EXPECT_EQ(test::ErrorOf([&] { TManifest::Load(dir / "big.sha256", lanDE); }),
              "Die Prüfsummendatei ist fehlerhaft: \n" + (dir / "big.sha256") +
                  "\nDie Datei ist zu groß.");
}

}  // namespace
}  // namespace quarzel
