/*
 * Checks how the splitter judges whether a part set is complete. FilesComplete gives an empty
 * string for a whole set and a newline-ended list of missing part names otherwise. When part 000
 * is missing or empty, it names that part alone. GetExpectedFileCount is -1 when part 000 is
 * missing and 0 when it is empty, and GetSplitCountByFirstFile gives 0 for both. A part 000 that
 * cannot be opened makes the first two throw EFOpenError.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "SplitterFixture.h"
#include "platform/StreamErrors.h"

namespace quarzel::test {
namespace {

using TCompleteness = TSplitterTest;

TEST_F(TCompleteness, ListsTheMissingParts) {
    MakePartSet(Pattern(7000), 1000);
    EXPECT_EQ(Splitter.FilesComplete(), "");
    // 7000 bytes in 1000-byte parts gives 7 parts.
    EXPECT_EQ(Splitter.GetExpectedFileCount(), 7);

    std::filesystem::remove(Part(2));
    std::filesystem::remove(Part(5));
    EXPECT_EQ(Splitter.FilesComplete(), Part(2) + "\n" + Part(5) + "\n");

    // Only the name is checked, so a directory fills the gap.
    std::filesystem::create_directory(Part(5));  // any entry of that name counts
    EXPECT_EQ(Splitter.FilesComplete(), Part(2) + "\n");
}

TEST_F(TCompleteness, MissingOrEmptyPartZeroIsNamedAlone) {
    MakePartSet(Pattern(3000), 1000);
    std::filesystem::remove(Part(0));
    std::filesystem::remove(Part(1));
    EXPECT_EQ(Splitter.FilesComplete(), Part(0));
    EXPECT_EQ(Splitter.GetExpectedFileCount(), -1);
    // Only the count is asked of part 000, so part 001 being gone does not matter here.
    EXPECT_EQ(Splitter.GetSplitCountByFirstFile(Part(0)), 0);

    WriteFile(Part(0), {});
    EXPECT_EQ(Splitter.FilesComplete(), Part(0));
    EXPECT_EQ(Splitter.GetExpectedFileCount(), 0);
    EXPECT_EQ(Splitter.GetSplitCountByFirstFile(Part(0)), 0);
}

TEST_F(TCompleteness, OnePartSetLooksNoFurther) {
    MakePartSet(Pattern(10), 1000);
    EXPECT_EQ(Splitter.FilesComplete(), "");
    // With a count of 1 in part 000, no other part name is checked.
    EXPECT_EQ(Splitter.GetSplitCountByFirstFile(Part(0)), 1);
}

TEST_F(TCompleteness, HeldPartZero) {
    MakePartSet(Pattern(3000), 1000);
    const TFileStream holder(Part(0), fmOpenRead);
    EXPECT_EQ(Splitter.GetSplitCountByFirstFile(Part(0)), 0);
    // The open failure is not turned into a missing-part answer; it reaches the caller as
    // EFOpenError.
    EXPECT_THROW(Splitter.FilesComplete(), EFOpenError);
    EXPECT_THROW(Splitter.GetExpectedFileCount(), EFOpenError);
}

TEST_F(TCompleteness, CountByFirstFileNeedsAFile) {
    std::filesystem::create_directory(Dir / "dir.000");
    EXPECT_EQ(Splitter.GetSplitCountByFirstFile(Dir / "dir.000"), 0);
    WriteFile(Dir / "any", {200, 1});
    // The first byte of any file is read as the count: {200, 1} gives 200.
    EXPECT_EQ(Splitter.GetSplitCountByFirstFile(Dir / "any"), 200);
}

}  // namespace
}  // namespace quarzel::test
