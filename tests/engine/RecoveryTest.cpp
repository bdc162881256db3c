#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "SplitterFixture.h"
#include "engine/format/EPartMissing.h"
#include "engine/format/TPartSetFormat.h"
#include "engine/manifest/TManifest.h"
#include "engine/recovery/TRecoveryRepair.h"
#include "engine/recovery/TRecoveryStripes.h"
#include "engine/recovery/TRecoveryWriter.h"
#include "platform/FileHashes.h"
#include "platform/Paths.h"
#include "support/ErrorOf.h"
#include "support/TSyncRecorder.h"

namespace quarzel::test {
namespace {

using TStrings = std::vector<std::string>;

// A split part set in DestDir with recovery parts written beside it, of the version written
// today or of version 1, which has no table of its cells.
class TRecovery : public TSplitterTest {
  protected:
    void MakeSet(const TBytes& Source, std::int64_t SplitSize, int RecoveryParts,
                 int Version = TRecoveryHeader::Version) {
        UseSource(Source, SplitSize);
        ASSERT_TRUE(Splitter.Split());
        Shape = TRecoveryHeader::ForSplit(static_cast<int>(Splitter.SplitCount()), RecoveryParts,
                                          SplitSize, static_cast<std::int64_t>(Source.size()));
        Shape.FormatVersion = Version;
        ASSERT_TRUE(WriteRecoveryParts());
        Originals = Files();
    }
    bool WriteRecoveryParts() {
        TRecoveryWriter writer(SourceDir + "/" + BaseName, Shape, lanEN);
        std::vector<int> indices;
        for (int i = 0; i < Shape.RecoveryParts; ++i) {
            indices.push_back(i);
        }
        return writer.Write(DestDir, BaseName, indices, Splitter.CheckSum());
    }
    std::string Path(int Position) const {
        return Position < Shape.DataParts ? Part(Position)
                                          : TPartSetFormat::RecoveryPartName(
                                                DestDir, BaseName, Position - Shape.DataParts);
    }
    std::vector<TBytes> Files() const {
        std::vector<TBytes> files;
        for (int i = 0; i < Shape.DataParts + Shape.RecoveryParts; ++i) {
            files.push_back(ReadFile(Path(i)));
        }
        return files;
    }
    void Renew() {
        std::filesystem::remove_all(DestDir);
        std::filesystem::create_directory(DestDir);
    }
    void Damage(int Position, std::size_t At) {
        TBytes bytes = ReadFile(Path(Position));
        bytes[At] ^= 0x40;
        WriteFile(Path(Position), bytes);
    }
    // Recovery part Index made to speak for another set: Other's header, sealed with its CRC.
    void Reshape(int Index, TRecoveryHeader Other) {
        const std::string path = TPartSetFormat::RecoveryPartName(DestDir, BaseName, Index);
        Other.Index = Index;
        const auto header = Other.Encode();
        TBytes bytes = ReadFile(path);
        std::copy(header.begin(), header.end(), bytes.begin());
        WriteFile(path, bytes);
    }
    // The files in DestDir: no temporary file may stay behind.
    std::size_t FileCount() const {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(DestDir),
                                                      std::filesystem::directory_iterator()));
    }
    TRecoveryRepair Repair(TSplitLanguage Language = lanEN) {
        return TRecoveryRepair(DestDir, BaseName, Language);
    }
    // Split as the tool does, with the manifest and two recovery parts.
    void SplitWithManifest(const TBytes& Source, std::int64_t SplitSize) {
        UseSource(Source, SplitSize);
        Splitter.SetManifest(true);
        Splitter.SetRecoveryParts(2);
        ASSERT_TRUE(Splitter.Split());
        Shape = TRecoveryHeader::ForSplit(static_cast<int>(Splitter.SplitCount()), 2, SplitSize,
                                          std::ssize(Source));
        Originals = Files();
    }
    // Restores the set into RestoreDir, which must give Source; the parts rebuilt on the way.
    TStrings RestoreRebuilding(const TBytes& Source) {
        TStrings rebuilt;
        Splitter.OnRebuilt = [&](const std::string& Path) { rebuilt.push_back(Path); };
        Splitter.SetSourceFile(DestDir + "/data.bin");
        Splitter.SetDestDir(RestoreDir);
        EXPECT_TRUE(Splitter.Unsplit());
        EXPECT_TRUE(Splitter.SumCheck());
        EXPECT_TRUE(ReadFile(Restored()) == Source);
        return rebuilt;
    }

    TRecoveryHeader Shape;
    std::vector<TBytes> Originals;
};

// Three parts of 2.5 MiB and a bit, the last a third of them: several stripes, the last one
// short, and the last part padded for the code.
constexpr std::int64_t LargeSplit = (std::int64_t{5} << 19) + 123;
const TBytes& ThreeParts() {
    static const TBytes source = Pattern(2 * LargeSplit + LargeSplit / 3, 7);
    return source;
}

// A whole part lost is all its cells lost: both versions rebuild it alike.
TEST_F(TRecovery, AnyTwoLostPartsAreRebuiltByteForByte) {
    for (const int version : {1, 2}) {
        SCOPED_TRACE("version " + std::to_string(version));
        Renew();
        MakeSet(ThreeParts(), LargeSplit, 2, version);
        const std::int64_t partFiles = 5;
        ASSERT_EQ(std::ssize(Originals), partFiles);
        // Version 2: 41 rows of 5 cells, the checksum byte and the table's CRC behind the code.
        EXPECT_EQ(std::ssize(Originals[3]), 32 + LargeSplit + (version == 1 ? 0 : 41 * 5 * 4 + 5));
        const struct {
            std::string Name;
            std::function<void()> Lose;
            std::vector<int> Lost;
            TStrings Reasons;
        } cases[] = {
            {"first part missing", [&] { std::filesystem::remove(Path(0)); }, {0}, {""}},
            {"middle part one byte short",
             [&] { std::filesystem::resize_file(Path(1), LargeSplit - 1); },
             {1},
             {"The length is wrong."}},
            {"last part missing", [&] { std::filesystem::remove(Path(2)); }, {2}, {""}},
            {"both recovery parts missing",
             [&] {
                 std::filesystem::remove(Path(3));
                 std::filesystem::remove(Path(4));
             },
             {3, 4},
             {"", ""}},
            {"first and last part missing",
             [&] {
                 std::filesystem::remove(Path(2));
                 std::filesystem::remove(Path(0));
             },
             {0, 2},
             {"", ""}},
            {"middle part missing, a recovery header damaged",
             [&] {
                 std::filesystem::remove(Path(1));
                 Damage(3, 12);
             },
             {1, 3},
             {"", "The header's checksum does not match."}},
            {"recovery part of another set and a wrong count byte",
             [&] {
                 Damage(0, 0);
                 TRecoveryHeader other = Shape;
                 other.RecoveryParts = 3;
                 other.Index = 1;
                 const auto header = other.Encode();
                 TBytes bytes = ReadFile(Path(4));
                 std::copy(header.begin(), header.end(), bytes.begin());
                 WriteFile(Path(4), bytes);
             },
             {0, 4},
             {"The number of parts is wrong.", "Does not belong to this part set."}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.Name);
            c.Lose();
            TRecoveryRepair repair = Repair();
            repair.Examine(2);  // as the manifest tells
            std::vector<int> lost;
            TStrings reasons;
            for (const TLostPart& part : repair.Lost()) {
                lost.push_back(part.Position);
                reasons.push_back(part.Reason);
                EXPECT_EQ(part.Path, Path(part.Position));
            }
            EXPECT_EQ(lost, c.Lost);
            EXPECT_EQ(reasons, c.Reasons);
            TStrings rebuilt;
            repair.OnRebuilt = [&](const std::string& Path) { rebuilt.push_back(Path); };
            ASSERT_TRUE(repair.Rebuild());
            TStrings expected;
            for (const int position : c.Lost) {
                expected.push_back(Path(position));
            }
            EXPECT_EQ(rebuilt, expected);
            if (version == 1 && c.Lost == std::vector<int>{3, 4}) {
                // No header and no manifest tell version 1: they come back as today's.
                for (const int position : c.Lost) {
                    EXPECT_EQ(ReadFile(Path(position))[8], 2);
                    WriteFile(Path(position), Originals[static_cast<std::size_t>(position)]);
                }
            }
            EXPECT_TRUE(Files() == Originals);
            EXPECT_EQ(FileCount(), static_cast<std::size_t>(partFiles));
        }
    }
}

// The data parts tell the set's shape; a recovery part of another shape is lost, however the
// headers vote, and the vote decides only where the data parts cannot.
TEST_F(TRecovery, ARecoveryPartOfAnotherShapeDoesNotDecideIt) {
    const auto with = [](const std::function<void(TRecoveryHeader&)>& Change) {
        TRecoveryHeader other = TRecoveryHeader::ForSplit(3, 2, 2000, 5000);
        Change(other);
        return other;
    };
    const struct {
        std::string Name;
        int RecoveryParts;
        // Told as the manifest would tell it; 0 for a restore without one.
        int Told;
        std::vector<int> Reshaped;
        TRecoveryHeader Other;
        std::vector<int> Lost;
    } cases[] = {
        {"more data parts", 2, 0, {0}, with([](auto& H) { H.DataParts = 4; }), {1, 3}},
        {"more recovery parts", 2, 0, {0}, with([](auto& H) { H.RecoveryParts = 3; }), {1, 3}},
        {"another split size", 2, 0, {0}, with([](auto& H) { H.SplitSize = 1500; }), {1, 3}},
        {"another last part", 2, 0, {0}, with([](auto& H) { H.LastLength = 999; }), {1, 3}},
        {"another split size, the count told",
         2,
         2,
         {0},
         with([](auto& H) { H.SplitSize = 1999; }),
         {1, 3}},
        {"two outvote one",
         3,
         0,
         {0, 1},
         with([](auto& H) {
             H.DataParts = 4;
             H.RecoveryParts = 3;
         }),
         {1, 3, 4}},
        {"part 000 cut short, the recovery parts agree", 2, 2, {}, {}, {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove_all(DestDir);
        std::filesystem::create_directory(DestDir);
        MakeSet(Pattern(5000), 2000, c.RecoveryParts);
        for (const int index : c.Reshaped) {
            Reshape(index, c.Other);
        }
        if (c.Reshaped.empty()) {
            std::filesystem::resize_file(Path(0), 1500);
        }
        std::filesystem::remove(Path(1));
        TRecoveryRepair repair = Repair();
        repair.Examine(c.Told);
        EXPECT_TRUE(repair.Set().SameSet(Shape));
        std::vector<int> lost;
        for (const TLostPart& part : repair.Lost()) {
            lost.push_back(part.Position);
        }
        EXPECT_EQ(lost, c.Lost);
        ASSERT_TRUE(repair.Rebuild());
        EXPECT_TRUE(Files() == Originals);
    }
}

// An earlier set of this name may have had more recovery parts: a split removes those beyond
// its own, which would pass for parts of the new set, and leaves a folder of that name alone.
TEST_F(TRecovery, ASplitRemovesTheRecoveryPartsOfAnEarlierSet) {
    const struct {
        int RecoveryParts;
        TStrings Kept;
    } cases[] = {
        {0, {"data.bin.rec03"}},
        {2, {"data.bin.rec00", "data.bin.rec01", "data.bin.rec03"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.RecoveryParts) + " recovery parts");
        for (const int index : {0, 1, 2, 4, 98}) {
            WriteFile(TPartSetFormat::RecoveryPartName(DestDir, BaseName, index), Pattern(40));
        }
        std::filesystem::create_directories(TPartSetFormat::RecoveryPartName(DestDir, BaseName, 3));
        UseSource(Pattern(5000), 2000);
        Splitter.SetRecoveryParts(c.RecoveryParts);
        ASSERT_TRUE(Splitter.Split());
        TStrings kept;
        for (int index = 0; index < TPartSetFormat::MaxRecoveryParts; ++index) {
            if (Exists(TPartSetFormat::RecoveryPartName(DestDir, BaseName, index))) {
                kept.push_back(TPartSetFormat::RecoveryPartFileName(BaseName, index));
            }
        }
        EXPECT_EQ(kept, c.Kept);
    }
}

// Version 1 knows no cells: a changed byte is found by the manifest, and its part is lost.
TEST_F(TRecovery, ADamageFoundElsewhereIsRebuilt) {
    MakeSet(ThreeParts(), LargeSplit, 2, 1);
    Damage(1, 777);
    Damage(4, 40);
    TRecoveryRepair repair = Repair();
    repair.Examine();
    EXPECT_TRUE(repair.Lost().empty()) << "a changed byte keeps every length";
    repair.MarkDamaged(4, "SHA-256 does not match.");
    repair.MarkDamaged(1, "SHA-256 does not match.");
    ASSERT_EQ(repair.Lost().size(), 2u);
    EXPECT_EQ(repair.Lost()[0].Position, 1);
    ASSERT_TRUE(repair.Rebuild());
    EXPECT_TRUE(Files() == Originals);
}

// Bytes of ThreeParts()'s files: the cell of Row starts in Position's file at Start.
std::size_t CellByte(int Position, int Row, std::size_t Within = 5) {
    const std::size_t start = Position == 0 ? 1 : Position >= 3 ? 32 : 0;
    return start + static_cast<std::size_t>(Row) * 65536 + Within;
}

// Every file damaged, two recovery parts: each row with at most two bad cells is rebuilt from
// the others, and the report names the bytes of each cell; a third bad cell in a row refuses
// the whole, naming the bytes of that row in each part.
TEST_F(TRecovery, ScatteredDamageIsRebuiltCellByCellWhereNoRowHasTooMany) {
    struct TRange {
        int Position;
        std::int64_t First;
        std::int64_t Last;
        bool operator==(const TRange&) const = default;
    };
    const std::vector<std::pair<int, int>> scattered = {{0, 3}, {1, 3}, {1, 40}, {2, 7},
                                                        {3, 0}, {4, 7}, {4, 8}};
    const std::vector<TRange> rebuilt = {{0, 196609, 262144},   {1, 196608, 262143},
                                         {1, 2621440, 2621562}, {2, 458752, 524287},
                                         {3, 32, 65567},        {4, 458784, 589855}};
    MakeSet(ThreeParts(), LargeSplit, 2);
    for (const auto& [position, row] : scattered) {
        Damage(position, CellByte(position, row));
    }
    TRecoveryRepair repair = Repair();
    repair.Examine();
    ASSERT_EQ(repair.Lost().size(), 5u);
    EXPECT_EQ(repair.Lost()[0].Reason, "Cells are damaged.");
    ASSERT_TRUE(repair.CanRebuild());
    std::vector<TRange> ranges;
    repair.OnRebuiltBytes = [&](const std::string& Path, const TByteRange& Range) {
        int position = 0;
        while (this->Path(position) != Path) {
            ++position;
        }
        ranges.push_back({position, Range.First, Range.Last});
    };
    repair.OnRebuilt = [&](const std::string& Path) { ADD_FAILURE() << "whole: " << Path; };
    ASSERT_TRUE(repair.Rebuild());
    EXPECT_EQ(ranges, rebuilt);
    EXPECT_TRUE(Files() == Originals);
    EXPECT_EQ(FileCount(), 5u);

    for (const auto& [position, row] : scattered) {
        Damage(position, CellByte(position, row));
    }
    Damage(2, CellByte(2, 3, 65535));
    const std::vector<TBytes> damaged = Files();
    const struct {
        TSplitLanguage Language;
        std::string Text;
    } cases[] = {
        {lanDE,
         "Zu viel ist verloren: an derselben Stelle sind mehr Teile beschädigt, als der "
         "Satz Wiederherstellungsteile hat (2):\n" +
             Path(0) + ": Bytes 196609–262144 nicht wiederherstellbar\n" + Path(1) +
             ": Bytes 196608–262143 nicht wiederherstellbar\n" + Path(2) +
             ": Bytes 196608–262143 nicht wiederherstellbar"},
        {lanEN,
         "Too much is lost: more parts are damaged at the same offset than the set has "
         "recovery parts (2):\n" +
             Path(0) + ": bytes 196609–262144 cannot be rebuilt\n" + Path(1) +
             ": bytes 196608–262143 cannot be rebuilt\n" + Path(2) +
             ": bytes 196608–262143 cannot be rebuilt"},
    };
    for (const auto& c : cases) {
        TRecoveryRepair refused = Repair(c.Language);
        refused.Examine();
        EXPECT_FALSE(refused.CanRebuild());
        EXPECT_EQ(ErrorOf([&] { refused.Rebuild(); }), c.Text);
    }
    EXPECT_TRUE(Files() == damaged) << "nothing replaced";
    EXPECT_EQ(FileCount(), 5u);
}

// What frames the cells is rewritten from the set's shape and table: the count byte, the
// checksum byte, a recovery part's header and table, and the bytes past a part's end. The
// third recovery part brings the table.
TEST_F(TRecovery, DamageBesideTheCellsIsRepairedWithoutACodeRow) {
    MakeSet(ThreeParts(), LargeSplit, 3);
    Damage(0, 0);
    Damage(2, Originals[2].size() - 1);
    Damage(3, 9);
    Damage(4, Originals[4].size() - 3);
    WriteFile(Path(1), [this] {
        TBytes longer = ReadFile(Path(1));
        longer.push_back(7);
        return longer;
    }());
    TRecoveryRepair repair = Repair();
    repair.Examine();
    EXPECT_EQ(repair.Lost().size(), 5u);
    TStrings whole;
    repair.OnRebuilt = [&](const std::string& Path) { whole.push_back(Path); };
    repair.OnRebuiltBytes = [&](const std::string& Path, const TByteRange&) {
        ADD_FAILURE() << "cells of " << Path;
    };
    ASSERT_TRUE(repair.Rebuild());
    EXPECT_EQ(whole.size(), 5u);
    EXPECT_TRUE(Files() == Originals);
}

// A recovery part whose table is damaged does not serve it; another one does. Where none
// brings a whole table, whole parts are lost as in version 1, and the rebuilt recovery
// parts get a new table.
TEST_F(TRecovery, TheTableComesFromAnyRecoveryPartThatBringsItWhole) {
    MakeSet(ThreeParts(), LargeSplit, 2);
    const std::size_t table = 32 + LargeSplit;
    Damage(3, table + 17);
    Damage(0, CellByte(0, 5));
    Damage(1, CellByte(1, 6));
    Damage(2, CellByte(2, 7));
    TRecoveryRepair repair = Repair();
    repair.Examine();
    EXPECT_TRUE(repair.CanRebuild()) << "three bad cells, each in a row of its own";
    ASSERT_TRUE(repair.Rebuild());
    EXPECT_TRUE(Files() == Originals);

    Damage(3, table + 17);
    Damage(4, table + 40);
    std::filesystem::remove(Path(1));
    repair.Examine();
    ASSERT_EQ(repair.Lost().size(), 1u) << "lengths and headers hold";
    ASSERT_TRUE(repair.Rebuild());
    EXPECT_EQ(ReadFile(Path(1)), Originals[1]);
    EXPECT_NE(ReadFile(Path(3)), Originals[3]) << "not lost, so left alone";

    std::filesystem::remove(Path(4));
    repair.Examine();
    ASSERT_TRUE(repair.Rebuild());
    EXPECT_EQ(ReadFile(Path(4)), Originals[4]) << "the new table is the one written at first";
}

// The window's restore goes the same way: three damaged parts with two recovery parts, found
// by the manifest and rebuilt cell by cell on the way.
TEST_F(TRecovery, ARestoreRebuildsScatteredDamageFoundByTheManifest) {
    SplitWithManifest(ThreeParts(), LargeSplit);
    Damage(0, CellByte(0, 2));
    Damage(1, CellByte(1, 9));
    Damage(2, CellByte(2, 13));
    EXPECT_EQ(RestoreRebuilding(ThreeParts()), (TStrings{Path(0), Path(1), Path(2)}));
}

// A part that cannot be read as one is lost as repair finds it, and the restore rebuilds it
// the same way instead of giving up.
TEST_F(TRecovery, ARestoreRebuildsAPartThatCannotBeReadAsOne) {
    const struct {
        std::string Name;
        int Position;
        std::function<void(const std::string& Path)> Replace;
    } cases[] = {
        {"an empty part 000", 0, [](const std::string& Path) { WriteFile(Path, {}); }},
        {"an empty last part", 2, [](const std::string& Path) { WriteFile(Path, {}); }},
        {"a named pipe", 0,
         [](const std::string& Path) { ASSERT_EQ(::mkfifo(Path.c_str(), 0644), 0); }},
        {"a link to /dev/zero", 1,
         [](const std::string& Path) { std::filesystem::create_symlink("/dev/zero", Path); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Renew();
        std::filesystem::remove_all(RestoreDir);
        std::filesystem::create_directory(RestoreDir);
        SplitWithManifest(Pattern(5000), 2000);
        std::filesystem::remove(Path(c.Position));
        c.Replace(Path(c.Position));
        EXPECT_EQ(RestoreRebuilding(Pattern(5000)), TStrings{Path(c.Position)});
    }
}

TEST_F(TRecovery, ThreeLostOfTwoRecoveryPartsAreRefusedWithTheCounts) {
    MakeSet(ThreeParts(), LargeSplit, 2, 1);
    std::filesystem::remove(Path(0));
    std::filesystem::remove(Path(2));
    Damage(3, 40);
    const struct {
        TSplitLanguage Language;
        std::string Text;
    } cases[] = {
        {lanDE,
         "Zu viel ist verloren: 3 von 5 Teilen fehlen oder sind beschädigt; sie "
         "wiederherzustellen bräuchte 3 Wiederherstellungsteile, der Satz hat 2."},
        {lanEN,
         "Too much is lost: 3 of 5 parts are missing or damaged; rebuilding them would need 3 "
         "recovery parts, the set has 2."},
    };
    for (const auto& c : cases) {
        TRecoveryRepair repair = Repair(c.Language);
        repair.Examine();
        repair.MarkDamaged(3, "SHA-256 does not match.");
        EXPECT_FALSE(repair.CanRebuild());
        EXPECT_EQ(ErrorOf([&] { repair.Rebuild(); }), c.Text);
    }
    EXPECT_FALSE(Exists(Path(0)));
    EXPECT_EQ(FileCount(), 3u);
}

// In version 2 the cells' checksums and the manifest stand guard instead.
TEST_F(TRecovery, RecoveryPartsOfOtherDataRebuildNothing) {
    MakeSet(ThreeParts(), LargeSplit, 2, 1);
    TBytes changed = ThreeParts();
    changed[5] ^= 1;
    UseSource(changed, LargeSplit);
    // The recovery parts of the first data beside the parts of the changed data.
    const TBytes first = ReadFile(Path(3));
    const TBytes second = ReadFile(Path(4));
    ASSERT_TRUE(Splitter.Split());
    WriteFile(Path(3), first);
    WriteFile(Path(4), second);
    std::filesystem::remove(Path(0));
    TRecoveryRepair repair = Repair();
    repair.Examine();
    EXPECT_EQ(ErrorOf([&] { repair.Rebuild(); }),
              "The rebuilt data do not give the part set's checksum; nothing was "
              "replaced.");
    EXPECT_FALSE(Exists(Path(0)));
    EXPECT_EQ(FileCount(), 4u);
}

// A folder in place of a part is the user's: a rebuild refuses before it replaces anything.
TEST_F(TRecovery, AFolderInPlaceOfAPartIsNotReplaced) {
    MakeSet(Pattern(5000), 2000, 2);
    std::filesystem::remove(Path(0));
    std::filesystem::remove(Path(2));
    std::filesystem::create_directory(Path(2));
    WriteFile(Path(2) + "/kept", Pattern(10));
    const struct {
        TSplitLanguage Language;
        std::string Text;
    } cases[] = {
        {lanDE, "An der Stelle eines Teils steht ein Ordner; nichts wurde ersetzt: \n" + Path(2)},
        {lanEN, "A folder stands in place of a part; nothing was replaced: \n" + Path(2)},
    };
    for (const auto& c : cases) {
        TRecoveryRepair repair = Repair(c.Language);
        repair.Examine();
        ASSERT_EQ(repair.Lost().size(), 2u);
        EXPECT_EQ(ErrorOf([&] { repair.Rebuild(); }), c.Text);
    }
    EXPECT_FALSE(Exists(Path(0))) << "the part before the folder stays missing";
    EXPECT_EQ(ReadFile(Path(2) + "/kept"), Pattern(10));
    EXPECT_EQ(FileCount(), 4u);
}

// A named pipe or a device tells no size and is never opened: it is a lost part like a
// missing one, whether it stands for a part or a recovery part.
TEST_F(TRecovery, SpecialFilesInPlaceOfPartsAreLostUnopened) {
    MakeSet(Pattern(5000), 2000, 2);
    std::filesystem::remove(Path(3));
    ASSERT_EQ(::mkfifo(Path(3).c_str(), 0644), 0);
    std::filesystem::remove(Path(1));
    std::filesystem::create_symlink("/dev/zero", Path(1));
    TRecoveryRepair repair = Repair();
    repair.Examine();
    ASSERT_EQ(repair.Lost().size(), 2u);
    EXPECT_EQ(repair.Lost()[0].Position, 1);
    EXPECT_EQ(repair.Lost()[1].Position, 3);
    ASSERT_TRUE(repair.Rebuild());
    EXPECT_TRUE(Files() == Originals);
}

// Every recovery part lost and part 000 a device: the lines of the manifest count the loss.
TEST_F(TRecovery, WithoutAShapeTheManifestCountsWhatIsLost) {
    MakeSet(Pattern(5000), 2000, 1);
    TManifest manifest(lanEN);
    for (int position = 0; position < 4; ++position) {
        manifest.Add(ExtractFileName(Path(position)), HashFiles({Path(position)})[0]);
    }
    std::filesystem::remove(Path(3));
    std::filesystem::remove(Path(0));
    std::filesystem::create_symlink("/dev/zero", Path(0));
    TRecoveryRepair repair = Repair();
    repair.Examine(manifest);
    ASSERT_EQ(repair.Lost().size(), 2u);
    EXPECT_EQ(repair.TooMuchLostText(),
              "Too much is lost: 2 of 4 parts are missing or damaged; rebuilding them would need "
              "2 recovery parts, the set has 1.");
}

TEST_F(TRecovery, WithoutAUsableRecoveryPartNothingCanBeExamined) {
    MakeSet(Pattern(5000), 2000, 1);
    Damage(3, 0);
    EXPECT_EQ(ErrorOf([&] { Repair(lanDE).Examine(); }),
              "Kein brauchbarer Wiederherstellungsteil für: \n" + DestDir + "/data.bin");
}

TEST_F(TRecovery, AStopReplacesNothing) {
    const struct {
        int Version;
        TStrings Percents;
    } cases[] = {
        {1, {"39", "79"}},  // stripes of 1 MiB in 2.5 MiB
        {2, {"2", "4"}},    // 41 rows of cells
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.Version));
        Renew();
        MakeSet(ThreeParts(), LargeSplit, 2, c.Version);
        std::filesystem::remove(Path(1));
        TRecoveryRepair repair = Repair();
        repair.Examine();
        TStrings percents;
        repair.OnProgress = [&](int percent, bool& Abort) {
            percents.push_back(std::to_string(percent));
            Abort = percents.size() == 2;
        };
        EXPECT_FALSE(repair.Rebuild());
        EXPECT_EQ(percents, c.Percents);
        EXPECT_FALSE(Exists(Path(1)));
        EXPECT_EQ(FileCount(), 4u);
    }
}

TEST_F(TRecovery, SetsOfOnePartAndOfTheMostParts) {
    const struct {
        std::size_t Size;
        std::int64_t SplitSize;
        int RecoveryParts;
        std::vector<int> Lose;
    } cases[] = {
        {0, 1000, 1, {0}},
        {3, 1000, 2, {0, 2}},
        {254 * 100 - 1, 100, 2, {0, 253}},
        {255 * 100, 100, 1, {254}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Size) + " bytes");
        std::filesystem::remove_all(DestDir);
        std::filesystem::create_directory(DestDir);
        MakeSet(Pattern(c.Size), c.SplitSize, c.RecoveryParts);
        for (const int position : c.Lose) {
            std::filesystem::remove(Path(position));
        }
        TRecoveryRepair repair = Repair();
        repair.Examine();
        EXPECT_EQ(repair.Lost().size(), c.Lose.size());
        ASSERT_TRUE(repair.Rebuild());
        EXPECT_TRUE(Files() == Originals);
    }
}

// Every caller of the splitter, not only the front ends, is refused with the counts before
// anything is written.
TEST_F(TRecovery, ASplitWithMorePositionsThanTheCodeHasIsRefused) {
    UseSource(Pattern(250 * 100), 100);
    Splitter.SetRecoveryParts(7);
    EXPECT_EQ(ErrorOf([&] { Splitter.Split(); }),
              "Mehr als 256 Teile und Wiederherstellungsteile: 250 + 7");
    EXPECT_TRUE(std::filesystem::is_empty(DestDir));
}

TEST_F(TRecovery, ARestoreRebuildsMissingPartsOnTheWay) {
    for (const int version : {1, 2}) {
        SCOPED_TRACE("version " + std::to_string(version));
        Renew();
        MakeSet(ThreeParts(), LargeSplit, 2, version);
        // Version 2 names the rows where all three parts hold data: the last part's 14 cells.
        const std::string tooMuch =
            version == 1 ? "Too much is lost: 3 of 5 parts are missing or damaged; rebuilding them "
                           "would need 3 recovery parts, the set has 2."
                         : "Too much is lost: more parts are damaged at the same offset than the "
                           "set has recovery parts (2):\n" +
                               Path(0) + ": bytes 1–917504 cannot be rebuilt\n" + Path(1) +
                               ": bytes 0–917503 cannot be rebuilt\n" + Path(2) +
                               ": bytes 0–873853 cannot be rebuilt";
        const std::vector<std::vector<int>> cases = {{0}, {1}, {2}, {0, 2}, {0, 1, 2}};
        for (const auto& missing : cases) {
            SCOPED_TRACE(std::to_string(missing.size()) + " missing from " +
                         std::to_string(missing[0]));
            TStrings asked;
            TStrings expected;
            for (const int position : missing) {
                std::filesystem::remove(Path(position));
                expected.push_back(Path(position));
            }
            TStrings rebuilt;
            Splitter.OnRebuilt = [&](const std::string& Path) { rebuilt.push_back(Path); };
            Splitter.SetSourceFile(DestDir + "/data.bin");
            Splitter.SetDestDir(RestoreDir);
            Splitter.SetLanguage(lanEN);
            Splitter.OnMissingFile = [&](int, const std::string& filename, bool& Abort) {
                asked.push_back(filename);
                Abort = true;
            };
            if (missing.size() <= 2) {
                ASSERT_TRUE(Splitter.Unsplit());
                EXPECT_TRUE(Splitter.SumCheck());
                EXPECT_TRUE(ReadFile(Restored()) == ThreeParts());
                EXPECT_EQ(rebuilt, expected);
            } else {
                try {
                    Splitter.Unsplit();
                    ADD_FAILURE() << "restored with three parts lost";
                } catch (const EPartMissing& e) {
                    EXPECT_EQ(std::string(e.what()),
                              "Following files not found:\n\n" + expected[0] + "\n" + tooMuch);
                }
            }
            EXPECT_EQ(asked, missing.size() <= 2 ? expected : TStrings{expected[0]})
                << "asked once for each, then rebuilt";
            EXPECT_EQ(FileCount(), 5 - missing.size()) << "the set itself is left alone";
            for (const int position : missing) {
                WriteFile(Path(position), Originals[static_cast<std::size_t>(position)]);
            }
        }
    }
}

// Recovery parts and rebuilt parts go through a file of their own each, here one with a hidden
// name from the start, which is on the medium before it takes its name, and that name before
// success is reported.
TEST_F(TRecovery, WrittenPartsAreOnTheMediumUnderTheirNamesBeforeSuccess) {
    const TNamedReplacements named;
    const TSyncRecorder calls;
    // The hidden files without their random, in-progress endings.
    const auto syncsSince = [&](std::size_t First) {
        TStrings syncs = calls.Syncs();
        syncs.erase(syncs.begin(), syncs.begin() + static_cast<std::ptrdiff_t>(First));
        for (std::string& sync : syncs) {
            if (sync.find(" .") != std::string::npos) {
                EXPECT_TRUE(sync.ends_with(".quarzel")) << sync;
                sync.resize(sync.size() - std::string("XXXXXX.quarzel").size());
            }
        }
        return syncs;
    };
    MakeSet(ThreeParts(), LargeSplit, 2);
    EXPECT_EQ(syncsSince(1), (TStrings{"SyncData .data.bin.rec00.", "Sync dest",
                                       "SyncData .data.bin.rec01.", "Sync dest"}));
    std::filesystem::remove(Path(1));
    std::filesystem::remove(Path(3));
    const std::size_t before = calls.Syncs().size();
    TRecoveryRepair repair = Repair();
    repair.Examine();
    ASSERT_TRUE(repair.Rebuild());
    // Every rebuilt file is on the medium before the first takes its part's place, so that a
    // full medium replaces none.
    EXPECT_EQ(syncsSince(before), (TStrings{"SyncData .data.bin.001.", "SyncData .data.bin.rec00.",
                                            "Sync dest", "Sync dest"}));
    EXPECT_TRUE(Files() == Originals);
}

TEST_F(TRecovery, TheWriterRefusesASourceThatChangedSinceTheSplit) {
    const TBytes source = Pattern(5000);
    UseSource(source, 2000);
    ASSERT_TRUE(Splitter.Split());
    Shape = TRecoveryHeader::ForSplit(3, 2, 2000, 5000);
    const struct {
        std::string Name;
        TBytes Now;
    } cases[] = {
        {"a byte changed",
         [&] {
             TBytes changed = source;
             changed[4321] ^= 0x10;
             return changed;
         }()},
        {"a byte longer",
         [&] {
             TBytes longer = source;
             longer.push_back(1);
             return longer;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteFile(SourceDir + "/data.bin", c.Now);
        EXPECT_EQ(ErrorOf([&] { WriteRecoveryParts(); }),
                  "The source file has changed: \n" + SourceDir + "/data.bin");
        EXPECT_EQ(FileCount(), 3u);
    }
}

TEST_F(TRecovery, ARecoveryPartAsksForItsMediumAsAPartDoes) {
    const std::string path = DestDir + "/data.bin.rec00";
    Splitter.SetDiskRequest(true);
    App.Answer(IDOK);
    App.Answer(IDCANCEL);
    EXPECT_TRUE(Splitter.WaitForMediumOf(3, 5, path, 100));
    EXPECT_FALSE(Splitter.WaitForMediumOf(3, 5, path, 100));
    EXPECT_TRUE(Splitter.Aborted());
    const TScriptedApplication::TBox asked = {
        "Bitte legen Sie den Datenträger 4 / 5 ein.\nDatei: " + path, "Bestätigung", MB_OKCANCEL};
    EXPECT_EQ(App.Boxes(), (std::vector<TScriptedApplication::TBox>{asked, asked}));
}

TEST(TRecoveryStripes, OneStripeFitsSixteenMebibytes) {
    for (int columns = 1; columns <= 256; ++columns) {
        EXPECT_LE(TRecoveryStripes::Width(columns) * static_cast<std::size_t>(columns),
                  std::size_t{16} << 20)
            << columns << " columns";
    }
    EXPECT_EQ(TRecoveryStripes::Width(256), std::size_t{64} << 10);
    EXPECT_EQ(TRecoveryStripes::Width(13), std::size_t{1} << 20);
}

}  // namespace
}  // namespace quarzel::test
