/*
 * Tests the path helpers: splitting a path into folder and name, joining with one separator, and
 * stripping one trailing slash.
 */
#include "platform/Paths.h"

#include <gtest/gtest.h>

namespace quarzel {
namespace {

struct TPathCase {
    std::string Path;
    std::string Dir;
    std::string Name;
};

TEST(Paths, SplitsIntoDirectoryAndName) {
    // The root stays "/" as the folder, and a path ending in a slash has an empty name. "c:" has
    // no special meaning, so a drive-like prefix stays part of the name.
    const TPathCase cases[] = {
        {"/tmp/quarzel.mp3", "/tmp", "quarzel.mp3"}, {"/quarzel.mp3", "/", "quarzel.mp3"},
        {"quarzel.mp3", "", "quarzel.mp3"},          {"a/b/", "a/b", ""},
        {"c:quarzel.mp3", "", "c:quarzel.mp3"},      {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractFileDir(c.Path), c.Dir) << c.Path;
        EXPECT_EQ(ExtractFileName(c.Path), c.Name) << c.Path;
    }
}

TEST(Paths, JoinsWithExactlyOneSeparator) {
    EXPECT_EQ(JoinPath("/tmp", "x.000"), "/tmp/x.000");
    // Joining to the root adds no second slash.
    EXPECT_EQ(JoinPath("/", "x.000"), "/x.000");
    EXPECT_EQ(JoinPath("rel", "x"), "rel/x");
}

TEST(Paths, StripsOneTrailingSlashButKeepsTheRoot) {
    EXPECT_EQ(StripTrailingSlash("/tmp/"), "/tmp");
    // Only one slash is taken off, so "/tmp//" keeps one, and the root alone is kept as it is.
    EXPECT_EQ(StripTrailingSlash("/tmp//"), "/tmp/");
    EXPECT_EQ(StripTrailingSlash("/"), "/");
    EXPECT_EQ(StripTrailingSlash(""), "");
    EXPECT_EQ(StripTrailingSlash("/tmp"), "/tmp");
}

}  // namespace
}  // namespace quarzel
