#include <gtest/gtest.h>

#include <filesystem>

#include "SplitterFixture.h"
#include "engine/format/EPartDamaged.h"
#include "support/ErrorOf.h"

namespace quarzel::test {
namespace {

namespace fs = std::filesystem;

class TManifestRestore : public TSplitterTest {
  protected:
    void MakeSet(const TBytes& Source, std::int64_t SplitSize) {
        Splitter.SetManifest(true);
        MakePartSet(Source, SplitSize);
    }
    std::string Manifest() const { return DestDir + "/data.bin.sha256"; }
    // The message of the error that Unsplit raises.
    std::string UnsplitError() {
        return ErrorOf([&] { return Splitter.Unsplit(); });
    }
    std::string Damaged(int No, TSplitLanguage Language) const {
        return Language == lanDE
                   ? "Die Teildatei ist beschädigt: \n" + Part(No) + "\nSHA-256 stimmt nicht."
                   : "The part file is damaged: \n" + Part(No) + "\nSHA-256 does not match.";
    }
};

void FlipBit(const std::string& Path, std::size_t At, unsigned char Bit) {
    TBytes bytes = ReadFile(Path);
    bytes.at(At) ^= Bit;
    WriteFile(Path, bytes);
}

// Damage that the checksum byte does not see, and damage that it does: each is refused at
// the part that carries it, and no later part is read.
TEST_F(TManifestRestore, DamagedPartIsNamedAndStopsTheRestore) {
    const struct {
        const char* Name;
        bool Zeros;  // an original of zeros, as a disk image
        // Damages the set; its argument names part No.
        std::function<void(const std::function<std::string(int)>&)> Damage;
        int Damaged;
    } cases[] = {
        {"two middle parts of equal size swapped", false,
         [](const auto& Part) {
             fs::rename(Part(1), Part(9));
             fs::rename(Part(2), Part(1));
             fs::rename(Part(9), Part(2));
         },
         1},
        {"a zero byte appended to a middle part", false,
         [](const auto& Part) {
             TBytes bytes = ReadFile(Part(2));
             bytes.push_back(0);
             WriteFile(Part(2), bytes);
         },
         2},
        {"two bit flips in one column", false,
         [](const auto& Part) {
             FlipBit(Part(1), 10, 0x08);
             FlipBit(Part(1), 522, 0x08);
         },
         1},
        {"a middle part of zeros truncated", true,
         [](const auto& Part) { fs::resize_file(Part(2), 900); }, 2},
        {"a flipped byte in part 000", false, [](const auto& Part) { FlipBit(Part(0), 700, 0xFF); },
         0},
        {"a flipped count byte", false, [](const auto& Part) { FlipBit(Part(0), 0, 0x01); }, 0},
        {"a flipped checksum byte", false, [](const auto& Part) { FlipBit(Part(3), 1000, 0xFF); },
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::remove_all(DestDir);
        fs::create_directory(DestDir);
        MakeSet(c.Zeros ? TBytes(4000, 0) : Pattern(4000), 1000);
        c.Damage([this](int No) { return Part(No); });
        WriteFile(Restored(), {7, 7, 7});
        for (const auto language : {lanDE, lanEN}) {
            Splitter.SetLanguage(language);
            Log.Events.clear();
            Log.Attach(Splitter, false);
            EXPECT_EQ(UnsplitError(), Damaged(c.Damaged, language));
            // Each part before it gave its two final events; the damaged one gave none.
            EXPECT_EQ(Log.Events.size(), 2u * static_cast<std::size_t>(c.Damaged));
            // The existing file stays, and the joined data go.
            EXPECT_EQ(ReadFile(Restored()), (TBytes{7, 7, 7}));
            EXPECT_EQ(std::distance(fs::directory_iterator(RestoreDir), {}), 1);
        }
        EXPECT_THROW(Splitter.Unsplit(), EPartDamaged);
    }
}

TEST_F(TManifestRestore, WholeSetRestoresWithTheSameEventsAsWithout) {
    const TBytes source = Pattern(3 * 12288 - 5);
    MakeSet(source, 12288);
    Log.Attach(Splitter, false);
    ASSERT_TRUE(Splitter.Unsplit());
    const auto withManifest = Log.Events;
    EXPECT_TRUE(Splitter.SumCheck());
    EXPECT_EQ(ReadFile(Restored()), source);
    fs::remove(Manifest());
    Log.Events.clear();
    ASSERT_TRUE(Splitter.Unsplit());
    EXPECT_EQ(Log.Events, withManifest);
}

TEST_F(TManifestRestore, ManifestThatDoesNotFitTheSetIsAClearError) {
    const std::string A(64, 'a');
    const std::string heading = "The checksum file is invalid: \n" + DestDir + "/data.bin.sha256\n";
    MakeSet(Pattern(3000), 1000);
    const std::string good = ReadText(Manifest());
    const struct {
        std::string Text;
        std::string Error;
    } cases[] = {
        {good + A + "  other.000\n",
         heading + "Line 4 names a file that does not belong to the part set: other.000"},
        {good + A + "  data.bin.003\n",
         heading + "Line 4 names a file that does not belong to the part set: data.bin.003"},
        {good.substr(good.find('\n') + 1), heading + "There is no line for: data.bin.000"},
        {"junk\n", heading + "Line 1 is not in the format of sha256sum."},
    };
    Splitter.SetLanguage(lanEN);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        WriteText(Manifest(), c.Text);
        EXPECT_EQ(UnsplitError(), c.Error);
    }
    // The last part's line missing: known only once part 000 has told the count.
    WriteText(Manifest(), good.substr(0, good.find("data.bin.001") + 13));
    EXPECT_EQ(UnsplitError(), heading + "There is no line for: data.bin.002");
    fs::remove(Manifest());
    fs::create_directory(Manifest());
    EXPECT_EQ(UnsplitError(),
              "Unable to read the checksum file: \n" + Manifest() + "\nIs a directory");
}

// Media are folders that take turns at the drive's place: the split asks for each medium
// before its part, the restore for each part that is not in the drive.
TEST_F(TManifestRestore, OnSeveralMediaTheManifestComesWithTheLastPart) {
    const std::string drive = DestDir;
    int inDrive = 0;
    const auto medium = [&](int No) { return Dir / ("medium" + std::to_string(No)); };
    const auto insert = [&](int No) {
        fs::rename(drive, medium(inDrive));
        fs::rename(medium(No), drive);
        inDrive = No;
    };
    fs::create_directory(medium(1));
    fs::create_directory(medium(2));
    Splitter.OnNextDisk = [&](int No, const std::string&, int, bool&) { insert(No); };
    Splitter.SetDiskRequest(true);
    MakeSet(Pattern(3000), 1000);
    EXPECT_EQ(inDrive, 2);
    EXPECT_TRUE(Exists(Manifest()));
    EXPECT_FALSE(Exists(medium(0) + "/data.bin.sha256"));
    EXPECT_FALSE(Exists(medium(1) + "/data.bin.sha256"));

    insert(0);
    EXPECT_TRUE(Splitter.Unsplit());
    EXPECT_TRUE(Splitter.SumCheck());
    EXPECT_EQ(inDrive, 2);
    EXPECT_EQ(ReadFile(Restored()), Pattern(3000));

    insert(0);
    FlipBit(Part(0), 500, 0x10);
    Splitter.SetLanguage(lanEN);
    // Found only when the last medium brings the manifest.
    EXPECT_EQ(UnsplitError(), Damaged(0, lanEN));
    EXPECT_EQ(inDrive, 2);
    EXPECT_EQ(ReadFile(Restored()), Pattern(3000)) << "the earlier restore stays";
}

}  // namespace
}  // namespace quarzel::test
