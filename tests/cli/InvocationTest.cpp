/*
 * Runs the quarzel-cli program end to end and compares its exit status, standard output, standard
 * error and the files it leaves with what each case expects. Most cases are rows of three
 * TInvocation tables. RunAll gives each row a fresh folder, lets its Prepare hook damage, remove
 * or replace files, replaces every '@' in arguments and expected text with that folder, runs the
 * program and then calls Verify. The helpers above the tables build part sets through the engine
 * classes or through the program, add recovery parts and manifests, and forge headers and tables.
 * The remaining tests loop over kinds of input or need locks, full disks, long names or chosen
 * languages.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>

#include "CliProcess.h"
#include "engine/FileSplitter.h"
#include "engine/format/TPartSetFormat.h"
#include "engine/manifest/TManifest.h"
#include "engine/recovery/TCellTable.h"
#include "engine/recovery/TRecoveryWriter.h"
#include "platform/FileHashes.h"
#include "support/Shell.h"
#include "support/TTmpfs.h"
#include "support/TestFiles.h"

namespace quarzel::test {
namespace {

namespace fs = std::filesystem;

// Every case gets a fresh directory (written @ below) holding src.bin of 10,000 bytes, an
// empty out/, and parts/ with the part set of src.bin at 4 KByte: src.bin.000 to .002.
struct TInvocation {
    // Shown by SCOPED_TRACE, so a failed check names its case.
    const char* Name;
    // Each argument has every '@' replaced by the case's folder before the run.
    std::vector<std::string> Args;
    // The expected exit status. As the tables use it: 0 is success, 2 a command line the program
    // rejects, 3 a break such as a --no-overwrite refusal, 4 damage found, 5 parts missing, and 1
    // most other failures.
    int Status;
    // An empty string demands that nothing was printed, while std::nullopt leaves the stream
    // unchecked.
    std::optional<std::string> Out;  // the whole of standard output, where given
    std::optional<std::string> Err;  // the whole of standard error, where given
    // Pieces that must each appear somewhere in standard error, '@' replaced as in Args. They are
    // used where the full text, such as a usage screen, is not spelled out.
    std::vector<std::string> ErrHas = {};
    // Extra environment for the run, used here to choose a language through the locale variables.
    TEnvironment Env = {};
    // Runs after the common setup of src.bin, out/ and parts/ and before the program. It receives
    // the folder itself, not text with '@'.
    std::function<void(const std::string& Dir)> Prepare = {};
    // Runs after all output checks, to look at the files the program left behind.
    std::function<void(const std::string& Dir)> Verify = {};
    // When set, the program starts in the case's folder, so relative arguments such as src.bin and
    // out resolve there.
    bool RunInDir = false;
};

// The content of every case's src.bin; restored files are compared against this same vector.
const TBytes Source = Pattern(10000);
const std::string English = "--lang=en";
// The progress lines of a split at 4K into out/: 10000 bytes fill parts of 4096, 4096 and 1808
// data bytes, hence three lines.
const std::string Lines =
    "part 1/3 done: @/out/src.bin.000\npart 2/3 done: @/out/src.bin.001\n"
    "part 3/3 done: @/out/src.bin.002\n";
// The start of every error line.
const std::string E = "quarzel-cli: ";
// The two lines that end a run broken off, both after a --no-overwrite refusal and after a disk
// prompt that cannot be asked without a terminal.
const std::string EnglishBreak = E + "User break.\n" + E + "Probably incomplete procedure.\n";

// Replaces each '@' with Dir. The search resumes after the inserted text, so an '@' inside Dir
// itself is never replaced again. For example "@/out" with Dir "/tmp/a" becomes "/tmp/a/out".
std::string InDir(std::string Text, const std::string& Dir) {
    for (std::size_t at = Text.find('@'); at != std::string::npos; at = Text.find('@', at)) {
        Text.replace(at, 1, Dir);
        at += Dir.size();
    }
    return Text;
}

// Splits src.bin through the engine directly, not through the program, into parts/ at 4096 bytes.
// ASSERT_TRUE in a void helper ends only this helper on failure; the caller goes on with whatever
// parts exist.
void MakePartSet(const std::string& Dir, bool Manifest = false) {
    TFileSplitter splitter;
    splitter.SetSplitSize(4096);
    splitter.SetSourceFile(Dir + "/src.bin");
    splitter.SetDestDir(Dir + "/parts");
    splitter.SetManifest(Manifest);
    ASSERT_TRUE(splitter.Split());
}

// Has the shape of a Prepare hook so that table rows can name it. It splits into parts/ again,
// this time writing the manifest.
void WithManifest(const std::string& Dir) {
    MakePartSet(Dir, true);
}

void ExpectManifestPasses(const std::string& Dir) {
    // sha256sum runs inside out/ because the manifest names parts without a folder. -c prints one
    // OK line for each file it checks: three for src.bin at 4K.
    const TShellRun check = RunShell("cd '" + Dir + "/out' && sha256sum -c src.bin.sha256");
    EXPECT_EQ(check.Status, 0) << check.Output;
    EXPECT_EQ(check.Output, "src.bin.000: OK\nsrc.bin.001: OK\nsrc.bin.002: OK\n");
}

void ExpectSplitOf(const std::string& Dir) {
    // Part 000 carries one byte before its 4096 data bytes, the count byte that the hostile cases
    // zero. The last part carries one after its 1808 data bytes, the checksum byte: 10000 - 2 *
    // 4096 = 1808, plus 1 is 1809.
    EXPECT_EQ(ReadFile(Dir + "/out/src.bin.000").size(), 4097u);
    EXPECT_EQ(ReadFile(Dir + "/out/src.bin.002").size(), 1809u);
}

// Recovery parts src.bin.rec00 and .rec01 beside the part set in parts/, and the manifest
// of all five parts; of version 1, which has no table of cells, where told.
void AddRecovery(const std::string& Dir, int Version = TRecoveryHeader::Version) {
    // The arguments 3, 2, 4096 and 10000 match MakePartSet's split, so the two recovery parts
    // belong to the three parts already in parts/. The messages later count such a set as 5 parts.
    TRecoveryHeader set = TRecoveryHeader::ForSplit(3, 2, 4096, 10000);
    // Set after ForSplit, so a case can write version 1 recovery parts. The later cases see those
    // counted by whole files rather than by cells.
    set.FormatVersion = Version;
    TRecoveryWriter writer(Dir + "/src.bin", set, lanEN);
    // Writes recovery parts 0 and 1, that is src.bin.rec00 and .rec01, beside the parts.
    ASSERT_TRUE(writer.Write(Dir + "/parts", "src.bin", {0, 1}, Xor(Source)));
    TManifest manifest;
    // Lists the three parts, then the two recovery parts, each hashed as it is on disk now. Any
    // damage a Prepare hook does afterwards therefore makes a file disagree with its line.
    for (const std::string ending : {"000", "001", "002", "rec00", "rec01"}) {
        manifest.Add("src.bin." + ending, HashFiles({Dir + "/parts/src.bin." + ending})[0]);
    }
    manifest.Save(Dir + "/parts/src.bin.sha256");
}

// Recovery part Path made to speak for another set: Other's header, sealed with its CRC.
void Reshape(const std::string& Path, const TRecoveryHeader& Other) {
    // Only the header bytes at the start are overwritten. The code and table after them still
    // belong to the set in parts/, so the file claims a set other than the one its contents were
    // made for.
    const auto header = Other.Encode();
    TBytes bytes = ReadFile(Path);
    std::copy(header.begin(), header.end(), bytes.begin());
    WriteFile(Path, bytes);
}

// out/ holds a set of one part, src.bin.000, whose only recovery part is lost.
void OnePartSetWithoutItsRecoveryPart(const std::string& Dir) {
    // 10000 bytes at 20K fit in one part, so the program writes src.bin.000, one recovery part and
    // a manifest naming both.
    ASSERT_EQ(
        RunCli({"split", Dir + "/src.bin", Dir + "/out", "--size", "20K", "--recovery", "1", "-q"})
            .Status,
        0);
    // The manifest still lists rec00, so verify and repair find it missing.
    fs::remove(Dir + "/out/src.bin.rec00");
}

// parts/ holds big.bin of 600,000 bytes split at 200,000 bytes with one recovery part and its
// manifest: four cells of 64 KiB to a part, the last one short. A byte is changed in each
// cell named: file ending and row.
void ScatteredDamage(const std::string& Dir,
                     const std::vector<std::pair<std::string, int>>& Cells) {
    WriteFile(Dir + "/big.bin", Pattern(600000));
    // 600000 bytes at 200000 make parts 000 to 002, and --recovery 1 adds rec00. The program
    // writes the manifest too.
    ASSERT_EQ(RunCli({"split", Dir + "/big.bin", Dir + "/parts", "--size", "200000B", "--recovery",
                      "1", "-q"})
                  .Status,
              0);
    for (const auto& [ending, row] : Cells) {
        const std::string path = Dir + "/parts/big.bin." + ending;
        TBytes bytes = ReadFile(path);
        // Row r of a file starts r * 65536 bytes after the first byte of its cells: part 000 has
        // its count byte first, the recovery part a 32-byte header, and the other parts none.
        const std::size_t start = ending == "000" ? 1 : ending == "rec00" ? 32 : 0;
        // Byte 5 of the cell is changed. For example, {"rec00", 3} changes byte 32 + 196608 + 5 =
        // 196645, inside the short last cell that repair reports as bytes 196640–200031, since
        // 200000 - 3 * 65536 = 3392 bytes.
        bytes.at(start + static_cast<std::size_t>(row) * 65536 + 5) ^= 0x21;
        WriteFile(path, bytes);
    }
}

// A cell in each file, each in a row of its own.
void CellInEachFile(const std::string& Dir) {
    // Four damaged files against one recovery part, but no row has more than one bad cell, so each
    // row can be rebuilt.
    ScatteredDamage(Dir, {{"000", 0}, {"001", 1}, {"002", 2}, {"rec00", 3}});
}

// Two cells in row 1.
void TwoCellsInARow(const std::string& Dir) {
    // Row 1 of part 000 runs from byte 65537 to 131072 because of its count byte, while row 1 of
    // 002 runs from 65536 to 131071. Two bad cells at one offset is more than one recovery part
    // can rebuild.
    ScatteredDamage(Dir, {{"000", 1}, {"002", 1}});
}

void ExpectWholeBigSet(const std::string& Dir) {
    // With --quiet, sha256sum prints only failures, and the status is 0 only if every line of
    // big.bin.sha256 matches. The restore then proves that the parts also join back to the
    // original data.
    EXPECT_EQ(RunShell("cd " + Dir + "/parts && sha256sum -c --quiet big.bin.sha256").Status, 0);
    const TCliRun restore = RunCli({"restore", Dir + "/parts/big.bin", Dir + "/out", "-q"});
    EXPECT_EQ(restore.Status, 0) << restore.Err;
    EXPECT_TRUE(ReadFile(Dir + "/out/big.bin") == Pattern(600000));
}

void ExpectWholeSet(const std::string& Dir) {
    // Status 0 only if every part and recovery part matches its line in the manifest, which is how
    // a repair is judged whole.
    EXPECT_EQ(RunShell("cd " + Dir + "/parts && sha256sum -c --quiet src.bin.sha256").Status, 0);
}

void FlipLastByte(const std::string& Path) {
    TBytes bytes = ReadFile(Path);
    // Flipping every bit of the last byte always changes the file's hash. In a last part, that
    // byte is its checksum byte.
    bytes.back() ^= 0xFF;
    WriteFile(Path, bytes);
}

// After a checksum mismatch the joined data stay beside the restored file's name, which is
// not taken.
void ExpectKeptData(const std::string& Dir, const std::string& Name) {
    // Kept data are named with a dot, the restored name and another dot, followed by a part not
    // checked here.
    std::vector<std::string> kept;
    for (const auto& entry : fs::directory_iterator(Dir)) {
        if (entry.path().filename().string().starts_with("." + Name + ".")) {
            kept.push_back(entry.path());
        }
    }
    // Exactly one such file must exist, and it must be as long as the source, since it holds the
    // whole joined data.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadFile(kept[0]).size(), Source.size());
}

// The first lines of a restore whose result differs from the original; the kept file's path
// follows after another E.
const std::string KeptEnglish = E + "Restored file is not identical with the original.\n" + E +
                                "The joined data are kept in the file:\n" + E;

// The table behind the code of the recovery part Ending of a set of src.bin at 4 KByte with
// RecoveryParts recovery parts, changed by Change and sealed again with its checksum.
void ForgeTable(const std::string& Dir, const std::string& Ending,
                const std::function<void(TCellTable&)>& Change, int RecoveryParts = 2) {
    const std::string path = Dir + "/parts/src.bin." + Ending;
    TBytes bytes = ReadFile(path);
    // The table starts after the 32-byte header and the 4096-byte code of a recovery part of a set
    // at 4 KByte.
    const auto start = static_cast<std::ptrdiff_t>(32 + 4096);
    TCellTable table;
    ASSERT_TRUE(
        TCellTable::Parse({bytes.begin() + start, bytes.end()}, 1, 3 + RecoveryParts, table));
    Change(table);
    const std::vector<unsigned char> forged = table.Encode();
    // The re-encoded table is copied over the old one in place, so the file keeps its length only
    // if Encode gives the same size for the same shape.
    std::copy(forged.begin(), forged.end(), bytes.begin() + start);
    WriteFile(path, bytes);
}

// A cell's sum of part 001 in the table of recovery part Ending, sealed again.
void ForgeEntry(const std::string& Dir, const std::string& Ending, int RecoveryParts = 2) {
    ForgeTable(
        Dir, Ending,
        [](TCellTable& Table) {
            // Adding one byte to the sum kept for part 001's cell in row 0 makes the table
            // disagree with the data, while Encode afterwards seals it again.
            const unsigned char more = 1;
            Table.Add(1, 0, &more, 1);
        },
        RecoveryParts);
}

// Recovery part 0 of a set of the same shape from other data of the same size, as
// yesterday's split left it beside today's.
void RecoveryPartOfYesterday(const std::string& Dir) {
    // Writes today's recovery parts and manifest first, so the manifest keeps today's hash of
    // rec00 after the copy below.
    AddRecovery(Dir);
    fs::create_directory(Dir + "/yesterday");
    WriteFile(Dir + "/yesterday/src.bin", Pattern(10000, 9));
    // The same shape as today's set, so the copied rec00 carries a header fit for this set, but
    // code and a table made from other data.
    TRecoveryWriter writer(Dir + "/yesterday/src.bin", TRecoveryHeader::ForSplit(3, 2, 4096, 10000),
                           lanEN);
    ASSERT_TRUE(writer.Write(Dir + "/yesterday", "src.bin", {0}, Xor(Pattern(10000, 9))));
    fs::copy_file(Dir + "/yesterday/src.bin.rec00", Dir + "/parts/src.bin.rec00",
                  fs::copy_options::overwrite_existing);
}

// parts/ holds src.bin in two parts of 5,000 bytes and one recovery part, with a byte appended
// to part 000 and a byte changed in the recovery part's cell.
void StrayByteAndABadCell(const std::string& Dir) {
    // 10000 bytes at 5000B make parts 000 and 001 and one recovery part, rec00. With the appended
    // byte, part 000 becomes 1 + 5000 + 1 = 5002 bytes.
    ASSERT_EQ(RunCli({"split", Dir + "/src.bin", Dir + "/parts", "--size", "5000B", "--recovery",
                      "1", "-q"})
                  .Status,
              0);
    TBytes first = ReadFile(Dir + "/parts/src.bin.000");
    first.push_back(0x5A);
    WriteFile(Dir + "/parts/src.bin.000", first);
    TBytes recovery = ReadFile(Dir + "/parts/src.bin.rec00");
    // Byte 100 of rec00 lies in its code, inside the cell that repair reports as bytes 32–5031:
    // 5000 bytes after the 32-byte header.
    recovery[100] ^= 0x21;
    WriteFile(Dir + "/parts/src.bin.rec00", recovery);
}

// A restore with AddRecovery's set, part Ending replaced by what Replace puts there.
TInvocation RestoreInPlaceOf(const char* Name, const char* Ending,
                             void (*Replace)(const std::string& Path)) {
    // The Prepare lambda captures Ending and Replace by value because it runs later, in RunAll,
    // after this call has returned. Ending points to a string literal, which lives as long as the
    // table.
    return {Name,
            {"restore", "@/parts/src.bin", "@/out", "-q", English},
            0,
            "",
            "",
            {},
            {},
            [=](const std::string& Dir) {
                AddRecovery(Dir);
                const std::string path = Dir + "/parts/src.bin." + Ending;
                // The part is removed first, because mkfifo and create_symlink both fail on a path
                // that already exists.
                fs::remove(path);
                Replace(path);
            },
            [](const std::string& Dir) { EXPECT_EQ(ReadFile(Dir + "/out/src.bin"), Source); }};
}

// An empty file at a part's name: no count byte, no data and no checksum byte.
void EmptyFile(const std::string& Path) {
    WriteFile(Path, {});
}

// A FIFO at a part's name. Nothing ever writes into it.
void NamedPipe(const std::string& Path) {
    ASSERT_EQ(::mkfifo(Path.c_str(), 0644), 0);
}

// A link whose target reads as zeros without end, so a part read through it never reaches an end
// of file.
void LinkToZero(const std::string& Path) {
    fs::create_symlink("/dev/zero", Path);
}

// Split, restore, verify and check on the set MakePartSet leaves in parts/, which has no recovery
// parts. A manifest exists only where Prepare calls WithManifest.
const TInvocation Invocations[] = {
    {"version", {"--version"}, 0, "quarzel-cli 1.3\n", ""},
    {"no command", {}, 2, "", std::nullopt, {E + "No command given.\n\nUsage:\n"}},
    {"unknown option",
     {"split", "@/src.bin", "@/out", "--size", "4K", "--fast"},
     2,
     "",
     std::nullopt,
     {E + "Unknown option: --fast\n", "\nMore: quarzel-cli --help\n"},
     {{"LC_ALL", "en_US.UTF-8"}}},
    {"-q is --quiet",
     {"split", "@/src.bin", "@/out", "--size", "4K", "--quiet"},
     0,
     "",
     "",
     {},
     {},
     {},
     ExpectSplitOf},
    {"--quiet where it does not belong, as written",
     {"check", "@/parts/src.bin", "--quiet", English},
     2,
     "",
     std::nullopt,
     {E + "Option not valid for this command: --quiet\n"}},
    {"bad size",
     {"split", "@/src.bin", "@/out", "--size", "4X", English},
     2,
     "",
     std::nullopt,
     {E + "Invalid split size! 4X\n"}},
    {"size 0",
     {"split", "@/src.bin", "@/out", "--size", "0", English},
     2,
     "",
     std::nullopt,
     {"Invalid split size! 0\n"}},
    {"missing size",
     {"split", "@/src.bin", "@/out", English},
     2,
     "",
     std::nullopt,
     {"split needs --size SIZE.\n"}},
    {"missing destination",
     {"split", "@/src.bin", "--size", "4K", English},
     2,
     "",
     std::nullopt,
     {"Missing argument DESTDIR\n"}},
    {"option not for check",
     {"check", "@/parts/src.bin", "-q", English},
     2,
     "",
     std::nullopt,
     {"Option not valid for this command: -q\n"}},
    {"split, a line per part",
     {"split", "@/src.bin", "@/out", "--size", "4K", English},
     0,
     "",
     Lines,
     {},
     {},
     {},
     ExpectSplitOf},
    {"split, quiet",
     {"split", "@/src.bin", "@/out", "--size", "4K", "-q"},
     0,
     "",
     "",
     {},
     {},
     {},
     ExpectSplitOf},
    {"split, relative paths",
     {"split", "src.bin", "out", "--size", "4K", English},
     0,
     "",
     Lines,
     {},
     {},
     {},
     ExpectSplitOf,
     true},
    {"split, fat32",
     {"split", "@/src.bin", "@/out", "--size", "fat32", "-q"},
     0,
     "",
     "",
     {},
     {},
     {},
     [](const std::string& Dir) { EXPECT_EQ(ReadFile(Dir + "/out/src.bin.000").size(), 10002u); }},
    {"split, source missing",
     {"split", "@/none.bin", "@/out", "--size", "4K", English},
     1,
     "",
     E + "The source file not exists: \n" + E + "@/none.bin\n" + E + "No such file or directory\n"},
    {"split, destination missing in German",
     {"split", "@/src.bin", "@/nowhere", "--size", "4K", "--lang", "de"},
     1,
     "",
     E + "Das Zielverzeichnis existiert nicht: \n" + E + "@/nowhere\n" + E +
         "No such file or directory\n"},
    {"split, too many parts",
     {"split", "@/src.bin", "@/out", "--size", "1B", English},
     1,
     "",
     E + "Too many files: 10000 (max. 255).\n"},
    {"split overwrites by default",
     {"split", "@/src.bin", "@/out", "--size", "4K", "-q"},
     0,
     "",
     "",
     {},
     {},
     [](const std::string& Dir) {
         // A stale three-byte part 001 from an earlier run. Without --no-overwrite, the split
         // writes over it and ends with status 0.
         WriteFile(Dir + "/out/src.bin.001", {1, 2, 3});
     },
     ExpectSplitOf},
    {"split, --no-overwrite meets a part",
     {"split", "@/src.bin", "@/out", "--size", "4K", "--no-overwrite", "-q", English},
     3,
     "",
     E + "File already exists:\n" + E + "@/out/src.bin.001\n" + EnglishBreak,
     {},
     {},
     [](const std::string& Dir) {
         // The same stale 001. With --no-overwrite the split stops at it, and Verify shows its
         // three bytes are left as they were.
         WriteFile(Dir + "/out/src.bin.001", {1, 2, 3});
     },
     [](const std::string& Dir) { EXPECT_EQ(ReadFile(Dir + "/out/src.bin.001").size(), 3u); }},
    {"split, --ask-disk without a terminal",
     {"split", "@/src.bin", "@/out", "--size", "4K", "--ask-disk", English},
     3,
     "",
     E + "[Confirmation] Please insert disk 1 / 3.\n" + E + "File: @/out/src.bin.000\n" +
         EnglishBreak},
    {"split, --ask-disk without a terminal in German",
     {"split", "@/src.bin", "@/out", "--size", "4K", "--ask-disk", "-q"},
     3,
     "",
     E + "[Bestätigung] Bitte legen Sie den Datenträger 1 / 3 ein.\n" + E +
         "Datei: @/out/src.bin.000\n" + E + "Manueller Abbruch.\n" + E +
         "Die Datei wurde wahrscheinlich nicht komplett zerlegt.\n",
     {},
     {{"LANG", "de_DE.UTF-8"}}},
    {"restore and verify",
     {"restore", "@/parts/src.bin", "@/out", English},
     0,
     "",
     "part 1/3 done: @/parts/src.bin.000\npart 2/3 done: @/parts/src.bin.001\n"
     "part 3/3 done: @/parts/src.bin.002\nProof checksum ... Ok.\n",
     {},
     {},
     {},
     [](const std::string& Dir) { EXPECT_EQ(ReadFile(Dir + "/out/src.bin"), Source); }},
    {"restore, checksum mismatch",
     {"restore", "@/parts/src.bin", "@/out", "-q", English},
     4,
     "",
     std::nullopt,
     {KeptEnglish + "@/out/.src.bin."},
     {},
     [](const std::string& Dir) { FlipLastByte(Dir + "/parts/src.bin.002"); },
     [](const std::string& Dir) {
         // After the mismatch no file carries the restored name; only the hidden kept file sits
         // beside where it would be.
         EXPECT_FALSE(Exists(Dir + "/out/src.bin"));
         ExpectKeptData(Dir + "/out", "src.bin");
     }},
    {"restore, checksum mismatch in German",
     {"restore", "@/parts/src.bin", "@/out", "-q", "--lang", "de"},
     4,
     "",
     std::nullopt,
     {E + "Daten sind verwurschtelt!\n" + E +
      "(Die zusammengesetzte Datei entspricht nicht dem Original.)\n" + E +
      "Die zusammengesetzten Daten stehen in der Datei:\n" + E + "@/out/.src.bin."},
     {},
     [](const std::string& Dir) { FlipLastByte(Dir + "/parts/src.bin.002"); }},
    {"restore of a damaged set over the original",
     {"restore", "@/parts/src.bin", "@", "-q", English},
     4,
     "",
     std::nullopt,
     {KeptEnglish + "@/.src.bin."},
     {},
     [](const std::string& Dir) { FlipLastByte(Dir + "/parts/src.bin.001"); },
     [](const std::string& Dir) {
         // Restoring into the folder that holds the original: src.bin still equals Source, and the
         // kept data sit beside it.
         EXPECT_EQ(ReadFile(Dir + "/src.bin"), Source);
         ExpectKeptData(Dir, "src.bin");
     }},
    {"restore, empty destination",
     {"restore", "@/parts/src.bin", "", English},
     2,
     "",
     std::nullopt,
     {E + "Empty argument DESTDIR\n"}},
    {"restore, missing part without a terminal, found before writing",
     {"restore", "@/parts/src.bin", "@/out", "-q", "--lang", "de"},
     5,
     "",
     E + "Folgende Dateien sind nicht vorhanden:\nquarzel-cli:\n" + E + "@/parts/src.bin.001\n",
     {},
     {},
     [](const std::string& Dir) { fs::remove(Dir + "/parts/src.bin.001"); },
     [](const std::string& Dir) { EXPECT_TRUE(fs::is_empty(Dir + "/out")); }},
    {"restore named by its part 002, part 000 missing",
     {"restore", "@/parts/src.bin.002", "@/out", "-q", English},
     5,
     "",
     E + "Following files not found:\nquarzel-cli:\n" + E + "@/parts/src.bin.000\n",
     {},
     {},
     [](const std::string& Dir) { fs::remove(Dir + "/parts/src.bin.000"); },
     [](const std::string& Dir) { EXPECT_TRUE(fs::is_empty(Dir + "/out")); }},
    {"restore named by its part 002",
     {"restore", "@/parts/src.bin.002", "@/out", "-q", English},
     0,
     "",
     "",
     {},
     {},
     {},
     [](const std::string& Dir) { EXPECT_EQ(ReadFile(Dir + "/out/src.bin"), Source); }},
    {"restore, --ask-disk, missing part without a terminal",
     {"restore", "@/parts/src.bin", "@/out", "--ask-disk", "-q", English},
     5,
     "",
     E + "Following files not found:\nquarzel-cli:\n" + E + "@/parts/src.bin.002\n",
     {},
     {},
     [](const std::string& Dir) { fs::remove(Dir + "/parts/src.bin.002"); }},
    {"restore, --no-overwrite meets the restored file",
     {"restore", "@/parts/src.bin", "@/out", "--no-overwrite", "-q", English},
     3,
     "",
     E + "File already exists:\n" + E + "@/out/src.bin\n" + EnglishBreak,
     {},
     {},
     [](const std::string& Dir) { WriteFile(Dir + "/out/src.bin", {7}); },
     [](const std::string& Dir) { EXPECT_EQ(ReadFile(Dir + "/out/src.bin"), TBytes{7}); }},
    {"restore, damaged part set",
     {"restore", "@/parts/src.bin", "@/out", "-q", English},
     4,
     "",
     E + "The part file is damaged: \n" + E + "@/parts/src.bin.000\n" + E + "The file is empty.\n",
     {},
     {},
     [](const std::string& Dir) { WriteFile(Dir + "/parts/src.bin.000", {}); }},
    {"split writes a manifest that sha256sum accepts",
     {"split", "@/src.bin", "@/out", "--size", "4K", "-q"},
     0,
     "",
     "",
     {},
     {},
     {},
     ExpectManifestPasses},
    {"split, --no-manifest",
     {"split", "@/src.bin", "@/out", "--size", "4K", "--no-manifest", "-q"},
     0,
     "",
     "",
     {},
     {},
     {},
     [](const std::string& Dir) { EXPECT_FALSE(Exists(Dir + "/out/src.bin.sha256")); }},
    {"split, standard input without --name",
     {"split", "-", "@/out", "--size", "4K", English},
     2,
     "",
     std::nullopt,
     {E + "split - needs --name NAME.\n"}},
    {"split, --name without standard input",
     {"split", "@/src.bin", "@/out", "--size", "4K", "--name", "x", English},
     2,
     "",
     std::nullopt,
     {E + "--name only goes with SOURCE -.\n"}},
    {"split, --name with a directory",
     {"split", "-", "@/out", "--size", "4K", "--name", "../x", English},
     2,
     "",
     std::nullopt,
     {E + "Invalid file name for --name: ../x\n"}},
    {"split, --ask-disk with standard input",
     {"split", "-", "@/out", "--size", "4K", "--name", "x", "--ask-disk", English},
     2,
     "",
     std::nullopt,
     {E + "--ask-disk does not go with SOURCE -: part 000 gets the number of parts only at the end "
          "and must stay reachable.\n"}},
    {"restore, a damaged part named by the manifest, the existing file kept",
     {"restore", "@/parts/src.bin", "@/out", "-q", English},
     4,
     "",
     E + "The part file is damaged: \n" + E + "@/parts/src.bin.001\n" + E +
         "SHA-256 does not match.\n",
     {},
     {},
     [](const std::string& Dir) {
         // Part 001 no longer matches its manifest line, and out/ already holds a one-byte src.bin
         // that the failed restore has to leave alone.
         WithManifest(Dir);
         FlipLastByte(Dir + "/parts/src.bin.001");
         WriteFile(Dir + "/out/src.bin", {7});
     },
     [](const std::string& Dir) {
         // out/ holds only that file. Damage found through the manifest leaves no kept data
         // behind, unlike a checksum mismatch after joining.
         EXPECT_EQ(ReadFile(Dir + "/out/src.bin"), TBytes{7});
         EXPECT_EQ(std::distance(fs::directory_iterator(Dir + "/out"), {}), 1);
     }},
    {"restore, part 000 as ORIGINAL",
     {"restore", "@/parts/src.bin.000", "@/out", "-q"},
     0,
     "",
     "",
     {},
     {},
     WithManifest,
     [](const std::string& Dir) { EXPECT_EQ(ReadFile(Dir + "/out/src.bin"), Source); }},
    {"verify, whole",
     {"verify", "@/parts/src.bin", English},
     0,
     "The part set is whole.\n",
     "",
     {},
     {},
     WithManifest},
    {"verify, part 000 as ORIGINAL in German",
     {"verify", "@/parts/src.bin.000", "--lang", "de"},
     0,
     "Der Teilesatz ist vollständig und unbeschädigt.\n",
     "",
     {},
     {},
     WithManifest},
    {"verify, damaged and missing",
     {"verify", "@/parts/src.bin", English},
     4,
     "@/parts/src.bin.000: SHA-256 does not match.\n@/parts/src.bin.002: missing.\n"
     "The part set is not whole: 1 damaged, 1 missing.\n",
     "",
     {},
     {},
     [](const std::string& Dir) {
         // One damaged and one missing part. verify reports both and exits with 4, so damage
         // decides the status over missing parts.
         WithManifest(Dir);
         FlipLastByte(Dir + "/parts/src.bin.000");
         fs::remove(Dir + "/parts/src.bin.002");
     }},
    {"verify, missing in German",
     {"verify", "@/parts/src.bin", "--lang", "de"},
     5,
     "@/parts/src.bin.001: fehlt.\n"
     "Der Teilesatz ist nicht vollständig: 0 beschädigt, 1 fehlen.\n",
     "",
     {},
     {},
     [](const std::string& Dir) {
         // Missing parts only, which gives status 5.
         WithManifest(Dir);
         fs::remove(Dir + "/parts/src.bin.001");
     }},
    {"verify, no manifest",
     {"verify", "@/parts/src.bin", English},
     1,
     "",
     E + "No checksum file found: \n" + E + "@/parts/src.bin.sha256\n" + E +
         "No such file or directory\n"},
    // Without a terminal, check lists the missing paths alone.
    {"check, part 000 as ORIGINAL", {"check", "@/parts/src.bin.000", English}, 0, "", ""},
    {"check, complete", {"check", "@/parts/src.bin", English}, 0, "", ""},
    {"check, parts missing",
     {"check", "@/parts/src.bin", English},
     5,
     "@/parts/src.bin.001\n@/parts/src.bin.002\n",
     "",
     {},
     {},
     [](const std::string& Dir) {
         // check needs no manifest. Without a terminal, it prints each missing path on standard
         // output, one per line, and exits with 5.
         fs::remove(Dir + "/parts/src.bin.001");
         fs::remove(Dir + "/parts/src.bin.002");
     }},
    {"check, part 000 missing",
     {"check", "@/parts/src.bin", "--lang", "de"},
     5,
     "@/parts/src.bin.000\n",
     "",
     {},
     {},
     [](const std::string& Dir) { fs::remove(Dir + "/parts/src.bin.000"); }},
};

// The same for recovery parts: split --recovery, repair and a restore that rebuilds.
const TInvocation RecoveryInvocations[] = {
    {"split, recovery parts after the last part",
     {"split", "@/src.bin", "@/out", "--size", "4K", "--recovery", "2", English},
     0,
     "",
     Lines + "recovery part 1/2 done: @/out/src.bin.rec00\n"
             "recovery part 2/2 done: @/out/src.bin.rec01\n",
     {},
     {},
     {},
     [](const std::string& Dir) {
         // rec01 holds a 32-byte header, 4096 bytes of code (the split size) and then the table.
         ExpectSplitOf(Dir);
         // One row of five cells in the table behind the code.
         EXPECT_EQ(ReadFile(Dir + "/out/src.bin.rec01").size(), 32u + 4096u + 5 * 4 + 5);
     }},
    {"split, recovery lines follow the parts' lines in the one manifest",
     {"split", "@/src.bin", "@/parts", "--size", "4K", "--recovery=2", "-q"},
     0,
     "",
     "",
     {},
     {},
     [](const std::string& Dir) {
         // A manifest of only the three data parts is there before the split, so the check below
         // shows the split wrote its own over it.
         RunShell("cd " + Dir + "/parts && sha256sum src.bin.00? > src.bin.sha256");
     },
     [](const std::string& Dir) {
         // sha256sum -c checks lines in file order, so the expected output also fixes the order of
         // lines in the manifest.
         const TShellRun check = RunShell("cd '" + Dir + "/parts' && sha256sum -c src.bin.sha256");
         EXPECT_EQ(check.Status, 0) << check.Output;
         EXPECT_EQ(check.Output,
                   "src.bin.000: OK\nsrc.bin.001: OK\nsrc.bin.002: OK\n"
                   "src.bin.rec00: OK\nsrc.bin.rec01: OK\n");
     }},
    {"split, recovery parts and no manifest",
     {"split", "@/src.bin", "@/out", "--size", "4K", "--recovery", "1", "--no-manifest", "-q"},
     0,
     "",
     "",
     {},
     {},
     {},
     [](const std::string& Dir) {
         // --no-manifest does not stop the recovery parts from being written.
         EXPECT_TRUE(Exists(Dir + "/out/src.bin.rec00"));
         EXPECT_FALSE(Exists(Dir + "/out/src.bin.sha256"));
     }},
    {"split from standard input with recovery parts",
     {"split", "-", "@/out", "--name", "a.bin", "--size", "4K", "--recovery", "1", English},
     2,
     "",
     std::nullopt,
     {"--recovery does not go with SOURCE -: the recovery parts read the source a second "
      "time.\n"}},
    {"verify, the recovery parts can rebuild what is lost",
     {"verify", "@/parts/src.bin", English},
     4,
     "@/parts/src.bin.001: SHA-256 does not match.\n@/parts/src.bin.rec00: missing.\n"
     "The part set is not whole: 1 damaged, 1 missing. With its 2 recovery parts quarzel-cli "
     "repair can rebuild it.\n",
     "",
     {},
     {},
     [](const std::string& Dir) {
         // One damaged data part and one missing recovery part: two losses for two recovery parts,
         // so verify reports that repair can rebuild.
         AddRecovery(Dir);
         FlipLastByte(Dir + "/parts/src.bin.001");
         fs::remove(Dir + "/parts/src.bin.rec00");
     }},
    {"verify, the one recovery part can rebuild what is lost, in German",
     {"verify", "@/out/src.bin", "--lang", "de"},
     4,
     "@/out/src.bin.000: SHA-256 stimmt nicht.\n"
     "Der Teilesatz ist nicht vollständig: 1 beschädigt, 0 fehlen. Mit seinem "
     "Wiederherstellungsteil kann quarzel-cli repair ihn wiederherstellen.\n",
     "",
     {},
     {},
     [](const std::string& Dir) {
         // The program's own split this time, so out/ holds three parts, one recovery part and
         // their manifest; the argument names out/src.bin accordingly.
         ASSERT_EQ(RunCli({"split", Dir + "/src.bin", Dir + "/out", "--size", "4K", "--recovery",
                           "1", "-q"})
                       .Status,
                   0);
         // Damage in part 000 alone: one loss for one recovery part.
         FlipLastByte(Dir + "/out/src.bin.000");
     }},
    {"verify, too much lost for the recovery parts, in German",
     {"verify", "@/parts/src.bin", "--lang", "de"},
     5,
     "@/parts/src.bin.000: fehlt.\n@/parts/src.bin.002: fehlt.\n@/parts/src.bin.rec01: fehlt.\n"
     "Der Teilesatz ist nicht vollständig: 0 beschädigt, 3 fehlen. Zu viel ist verloren: 3 von "
     "5 Teilen fehlen oder sind beschädigt; sie wiederherzustellen bräuchte 3 "
     "Wiederherstellungsteile, der Satz hat 2.\n",
     "",
     {},
     {},
     [](const std::string& Dir) {
         // With version 1 recovery parts each lost file counts whole: 000, 002 and rec01 make
         // three losses against two recovery parts.
         AddRecovery(Dir, 1);
         for (const char* ending : {"000", "002", "rec01"}) {
             fs::remove(Dir + "/parts/src.bin." + ending);
         }
     }},
    {"split with recovery parts, destination missing",
     {"split", "@/src.bin", "@/nowhere", "--size", "4K", "--recovery", "1", English},
     1,
     "",
     E + "The destination directory not exists: \n" + E + "@/nowhere\n" + E +
         "No such file or directory\n"},
    {"split, 100 recovery parts",
     {"split", "@/src.bin", "@/out", "--size", "4K", "--recovery", "100", English},
     2,
     "",
     std::nullopt,
     {E + "Invalid number of recovery parts (1 to 99): 100\n"}},
    {"split, more than 256 parts and recovery parts",
     {"split", "@/src.bin", "@/out", "--size", "40B", "--recovery", "7", English},
     2,
     "",
     std::nullopt,
     {E + "More than 256 parts and recovery parts: 250 + 7\n\nUsage:\n"},
     {},
     {},
     [](const std::string& Dir) { EXPECT_TRUE(fs::is_empty(Dir + "/out")); }},
    {"restore rebuilds a missing part",
     {"restore", "@/parts/src.bin", "@/out", English},
     0,
     "",
     "part 1/3 done: @/parts/src.bin.000\n"
     "Rebuilt: @/parts/src.bin.001\npart 2/3 done: @/parts/src.bin.001\n"
     "part 3/3 done: @/parts/src.bin.002\nProof checksum ... Ok.\n",
     {},
     {},
     [](const std::string& Dir) {
         // restore rebuilds 001 only for the join, and Verify shows the part is not written back
         // into parts/.
         AddRecovery(Dir);
         fs::remove(Dir + "/parts/src.bin.001");
     },
     [](const std::string& Dir) {
         EXPECT_EQ(ReadFile(Dir + "/out/src.bin"), Source);
         EXPECT_FALSE(Exists(Dir + "/parts/src.bin.001"));
     }},
    {"restore, more parts missing than recovery parts of version 1",
     {"restore", "@/parts/src.bin", "@/out", "-q", English},
     5,
     "",
     E + "Following files not found:\nquarzel-cli:\n" + E + "@/parts/src.bin.000\n" + E +
         "Too much is lost: 3 of 5 parts are missing or damaged; rebuilding them would need 3 "
         "recovery parts, the set has 2.\n",
     {},
     {},
     [](const std::string& Dir) {
         // All three data parts gone with version 1 recovery parts: 3 of 5 missing. The first
         // missing part is named, then the refusal, and out/ stays empty.
         AddRecovery(Dir, 1);
         for (const char* ending : {"000", "001", "002"}) {
             fs::remove(Dir + "/parts/src.bin." + ending);
         }
     },
     [](const std::string& Dir) { EXPECT_TRUE(fs::is_empty(Dir + "/out")); }},
    {"restore, more parts damaged than recovery parts of version 1, in German",
     {"restore", "@/parts/src.bin", "@/out", "-q", "--lang", "de"},
     4,
     "",
     E + "Die Teildatei ist beschädigt: \n" + E + "@/parts/src.bin.000\n" + E +
         "SHA-256 stimmt nicht.\n" + E +
         "Zu viel ist verloren: 3 von 5 Teilen fehlen oder sind beschädigt; sie "
         "wiederherzustellen bräuchte 3 Wiederherstellungsteile, der Satz hat 2.\n",
     {},
     {},
     [](const std::string& Dir) {
         // The same three losses as damage: the last byte of each data part is flipped, so their
         // hashes fail and the status is 4, not 5.
         AddRecovery(Dir, 1);
         for (const char* ending : {"000", "001", "002"}) {
             FlipLastByte(Dir + "/parts/src.bin." + ending);
         }
     },
     [](const std::string& Dir) { EXPECT_TRUE(fs::is_empty(Dir + "/out")); }},
    {"restore, the same damage by cells: two in the row and the last part's checksum byte",
     {"restore", "@/parts/src.bin", "@/out", "-q", English},
     0,
     "",
     std::nullopt,
     {},
     {},
     [](const std::string& Dir) {
         // The same flips with current recovery parts, whose tables judge damage by cell. Going by
         // the case's name, the flips in 000 and 001 fall in the only row and the flip in 002 on
         // its checksum byte, and the restore succeeds.
         AddRecovery(Dir);
         for (const char* ending : {"000", "001", "002"}) {
             FlipLastByte(Dir + "/parts/src.bin." + ending);
         }
     },
     [](const std::string& Dir) { EXPECT_EQ(ReadFile(Dir + "/out/src.bin"), Source); }},
    {"restore, a part missing and no usable recovery part beside the set",
     {"restore", "@/parts/src.bin", "@/out", "-q", English},
     5,
     "",
     E + "Following files not found:\nquarzel-cli:\n" + E + "@/parts/src.bin.001\n" + E +
         "No usable recovery part for: \n" + E + "@/parts/src.bin\n",
     {},
     {},
     [](const std::string& Dir) {
         // A hundred bytes at rec00's name are no usable recovery part, so the missing 001 cannot
         // be rebuilt and restore stops with 5 before writing.
         WriteFile(Dir + "/parts/src.bin.rec00", Pattern(100));
         fs::remove(Dir + "/parts/src.bin.001");
     },
     [](const std::string& Dir) { EXPECT_TRUE(fs::is_empty(Dir + "/out")); }},
    {"restore, recovery parts that an earlier split with more of them left",
     {"restore", "@/parts/src.bin", "@/out", "-q", English},
     0,
     "",
     "",
     {},
     {},
     [](const std::string& Dir) {
         // Each call splits src.bin into parts/ again and asserts that it succeeded.
         const auto split = [&](const char* RecoveryParts) {
             ASSERT_EQ(RunCli({"split", Dir + "/src.bin", Dir + "/parts", "--size", "4K",
                               "--recovery", RecoveryParts, "-q"})
                           .Status,
                       0);
         };
         // As a split that did not yet remove them left them.
         split("3");
         // Moves rec01 and rec02 aside before the second split and back after it, so those
         // leftovers of the three-recovery-part set survive beside the new one-recovery-part set.
         for (const char* ending : {"rec01", "rec02"}) {
             fs::rename(Dir + "/parts/src.bin." + ending, Dir + "/" + ending);
         }
         split("1");
         for (const char* ending : {"rec01", "rec02"}) {
             fs::rename(Dir + "/" + ending, Dir + "/parts/src.bin." + ending);
         }
         // With 001 gone, restore has to find a recovery part that belongs to the current set
         // among rec00 to rec02.
         fs::remove(Dir + "/parts/src.bin.001");
     },
     [](const std::string& Dir) { EXPECT_EQ(ReadFile(Dir + "/out/src.bin"), Source); }},
    {"split, recovery parts that an earlier set left beyond the new ones go",
     {"split", "@/src.bin", "@/parts", "--size", "4K", "--recovery", "1", "-q"},
     0,
     "",
     "",
     {},
     {},
     [](const std::string& Dir) {
         // Leftovers at recovery part names, including rec98, far beyond the count the new split
         // asks for.
         for (const char* ending : {"rec00", "rec01", "rec98"}) {
             WriteFile(Dir + "/parts/src.bin." + ending, Pattern(100));
         }
     },
     [](const std::string& Dir) {
         // rec00 is rewritten at the size of a set with one recovery part (one row of four cells),
         // and every leftover beyond it is gone.
         EXPECT_EQ(ReadFile(Dir + "/parts/src.bin.rec00").size(), 32u + 4096u + 4 * 4 + 5);
         EXPECT_FALSE(Exists(Dir + "/parts/src.bin.rec01"));
         EXPECT_FALSE(Exists(Dir + "/parts/src.bin.rec98"));
     }},
    {"repair, a recovery part of another set in place of the first",
     {"repair", "@/parts/src.bin", English},
     0,
     "Rebuilt: @/parts/src.bin.001\nRebuilt: @/parts/src.bin.rec00\nThe part set is whole.\n",
     "",
     {},
     {},
     [](const std::string& Dir) {
         AddRecovery(Dir);
         // rec00's header now claims a set of 4 parts for 13000 bytes. repair rebuilds 001, and
         // then rec00 itself, as the expected output lists.
         Reshape(Dir + "/parts/src.bin.rec00", TRecoveryHeader::ForSplit(4, 2, 4096, 13000));
         fs::remove(Dir + "/parts/src.bin.001");
     },
     ExpectWholeSet},
    {"verify, a set of one part whose only recovery part is missing",
     {"verify", "@/out/src.bin", English},
     5,
     "@/out/src.bin.rec00: missing.\nThe part set is not whole: 0 damaged, 1 missing. Without a "
     "usable recovery part quarzel-cli repair cannot rebuild it.\n",
     "",
     {},
     {},
     OnePartSetWithoutItsRecoveryPart},
    {"verify, a set of one part whose only recovery part is missing, in German",
     {"verify", "@/out/src.bin", "--lang", "de"},
     5,
     "@/out/src.bin.rec00: fehlt.\nDer Teilesatz ist nicht vollständig: 0 beschädigt, 1 fehlen. "
     "Ohne brauchbaren Wiederherstellungsteil kann quarzel-cli repair ihn nicht "
     "wiederherstellen.\n",
     "",
     {},
     {},
     OnePartSetWithoutItsRecoveryPart},
    {"repair without a manifest",
     {"repair", "@/parts/src.bin", English},
     1,
     "",
     E + "The checksum file is missing: \n" + E + "@/parts/src.bin.sha256\n" + E +
         "No such file or directory\n"},
    {"repair, the first part and a recovery part lost",
     {"repair", "@/parts/src.bin", English},
     0,
     "Rebuilt: @/parts/src.bin.000\nRebuilt: @/parts/src.bin.rec01\nThe part set is whole.\n",
     "",
     {},
     {},
     [](const std::string& Dir) {
         // A lost first part and a damaged recovery part: two losses for two recovery parts.
         // ExpectWholeSet then shows both rebuilt files match the manifest.
         AddRecovery(Dir);
         fs::remove(Dir + "/parts/src.bin.000");
         FlipLastByte(Dir + "/parts/src.bin.rec01");
     },
     ExpectWholeSet},
    {"repair, a changed byte in the last part",
     {"repair", "@/parts/src.bin", "--lang", "de"},
     0,
     "Erneuert: @/parts/src.bin.002\nDer Teilesatz ist vollständig.\n",
     "",
     {},
     {},
     [](const std::string& Dir) {
         AddRecovery(Dir);
         // The last byte of 002 is its checksum byte, and repair reports the part as rebuilt by
         // file, not by byte range.
         FlipLastByte(Dir + "/parts/src.bin.002");
     },
     ExpectWholeSet},
    {"repair, three lost of two recovery parts of version 1",
     {"repair", "@/parts/src.bin", English},
     4,
     "",
     E + "Too much is lost: 3 of 5 parts are missing or damaged; rebuilding them would need 3 "
         "recovery parts, the set has 2.\n",
     {},
     {},
     [](const std::string& Dir) {
         // Version 1 counts files: 000 and rec00 missing and 001 damaged make three losses for two
         // recovery parts. Verify shows repair wrote nothing, since 000 is still absent.
         AddRecovery(Dir, 1);
         fs::remove(Dir + "/parts/src.bin.000");
         fs::remove(Dir + "/parts/src.bin.rec00");
         FlipLastByte(Dir + "/parts/src.bin.001");
     },
     [](const std::string& Dir) { EXPECT_FALSE(Exists(Dir + "/parts/src.bin.000")); }},
    {"repair, three lost of two recovery parts: each of them in the only row",
     {"repair", "@/parts/src.bin", English},
     4,
     "",
     E +
         "Too much is lost: more parts are damaged at the same offset than the set has "
         "recovery parts (2):\n" +
         E + "@/parts/src.bin.000: bytes 1–4096 cannot be rebuilt\n" + E +
         "@/parts/src.bin.001: bytes 0–4095 cannot be rebuilt\n" + E +
         "@/parts/src.bin.rec00: bytes 32–4127 cannot be rebuilt\n",
     {},
     {},
     [](const std::string& Dir) {
         // The same losses with tables: each of the three files has its only cell in the one row,
         // so that row has three bad cells for two recovery parts. The report gives each file's
         // byte range, 1–4096 in 000 after its count byte and 32–4127 in rec00 after its header.
         AddRecovery(Dir);
         fs::remove(Dir + "/parts/src.bin.000");
         fs::remove(Dir + "/parts/src.bin.rec00");
         FlipLastByte(Dir + "/parts/src.bin.001");
     },
     [](const std::string& Dir) { EXPECT_FALSE(Exists(Dir + "/parts/src.bin.000")); }},
    {"repair, both recovery parts of version 1 lost: the manifest tells the version",
     {"repair", "@/parts/src.bin", English},
     0,
     "Rebuilt: @/parts/src.bin.rec00\nRebuilt: @/parts/src.bin.rec01\nThe part set is whole.\n",
     "",
     {},
     {},
     [](const std::string& Dir) {
         // No version 1 header is left to read. repair still rebuilds both recovery parts so that
         // their hashes match the manifest again.
         AddRecovery(Dir, 1);
         fs::remove(Dir + "/parts/src.bin.rec00");
         fs::remove(Dir + "/parts/src.bin.rec01");
     },
     ExpectWholeSet},
    {"repair, scattered damage in more files than recovery parts",
     {"repair", "@/parts/big.bin", English},
     0,
     "@/parts/big.bin.000: bytes 1–65536 rebuilt\n@/parts/big.bin.001: bytes 65536–131071 "
     "rebuilt\n@/parts/big.bin.002: bytes 131072–196607 rebuilt\n@/parts/big.bin.rec00: bytes "
     "196640–200031 rebuilt\nThe part set is whole.\n",
     "",
     {},
     {},
     CellInEachFile,
     ExpectWholeBigSet},
    {"repair, scattered damage in German",
     {"repair", "@/parts/big.bin", "--lang", "de"},
     0,
     "@/parts/big.bin.000: Bytes 1–65536 wiederhergestellt\n@/parts/big.bin.001: Bytes "
     "65536–131071 wiederhergestellt\n@/parts/big.bin.002: Bytes 131072–196607 "
     "wiederhergestellt\n@/parts/big.bin.rec00: Bytes 196640–200031 wiederhergestellt\nDer "
     "Teilesatz ist vollständig.\n",
     "",
     {},
     {},
     CellInEachFile,
     ExpectWholeBigSet},
    {"repair, two bad cells in a row of one recovery part",
     {"repair", "@/parts/big.bin", English},
     4,
     "",
     E +
         "Too much is lost: more parts are damaged at the same offset than the set has "
         "recovery parts (1):\n" +
         E + "@/parts/big.bin.000: bytes 65537–131072 cannot be rebuilt\n" + E +
         "@/parts/big.bin.002: bytes 65536–131071 cannot be rebuilt\n",
     {},
     {},
     TwoCellsInARow,
     [](const std::string& Dir) {
         // The failing manifest check shows that repair replaced none of the damaged files.
         EXPECT_NE(RunShell("cd " + Dir + "/parts && sha256sum -c --quiet big.bin.sha256").Status,
                   0)
             << "nothing replaced";
         // Beside src.bin's three parts: no temporary file stays.
         EXPECT_EQ(std::distance(fs::directory_iterator(Dir + "/parts"), fs::directory_iterator()),
                   8);
     }},
    {"verify, scattered damage that repair can rebuild",
     {"verify", "@/parts/big.bin", English},
     4,
     "@/parts/big.bin.000: SHA-256 does not match.\n@/parts/big.bin.001: SHA-256 does not "
     "match.\n@/parts/big.bin.002: SHA-256 does not match.\n@/parts/big.bin.rec00: SHA-256 "
     "does not match.\nThe part set is not whole: 4 damaged, 0 missing. With its recovery "
     "part quarzel-cli repair can rebuild it.\n",
     "",
     {},
     {},
     CellInEachFile},
    {"verify, two bad cells in a row, in German",
     {"verify", "@/parts/big.bin", "--lang", "de"},
     4,
     "@/parts/big.bin.000: SHA-256 stimmt nicht.\n@/parts/big.bin.002: SHA-256 stimmt nicht.\n"
     "Der Teilesatz ist nicht vollständig: 2 beschädigt, 0 fehlen. Zu viel ist verloren: an "
     "derselben Stelle sind mehr Teile beschädigt, als der Satz Wiederherstellungsteile hat "
     "(1):\n@/parts/big.bin.000: Bytes 65537–131072 nicht wiederherstellbar\n"
     "@/parts/big.bin.002: Bytes 65536–131071 nicht wiederherstellbar\n",
     "",
     {},
     {},
     TwoCellsInARow},
    {"restore, scattered damage rebuilt on the way",
     {"restore", "@/parts/big.bin", "@/out", "-q", English},
     0,
     "",
     std::nullopt,
     {},
     {},
     CellInEachFile,
     [](const std::string& Dir) {
         // restore mends the scattered cells while joining and gives back all 600000 bytes.
         EXPECT_TRUE(ReadFile(Dir + "/out/big.bin") == Pattern(600000));
     }},
    {"repair, a set of one part without its recovery part",
     {"repair", "@/out/src.bin", English},
     1,
     "",
     E + "No usable recovery part for: \n" + E + "@/out/src.bin\n",
     {},
     {},
     OnePartSetWithoutItsRecoveryPart},
    {"verify, a recovery part of yesterday's set of the same shape",
     {"verify", "@/parts/src.bin", English},
     4,
     "@/parts/src.bin.rec00: SHA-256 does not match.\nThe part set is not whole: 1 damaged, 0 "
     "missing. With its 2 recovery parts quarzel-cli repair can rebuild it.\n",
     "",
     {},
     {},
     RecoveryPartOfYesterday},
    {"repair, a recovery part of yesterday's set of the same shape: its table is not trusted",
     {"repair", "@/parts/src.bin", English},
     0,
     "@/parts/src.bin.rec00: bytes 32–4127 rebuilt\nThe part set is whole.\n",
     "",
     {},
     {},
     RecoveryPartOfYesterday,
     ExpectWholeSet},
    {"repair, a forged sum in a table sealed again",
     {"repair", "@/parts/src.bin", English},
     0,
     "Rebuilt: @/parts/src.bin.rec00\nThe part set is whole.\n",
     "",
     {},
     {},
     [](const std::string& Dir) {
         // The manifest was written before the forgery, so rec00's hash fails, and repair rebuilds
         // that recovery part whole.
         AddRecovery(Dir);
         ForgeEntry(Dir, "rec00");
     },
     ExpectWholeSet},
    {"repair, a forged checksum byte in the only table, sealed again",
     {"repair", "@/parts/src.bin", English},
     0,
     "Rebuilt: @/parts/src.bin.rec00\nRebuilt: @/parts/src.bin.rec01\nThe part set is whole.\n",
     "",
     {},
     {},
     [](const std::string& Dir) {
         AddRecovery(Dir);
         // The only table left is rec00's, with its checksum byte changed and sealed again. With
         // rec01 gone, repair still rebuilds both recovery parts and the set ends whole.
         ForgeTable(Dir, "rec00", [](TCellTable& Table) { Table.CheckSum ^= 0x10; });
         fs::remove(Dir + "/parts/src.bin.rec01");
     },
     ExpectWholeSet},
    {"repair, a forged majority of tables, the true one in a damaged recovery part",
     {"repair", "@/parts/src.bin", English},
     0,
     "Rebuilt: @/parts/src.bin.rec00\nRebuilt: @/parts/src.bin.rec01\n"
     "@/parts/src.bin.rec02: bytes 32–4127 rebuilt\nThe part set is whole.\n",
     "",
     {},
     {},
     [](const std::string& Dir) {
         // Three recovery parts. The same forgery in rec00 and rec01 makes two tables agree
         // against the true one in rec02.
         ASSERT_EQ(RunCli({"split", Dir + "/src.bin", Dir + "/parts", "--size", "4K", "--recovery",
                           "3", "-q"})
                       .Status,
                   0);
         ForgeEntry(Dir, "rec00", 3);
         ForgeEntry(Dir, "rec01", 3);
         // Byte 100 of rec02 lies in its code, so the true table comes from a damaged file. The
         // expected output shows that only this cell of rec02 is rebuilt, while both forged files
         // are rebuilt whole.
         TBytes bytes = ReadFile(Dir + "/parts/src.bin.rec02");
         bytes[100] ^= 0x21;
         WriteFile(Dir + "/parts/src.bin.rec02", bytes);
     },
     ExpectWholeSet},
    {"verify, a folder in place of a part: repair's own refusal",
     {"verify", "@/parts/src.bin", English},
     4,
     "@/parts/src.bin.001: Is a directory\nThe part set is not whole: 1 damaged, 0 missing. "
     "With a folder in place of a part quarzel-cli repair cannot rebuild it: \n"
     "@/parts/src.bin.001\n",
     "",
     {},
     {},
     [](const std::string& Dir) {
         AddRecovery(Dir);
         // A folder at 001's name counts as damaged, and verify names the folder in the reason why
         // repair would refuse.
         fs::remove(Dir + "/parts/src.bin.001");
         fs::create_directory(Dir + "/parts/src.bin.001");
     }},
    {"verify, a folder in place of a part, in German",
     {"verify", "@/parts/src.bin", "--lang", "de"},
     4,
     std::nullopt,
     "",
     {},
     {},
     [](const std::string& Dir) {
         AddRecovery(Dir);
         fs::remove(Dir + "/parts/src.bin.000");
         fs::create_directory(Dir + "/parts/src.bin.000");
     },
     [](const std::string& Dir) {
         // Out is left unchecked in the table. Instead verify runs a second time here, and only
         // the end of its standard output is compared.
         const TCliRun verify = RunCli({"verify", Dir + "/parts/src.bin", "--lang", "de"});
         EXPECT_TRUE(verify.Out.ends_with(
             " Mit einem Ordner an der Stelle eines Teils kann quarzel-cli repair ihn nicht "
             "wiederherstellen: \n" +
             Dir + "/parts/src.bin.000\n"))
             << verify.Out;
     }},
    {"verify, a byte appended to part 000 does not decide the shape",
     {"verify", "@/parts/src.bin", English},
     4,
     "@/parts/src.bin.000: SHA-256 does not match.\n@/parts/src.bin.rec00: SHA-256 does not "
     "match.\nThe part set is not whole: 2 damaged, 0 missing. With its recovery part "
     "quarzel-cli repair can rebuild it.\n",
     "",
     {},
     {},
     StrayByteAndABadCell},
    {"repair, a byte appended to part 000 and a bad cell",
     {"repair", "@/parts/src.bin", English},
     0,
     "Rebuilt: @/parts/src.bin.000\n@/parts/src.bin.rec00: bytes 32–5031 rebuilt\nThe part "
     "set is whole.\n",
     "",
     {},
     {},
     StrayByteAndABadCell,
     ExpectWholeSet},
    {"restore, a forged header claiming the largest table on a sparse file",
     {"restore", "@/parts/src.bin", "@/out", "-q", English},
     5,
     "",
     E + "Following files not found:\nquarzel-cli:\n" + E + "@/parts/src.bin.000\n" + E +
         "Too much is lost: 255 of 256 parts are missing or damaged; rebuilding them would need "
         "255 recovery parts, the set has 1.\n",
     {},
     {},
     [](const std::string& Dir) {
         // A header for the largest set: 255 parts and one recovery part at the largest split
         // size.
         TRecoveryHeader forged = TRecoveryHeader::ForSplit(255, 1, TPartSetFormat::MaxSplitSize,
                                                            TPartSetFormat::MaxSplitSize * 255);
         const auto header = forged.Encode();
         const std::string path = Dir + "/parts/src.bin.rec00";
         WriteFile(path, TBytes(header.begin(), header.end()));
         // The file is stretched to the size that header implies. resize_file writes no data, so
         // the file stays sparse where the file system allows it.
         fs::resize_file(path, static_cast<std::uintmax_t>(forged.FileSize()));
         // With 000 removed as well, restore refuses before writing, and out/ stays empty.
         fs::remove(Dir + "/parts/src.bin.000");
     },
     [](const std::string& Dir) { EXPECT_TRUE(fs::is_empty(Dir + "/out")); }},
    RestoreInPlaceOf("restore, an empty part 000 rebuilt", "000", EmptyFile),
    RestoreInPlaceOf("restore, an empty last part rebuilt", "002", EmptyFile),
    RestoreInPlaceOf("restore, a named pipe in a part's place rebuilt", "001", NamedPipe),
    RestoreInPlaceOf("restore, a link to /dev/zero in a part's place rebuilt", "002", LinkToZero),
};

// Applied with 0 to part 000, it zeroes the count byte, which the program reports as a split that
// was not finished.
void SetFirstByte(const std::string& Path, unsigned char Value) {
    TBytes bytes = ReadFile(Path);
    bytes.front() = Value;
    WriteFile(Path, bytes);
}

// The manifest of the parts as they are now, with a line for each file that is there.
void HashPartsAsTheyAre(const std::string& Dir) {
    TManifest manifest;
    for (const std::string ending : {"000", "001", "002"}) {
        const std::string path = Dir + "/parts/src.bin." + ending;
        // Absent files get no line rather than a failed hash, so the manifest matches the parts on
        // disk exactly, and verify can only object to their contents.
        if (Exists(path)) {
            manifest.Add("src.bin." + ending, HashFiles({path})[0]);
        }
    }
    manifest.Save(Dir + "/parts/src.bin.sha256");
}

// Damage that the checksum byte cannot see: the same bit flipped twice in one part.
void DamageBehindTheChecksum(const std::string& Dir) {
    TBytes bytes = ReadFile(Dir + "/parts/src.bin.001");
    // Bit 2 at offsets 10 and 20 of part 001: the file differs from the manifest's hash while its
    // checksum byte still agrees.
    bytes[10] ^= 0x04;
    bytes[20] ^= 0x04;
    WriteFile(Dir + "/parts/src.bin.001", bytes);
}

void ExpectNothingRestored(const std::string& Dir) {
    // Each refusal below has to leave out/ empty.
    EXPECT_TRUE(fs::is_empty(Dir + "/out"));
}

// What verify reports when the manifest has no line for part 000: when it is empty, holds only
// comments, or has lost that line.
const std::string NoLineForPart000 = E + "The checksum file is invalid: \n" + E +
                                     "@/parts/src.bin.sha256\n" + E +
                                     "There is no line for: src.bin.000\n";
// What the program reports for a part 000 whose count byte is 0.
const std::string Unfinished = E + "The part file is damaged: \n" + E + "@/parts/src.bin.000\n" +
                               E + "The number of parts is 0: the split was not finished.\n";
// Ends with the prefix of the last line. Each case appends the system's reason.
const std::string ManifestUnreadable =
    E + "Unable to read the checksum file: \n" + E + "@/parts/src.bin.sha256\n" + E;

// Input that a careless or hostile folder holds, and what each command must make of it.
const TInvocation HostileInvocations[] = {
    {"verify, an empty manifest",
     {"verify", "@/parts/src.bin", English},
     1,
     "",
     NoLineForPart000,
     {},
     {},
     [](const std::string& Dir) { WriteText(Dir + "/parts/src.bin.sha256", ""); }},
    {"verify, a manifest of comments only, no part there",
     {"verify", "@/parts/src.bin", English},
     1,
     "",
     NoLineForPart000,
     {},
     {},
     [](const std::string& Dir) {
         // parts/ is emptied and given a manifest whose only line is a comment. The missing line
         // for 000 is reported before any missing part.
         fs::remove_all(Dir + "/parts");
         fs::create_directory(Dir + "/parts");
         WriteText(Dir + "/parts/src.bin.sha256", "# nothing\n");
     }},
    {"verify, a manifest without part 000",
     {"verify", "@/parts/src.bin", English},
     1,
     "",
     NoLineForPart000,
     {},
     {},
     [](const std::string& Dir) {
         WithManifest(Dir);
         const std::string text = ReadText(Dir + "/parts/src.bin.sha256");
         // Drops the manifest's first line, the one for 000. Without any newline, find gives npos
         // and npos + 1 wraps to 0, keeping the whole text.
         WriteText(Dir + "/parts/src.bin.sha256", text.substr(text.find('\n') + 1));
     }},
    {"restore, a manifest that is a link to nowhere",
     {"restore", "@/parts/src.bin", "@/out", "-q", English},
     1,
     "",
     ManifestUnreadable + "No such file or directory\n",
     {},
     {},
     [](const std::string& Dir) {
         // Part 001 is damaged where its checksum byte cannot tell, and the manifest is a dangling
         // link. restore stops on the unreadable manifest with status 1 instead of joining the
         // parts.
         DamageBehindTheChecksum(Dir);
         fs::create_symlink(Dir + "/gone.sha256", Dir + "/parts/src.bin.sha256");
     },
     ExpectNothingRestored},
    {"verify, a manifest that is a link to nowhere",
     {"verify", "@/parts/src.bin", English},
     1,
     "",
     ManifestUnreadable + "No such file or directory\n",
     {},
     {},
     [](const std::string& Dir) {
         // The same dangling manifest, for verify on an undamaged set.
         fs::create_symlink(Dir + "/gone.sha256", Dir + "/parts/src.bin.sha256");
     }},
    {"check, the count byte of a split that broke off",
     {"check", "@/parts/src.bin", English},
     4,
     "",
     Unfinished,
     {},
     {},
     [](const std::string& Dir) { SetFirstByte(Dir + "/parts/src.bin.000", 0); }},
    {"verify, the count byte of a split that broke off",
     {"verify", "@/parts/src.bin", English},
     4,
     "",
     Unfinished,
     {},
     {},
     [](const std::string& Dir) {
         SetFirstByte(Dir + "/parts/src.bin.000", 0);
         // The manifest is rewritten over the changed 000, so its hash matches, and only the count
         // byte is left to report.
         HashPartsAsTheyAre(Dir);
     }},
    {"verify, a split that broke off, which writes no manifest",
     {"verify", "@/parts/src.bin", English},
     4,
     "",
     Unfinished,
     {},
     {},
     [](const std::string& Dir) { SetFirstByte(Dir + "/parts/src.bin.000", 0); }},
    {"split, --no-overwrite meets a link to nowhere at a part's name",
     {"split", "@/src.bin", "@/out", "--size", "4K", "--no-overwrite", "-q", English},
     3,
     "",
     E + "File already exists:\n" + E + "@/out/src.bin.001\n" + EnglishBreak,
     {},
     {},
     [](const std::string& Dir) { fs::create_symlink(Dir + "/planted", Dir + "/out/src.bin.001"); },
     [](const std::string& Dir) {
         // --no-overwrite counts the dangling link as an existing file. The link stays, and its
         // target is never created.
         EXPECT_TRUE(fs::is_symlink(Dir + "/out/src.bin.001"));
         EXPECT_FALSE(Exists(Dir + "/planted"));
     }},
    {"split, a link to nowhere at a part's name is replaced",
     {"split", "@/src.bin", "@/out", "--size", "4K", "-q", English},
     0,
     "",
     "",
     {},
     {},
     [](const std::string& Dir) { fs::create_symlink(Dir + "/planted", Dir + "/out/src.bin.001"); },
     [](const std::string& Dir) {
         // Without --no-overwrite, the link is replaced by a regular part rather than written
         // through, so planted never appears.
         EXPECT_FALSE(fs::is_symlink(Dir + "/out/src.bin.001"));
         EXPECT_FALSE(Exists(Dir + "/planted"));
         ExpectSplitOf(Dir);
     }},
    {"restore, a folder in place of part 000",
     {"restore", "@/parts/src.bin", "@/out", "-q", English},
     1,
     "",
     E + "Unable to open the file: \n" + E + "@/parts/src.bin.000\n" + E + "Is a directory\n",
     {},
     {},
     [](const std::string& Dir) {
         // A folder at 000's name: restore cannot open it, exits with 1 and writes nothing.
         fs::remove(Dir + "/parts/src.bin.000");
         fs::create_directory(Dir + "/parts/src.bin.000");
     },
     ExpectNothingRestored},
    {"restore, a folder in place of a middle part",
     {"restore", "@/parts/src.bin", "@/out", "-q", English},
     1,
     "",
     E + "Unable to open the file: \n" + E + "@/parts/src.bin.001\n" + E + "Is a directory\n",
     {},
     {},
     [](const std::string& Dir) {
         // A folder at a middle part's name is also found before anything is written to out/.
         fs::remove(Dir + "/parts/src.bin.001");
         fs::create_directory(Dir + "/parts/src.bin.001");
     },
     ExpectNothingRestored},
    {"split, a folder as source",
     {"split", "@/out", "@/parts", "--size", "4K", English},
     1,
     "",
     E + "The source is a folder, not a file: \n" + E + "@/out\n"},
    {"split, the current folder as source, in German",
     {"split", ".", "parts", "--size", "4K", "--lang", "de"},
     1,
     "",
     E + "Die Quelle ist ein Ordner, keine Datei: \n" + E + "@/.\n",
     {},
     {},
     {},
     {},
     true},
    {"split, the root as source",
     {"split", "/", "@/parts", "--size", "4K", English},
     1,
     "",
     E + "The source is a folder, not a file: \n" + E + "/\n"},
};

// A manifest in every form that is not a file, for each command that reads it.
TEST(QuarzelCli, AManifestThatIsNoFileIsNamedForWhatItIs) {
    // The reason given for a manifest that is a pipe, a device or a kernel file. A folder gets the
    // system's message instead.
    const std::string notRegular = "The file is not a regular file.\n";
    const struct {
        const char* Name;
        // Creates the non-file at the manifest's path.
        std::function<void(const std::string& Manifest)> Make;
        // The last line expected on standard error.
        std::string Reason;
    } kinds[] = {
        {"a named pipe",
         [](const std::string& Manifest) { ASSERT_EQ(::mkfifo(Manifest.c_str(), 0600), 0); },
         notRegular},
        {"a device", [](const std::string& Manifest) { fs::create_symlink("/dev/null", Manifest); },
         notRegular},
        {"a file of the kernel's",
         [](const std::string& Manifest) { fs::create_symlink("/proc/self/status", Manifest); },
         notRegular},
        {"a folder", [](const std::string& Manifest) { fs::create_directory(Manifest); },
         "Is a directory\n"},
    };
    for (const auto& kind : kinds) {
        // Each kind is tried against every command that reads the manifest.
        for (const char* command : {"restore", "verify", "repair"}) {
            SCOPED_TRACE(std::string(kind.Name) + ", " + command);
            const TTempDir dir;
            WriteFile(dir / "src.bin", Source);
            fs::create_directory(dir / "out");
            fs::create_directory(dir / "parts");
            // A set without a manifest, so Make creates the only thing at the manifest's name.
            MakePartSet(dir.Path());
            kind.Make(dir / "parts/src.bin.sha256");
            std::vector<std::string> args = {command, dir / "parts/src.bin", English};
            // Only restore takes DESTDIR, inserted right after the set's path.
            if (std::string(command) == "restore") {
                args.insert(args.begin() + 2, dir / "out");
            }
            const TCliRun run = RunCli(args);
            EXPECT_EQ(run.Status, 1);
            // The exact error text, with the folder put in for '@', and out/ left empty even for
            // restore.
            EXPECT_EQ(run.Err, InDir(ManifestUnreadable, dir.Path()) + kind.Reason);
            EXPECT_TRUE(fs::is_empty(dir / "out"));
        }
    }
}

// Another run holds a part: it is busy, not damaged.
TEST(QuarzelCli, APartThatAnotherRunHoldsIsInUse) {
    for (const char* command : {"restore", "verify"}) {
        SCOPED_TRACE(command);
        const TTempDir dir;
        WriteFile(dir / "src.bin", Source);
        fs::create_directory(dir / "out");
        fs::create_directory(dir / "parts");
        MakePartSet(dir.Path(), true);
        // O_CLOEXEC keeps this descriptor out of the program that RunCli starts. An inherited copy
        // would share the open file and with it the lock.
        const int held = ::open((dir / "parts/src.bin.001").c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        // LOCK_NB makes flock fail at once rather than wait if something else already held the
        // file.
        ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
        std::vector<std::string> args = {command, dir / "parts/src.bin", English};
        if (std::string(command) == "restore") {
            args.insert(args.begin() + 2, dir / "out");
        }
        // The descriptor is closed only after the run, so the lock is held throughout it.
        const TCliRun run = RunCli(args);
        ::close(held);
        EXPECT_EQ(run.Status, 1);
        // Reported as in use, with status 1, rather than as a damaged part.
        EXPECT_EQ(run.Err, E + "Unable to open the file: \n" + E + (dir / "parts/src.bin.001") +
                               "\n" + E + "The file is in use by another program.\n");
        EXPECT_TRUE(fs::is_empty(dir / "out"));
    }
}

// Runs each invocation in a fresh directory and checks what it gave.
void RunAll(std::span<const TInvocation> Table) {
    for (const TInvocation& invocation : Table) {
        SCOPED_TRACE(invocation.Name);
        const TTempDir dir;
        // The common setup that every table row is written against: src.bin, an empty out/, and
        // parts/ with the engine's split.
        WriteFile(dir / "src.bin", Source);
        fs::create_directory(dir / "out");
        fs::create_directory(dir / "parts");
        MakePartSet(dir.Path());
        if (invocation.Prepare) {
            invocation.Prepare(dir.Path());
        }
        std::vector<std::string> args;
        for (const std::string& argument : invocation.Args) {
            // Arguments get '@' replaced here, after Prepare, so hooks work on the real folder.
            args.push_back(InDir(argument, dir.Path()));
        }
        // The folder is passed only when RunInDir is set, so relative arguments resolve inside it.
        const TCliRun run = RunCli(args, invocation.RunInDir ? dir.Path() : "", invocation.Env);
        EXPECT_EQ(run.Status, invocation.Status) << run.Err;
        if (invocation.Out) {
            EXPECT_EQ(run.Out, InDir(*invocation.Out, dir.Path()));
        }
        if (invocation.Err) {
            EXPECT_EQ(run.Err, InDir(*invocation.Err, dir.Path()));
        }
        // Each fragment only has to appear somewhere in standard error; the stream may hold more.
        for (const std::string& piece : invocation.ErrHas) {
            EXPECT_NE(run.Err.find(InDir(piece, dir.Path())), std::string::npos)
                << piece << " not in:\n"
                << run.Err;
        }
        if (invocation.Verify) {
            invocation.Verify(dir.Path());
        }
    }
}

TEST(QuarzelCli, Invocations) {
    RunAll(Invocations);
}

TEST(QuarzelCli, HostileInvocations) {
    RunAll(HostileInvocations);
}

TEST(QuarzelCli, RecoveryInvocations) {
    RunAll(RecoveryInvocations);
}

// A set split with two recovery parts and its manifest survives any two lost or damaged
// parts, through repair and through a restore that rebuilds on the way, byte for byte.
TEST(QuarzelCli, RecoveryPartsRebuildAnyTwoLostParts) {
    struct TLoss {
        const char* Name;
        std::vector<std::string> Removed;
        std::vector<std::string> Damaged;
    };
    // Each loss removes or damages exactly two of the five files, data parts or recovery parts.
    const TLoss losses[] = {
        {"first and middle part missing", {"000", "001"}, {}},
        {"middle and last part damaged", {}, {"001", "002"}},
        {"first part damaged, last part missing", {"002"}, {"000"}},
        {"both recovery parts missing", {"rec00", "rec01"}, {}},
        {"last part and a recovery part damaged", {}, {"002", "rec01"}},
    };
    for (const TLoss& loss : losses) {
        // Every loss is tried twice: mended by repair in parts/, and rebuilt on the way by a
        // restore.
        for (const bool repair : {true, false}) {
            SCOPED_TRACE(std::string(loss.Name) + (repair ? ", repair" : ", restore"));
            const TTempDir dir;
            WriteFile(dir / "src.bin", Source);
            fs::create_directory(dir / "parts");
            fs::create_directory(dir / "out");
            // The program's own split, with two recovery parts and its manifest.
            ASSERT_EQ(RunCli({"split", dir / "src.bin", dir / "parts", "--size", "4K", "--recovery",
                              "2", "-q"})
                          .Status,
                      0);
            const std::string parts = dir / "parts/src.bin.";
            for (const std::string& ending : loss.Removed) {
                fs::remove(parts + ending);
            }
            for (const std::string& ending : loss.Damaged) {
                TBytes bytes = ReadFile(parts + ending);
                // Byte 100 lies among the data of each part and in the code of each recovery part,
                // past its 32-byte header.
                bytes[100] ^= 0x10;
                WriteFile(parts + ending, bytes);
            }
            if (repair) {
                const TCliRun run = RunCli({"repair", dir / "parts/src.bin", "-q", English});
                EXPECT_EQ(run.Status, 0) << run.Err;
                ExpectWholeSet(dir.Path());
                continue;
            }
            const TCliRun run = RunCli({"restore", dir / "parts/src.bin", dir / "out", English});
            EXPECT_EQ(run.Status, 0) << run.Err;
            EXPECT_EQ(ReadFile(dir / "out/src.bin"), Source);
            // A restore reports "Rebuilt:" on standard error for each lost data part, and for none
            // of the lost recovery parts, since the join does not need them.
            for (const auto& lost : {loss.Removed, loss.Damaged}) {
                for (const std::string& ending : lost) {
                    const bool data = !ending.starts_with("rec");
                    EXPECT_EQ(run.Err.find("Rebuilt: " + parts + ending) != std::string::npos, data)
                        << run.Err;
                }
            }
        }
    }
}

TEST(QuarzelCli, NoSpaceWithoutATerminalIsAnErrorWithTheMissingBytes) {
    const TTempDir dir;
    // A small tmpfs, or a skipped test where none can be mounted.
    const TTmpfs disk(dir / "media", "64k");
    if (!disk.Mounted()) {
        GTEST_SKIP() << disk.SkipReason();
    }
    WriteFile(dir / "src.bin", Source);
    disk.FillUpTo(0);
    const TCliRun run = RunCli({"split", dir / "src.bin", disk.Path(), "--size", "4K", English});
    EXPECT_EQ(run.Status, 1);
    // 4097 is the whole of part 000 at 4K: 4096 data bytes and the count byte.
    EXPECT_EQ(run.Err, E + "Not enough disk space.\n" + E + "File: " + disk.Path() +
                           "/src.bin.000\n" + E + "4097 bytes are missing.\n");
}

// The rebuilt part does not fit: the message names that part, not the scratch file, and the
// set stays as it was.
TEST(QuarzelCli, RepairOntoAFullDiskNamesThePartAndReplacesNothing) {
    const TTempDir dir;
    const TTmpfs disk(dir / "media", "256k");
    if (!disk.Mounted()) {
        GTEST_SKIP() << disk.SkipReason();
    }
    WriteFile(dir / "big.bin", Pattern(100000));
    // 100000 bytes at 40000B make parts 000 to 002 and rec00 on the small disk.
    ASSERT_EQ(
        RunCli({"split", dir / "big.bin", disk.Path(), "--size", "40000B", "--recovery", "1", "-q"})
            .Status,
        0);
    const std::string lost = disk.Path() + "/big.bin.001";
    fs::remove(lost);
    // Filled after 001 is removed, so the rebuilt 001, 40000 bytes, cannot be written.
    disk.FillUpTo(4096);
    // The sorted file names on the disk, compared before and after each run.
    const auto names = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(disk.Path())) {
            names.push_back(entry.path().filename());
        }
        std::ranges::sort(names);
        return names;
    };
    const std::vector<std::string> before = names();
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        // Tried in both languages, and each run has to leave the disk as it found it.
        const TCliRun run = RunCli({"repair", disk.Path() + "/big.bin", "--lang", language});
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Err, E +
                               (language == std::string("en")
                                    ? "Unable to rebuild the part; nothing was replaced: \n"
                                    : "Das Teil konnte nicht wiederhergestellt werden; nichts "
                                      "wurde ersetzt: \n") +
                               E + lost + "\n" + E + "No space left on device\n");
        // The same names as before: no scratch file stays, and no part has vanished or been added.
        EXPECT_EQ(names(), before);
    }
}

// Every name up to the longest whose part names fit (251 bytes, for NAME.000) splits and
// restores; a set whose manifest or recovery part cannot have a name is refused before anything
// is written, naming that file.
TEST(QuarzelCli, LongNamesSplitAndRestoreOrAreRefusedBeforeAnyPart) {
    // The expected error begins with this, followed by the refused file's full path and then
    // tooLong.
    const std::string unable = E + "Unable to create the file: \n" + E;
    const std::string tooLong = "\n" + E + "File name too long\n";
    const struct {
        std::size_t Length;
        std::vector<std::string> Options;
        const char* Refused;  // the file named, where the split is refused
    } cases[] = {
        {240, {}, nullptr},
        {241, {}, nullptr},
        {248, {}, nullptr},
        {249, {}, ".sha256"},
        {251, {}, ".sha256"},
        {249, {"--no-manifest"}, nullptr},
        {251, {"--no-manifest"}, nullptr},
        {249, {"--no-manifest", "--recovery", "1"}, nullptr},
        {250, {"--no-manifest", "--recovery", "1"}, ".rec00"},
        {248, {"--recovery", "1"}, nullptr},
    };
    // Each case fits a name limit of 255 bytes: 251 + ".000" is 255, 248 + ".sha256" is 255, 249 +
    // ".sha256" is 256, 249 + ".rec00" is 255, and 250 + ".rec00" is 256.
    for (const auto& c : cases) {
        std::string options;
        for (const std::string& option : c.Options) {
            options += " " + option;
        }
        SCOPED_TRACE(std::to_string(c.Length) + options);
        const TTempDir dir;
        const std::string name(c.Length, 'n');
        WriteFile(dir / name, Source);
        fs::create_directory(dir / "parts");
        fs::create_directory(dir / "back");
        std::vector<std::string> split = {"split", dir / name, dir / "parts", "--size",
                                          "4K",    "-q",       English};
        split.insert(split.end(), c.Options.begin(), c.Options.end());
        const TCliRun run = RunCli(split);
        if (c.Refused != nullptr) {
            EXPECT_EQ(run.Status, 1);
            EXPECT_EQ(run.Err, unable + dir / "parts/" + name + c.Refused + tooLong);
            // A refusal comes before any part is written, so parts/ stays empty.
            EXPECT_TRUE(fs::is_empty(dir / "parts"));
            continue;
        }
        ASSERT_EQ(run.Status, 0) << run.Err;
        const std::string parts = dir / ("parts/" + name);
        const bool recovery = std::ranges::find(c.Options, "--recovery") != c.Options.end();
        const bool manifest = std::ranges::find(c.Options, "--no-manifest") == c.Options.end();
        // A lost part is rebuilt by repair where the set has a manifest, else by the restore.
        if (recovery) {
            fs::remove(parts + ".001");
        }
        if (recovery && manifest) {
            const TCliRun repair = RunCli({"repair", parts, "-q", English});
            EXPECT_EQ(repair.Status, 0) << repair.Err;
            // Three parts, rec00 and the manifest: repair has put 001 back.
            EXPECT_EQ(std::distance(fs::directory_iterator(dir / "parts"), {}), 5);
        }
        const TCliRun restore = RunCli({"restore", parts, dir / "back", "-q", English});
        EXPECT_EQ(restore.Status, 0) << restore.Err;
        EXPECT_EQ(ReadFile(dir / ("back/" + name)), Source);
        // Only the restored file appears in back/, with no kept data beside it.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir / "back"), {}), 1);
    }
}

// LANGUAGE, then LC_ALL, LC_MESSAGES and LANG; --lang over all of them.
TEST(QuarzelCli, LanguageFollowsTheEnvironmentUnlessChosen) {
    const std::string german = E + "Kein Befehl angegeben.\n";
    const std::string english = E + "No command given.\n";
    const struct {
        TEnvironment Env;
        std::vector<std::string> Args;
        // Refers to one of the two strings above, which outlive the loop.
        const std::string& Said;
    } cases[] = {
        {{}, {}, english},
        {{{"LANG", "C"}}, {}, english},
        {{{"LANG", "de_AT.UTF-8"}}, {}, german},
        {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "de_DE.UTF-8"}}, {}, german},
        {{{"LC_MESSAGES", "de_DE.UTF-8"}, {"LC_ALL", "POSIX"}}, {}, english},
        {{{"LC_ALL", "en_GB.UTF-8"}, {"LANGUAGE", "de:en"}}, {}, german},
        {{{"LANGUAGE", "de"}}, {"--lang", "en"}, english},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& [name, value] : c.Env) {
            shown += name + "=" + value + " ";
        }
        SCOPED_TRACE(shown);
        // No command in any case, so each run fails with 2 and says "No command given" in the
        // chosen language. In the cases, LC_ALL=POSIX beats LC_MESSAGES, LANGUAGE beats LC_ALL,
        // and --lang beats LANGUAGE.
        const TCliRun run = RunCli(c.Args, "", c.Env);
        EXPECT_EQ(run.Status, 2);
        EXPECT_TRUE(run.Err.starts_with(c.Said)) << run.Err;
    }
}

TEST(QuarzelCli, HelpSpeaksTheChosenLanguageWithExamples) {
    // Help is asked for in two ways: check -h with --lang en, and a bare --help with German chosen
    // through LANG.
    const TCliRun english = RunCli({"check", "-h", English});
    const TCliRun german = RunCli({"--help"}, "", {{"LANG", "de_DE.UTF-8"}});
    // Both texts carry usage and examples, under headings in their own language.
    EXPECT_NE(english.Out.find("Examples:\n  quarzel-cli split "), std::string::npos);
    EXPECT_NE(english.Out.find("Usage:\n  quarzel-cli split   SOURCE DESTDIR --size SIZE"),
              std::string::npos);
    EXPECT_NE(german.Out.find("Beispiele:\n  quarzel-cli split "), std::string::npos);
    EXPECT_NE(german.Out.find("Aufruf:\n  quarzel-cli split   SOURCE DESTDIR --size SIZE"),
              std::string::npos);
}

}  // namespace
}  // namespace quarzel::test
