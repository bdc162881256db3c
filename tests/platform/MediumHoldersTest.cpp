/*
 * Tests that MediumHolders names a process holding something below a mount point (its current
 * folder, an open file or a mapping) with its pid and name, and no longer names it once the
 * process has ended. Each case starts a child holding a path in a temporary folder that stands for
 * the mount point STICK, with a sibling STICK2 beside it that must not count.
 */
#include "platform/MediumHolders.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/THoldingProcess.h"
#include "support/TestFiles.h"

namespace quarzel {
namespace {

using test::THoldingProcess;
using THold = THoldingProcess::THold;

// One case per way of holding and place held, with the expected outcome.
struct THoldCase {
    const char* Name;
    THold Hold;
    // Where the child holds, below the temporary folder.
    const char* Path;
    // Whether that keeps "STICK" busy.
    bool Holds;
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const THoldCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class MediumHoldersTest : public testing::TestWithParam<THoldCase> {};

TEST_P(MediumHoldersTest, NamedWhileItHoldsAndNoLongerOnceItEnded) {
    const THoldCase& hold = GetParam();
    const test::TTempDir dir;
    std::filesystem::create_directories(dir / "STICK/films");
    std::filesystem::create_directories(dir / "STICK2");
    test::WriteFile(dir / "STICK/films/film.bin", test::Pattern(4096));
    test::WriteFile(dir / "STICK2/film.bin", test::Pattern(4096));
    // STICK2 starts with the same letters as this mount point, so matching needs a separator after
    // the mount point, not only a common start.
    const std::string mountPoint = dir / "STICK";

    THoldingProcess child(hold.Hold, dir / hold.Path);
    std::vector<TMediumHolder> expected;
    if (hold.Holds) {
        // The expected holder is the child's pid together with the name THoldingProcess gives it.
        expected.push_back({child.Pid(), THoldingProcess::Name});
    }
    EXPECT_EQ(MediumHolders(mountPoint), expected);
    // A trailing slash on the mount point gives the same answer.
    EXPECT_EQ(MediumHolders(mountPoint + "/"), expected);

    // After the child has ended, nothing holds the mount point any more.
    child.End();
    EXPECT_EQ(MediumHolders(mountPoint), std::vector<TMediumHolder>());
}

// The last lambda names each instance after its case, so the Name fields must be valid test-name
// text.
INSTANTIATE_TEST_SUITE_P(
    Holds, MediumHoldersTest,
    testing::Values(THoldCase{"FolderOnIt", THold::Folder, "STICK/films", true},
                    THoldCase{"ItsRootAsFolder", THold::Folder, "STICK", true},
                    THoldCase{"FileOpen", THold::OpenFile, "STICK/films/film.bin", true},
                    THoldCase{"FileMapped", THold::Mapping, "STICK/films/film.bin", true},
                    // A name that only starts like the mount point is another folder.
                    THoldCase{"FolderBeside", THold::Folder, "STICK2", false},
                    THoldCase{"FileBeside", THold::OpenFile, "STICK2/film.bin", false}),
    [](const testing::TestParamInfo<THoldCase>& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace quarzel
