/*
 * Tests TIniFile reading and writing values by section and key. Reads match names regardless of
 * case, trim blanks, drop a pair of enclosing quotes and cut long values; a missing file gives the
 * defaults. Writes create the file on first use. They replace a key in place or add it to its
 * section or a new one, and keep every other line and the file's mode. A value with a line break
 * is refused before the file is touched.
 */
#include "platform/TIniFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/StreamErrors.h"
#include "support/TestFiles.h"

namespace quarzel {
namespace {

using test::TTempDir;

void WriteText(const std::string& Path, const std::string& Text) {
    // The test-file helpers work in bytes, so text is copied into a byte vector and back.
    test::WriteFile(Path, test::TBytes(Text.begin(), Text.end()));
}

std::string ReadText(const std::string& Path) {
    const test::TBytes bytes = test::ReadFile(Path);
    return std::string(bytes.begin(), bytes.end());
}

TEST(TIniFile, MissingFileGivesDefaultsAndStaysMissing) {
    TTempDir dir;
    const TIniFile ini(dir / "Quarzel.ini");
    EXPECT_EQ(ini.ReadString("Config", "SplitSize", "1380"), "1380");
    EXPECT_EQ(ini.ReadString("Config", "Source", ""), "");
    // Reading never creates the file, even after two reads.
    EXPECT_FALSE(test::Exists(dir / "Quarzel.ini"));
}

TEST(TIniFile, ReadsValuesByTheProfileRules) {
    TTempDir dir;
    // The real section header has blanks around and inside the brackets and a CRLF ending, yet it
    // still opens config; the Source under [Other] before it must not match.
    WriteText(dir / "a.ini",
              "; comment\n"
              "[Other]\n"
              "Source=wrong section\n"
              "  [ config ]  \r\n"
              "source =   /tmp/x y.mp3  \r\n"
              "DESTINATION=\"  /mnt/quoted  \"\n"
              "Expr=a=b\n"
              "Half=\"open\n"
              "Long=" +
                  std::string(3000, 'L') +
                  "\n"
                  "[Config2]\n"
                  "SplitSize=9\n");
    const TIniFile ini(dir / "a.ini");
    // The key's case differs and the value is trimmed at both ends, but the inner blank stays.
    EXPECT_EQ(ini.ReadString("Config", "Source", "-"), "/tmp/x y.mp3");
    // The section and key match whatever their case; the quotes are dropped but the blanks inside
    // them are kept.
    EXPECT_EQ(ini.ReadString("CONFIG", "destination", "-"), "  /mnt/quoted  ");
    // Only the first '=' splits the key from the value.
    EXPECT_EQ(ini.ReadString("Config", "Expr", "-"), "a=b");
    // A lone opening quote is not stripped.
    EXPECT_EQ(ini.ReadString("Config", "Half", "-"), "\"open");
    // The 3000 L's are cut to 2047 characters.
    EXPECT_EQ(ini.ReadString("Config", "Long", "-"), std::string(2047, 'L'));
    // SplitSize appears only under Config2, so Config falls back to the default.
    EXPECT_EQ(ini.ReadString("Config", "SplitSize", "1380"), "1380");
    EXPECT_EQ(ini.ReadString("Config2", "SplitSize", "1380"), "9");
}

TEST(TIniFile, FirstWriteCreatesTheFileWithKeysInOrder) {
    TTempDir dir;
    TIniFile ini(dir / "Quarzel.ini");
    ini.WriteString("Config", "Source", "/tmp/q.mp3");
    ini.WriteString("Config", "Destination", "");
    ini.WriteString("Config", "SplitSize", "abc");
    EXPECT_EQ(ReadText(dir / "Quarzel.ini"),
              "[Config]\nSource=/tmp/q.mp3\nDestination=\nSplitSize=abc\n");
    // After three writes, the folder holds only the ini file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1)
        << "no temporary file is left behind";
}

TEST(TIniFile, WriteKeepsEveryOtherLineAndTheFileMode) {
    TTempDir dir;
    const std::string path = dir / "Quarzel.ini";
    WriteText(path,
              "; kept\n"
              "[config]\n"
              "SOURCE=old\n"
              "Mine=1\n"
              "\n"
              "[Other]\n"
              "Source=other\n");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    TIniFile ini(path);
    // [config] matches Config, so the SOURCE line is rewritten in the caller's spelling. SplitSize
    // is new and goes after Mine=1, ahead of the blank line. [Extra] does not exist yet and is
    // added at the end.
    ini.WriteString("Config", "Source", "new");
    ini.WriteString("Config", "SplitSize", "1380");
    ini.WriteString("Extra", "Key", "v");
    EXPECT_EQ(ReadText(path),
              "; kept\n"
              "[config]\n"
              "Source=new\n"
              "Mine=1\n"
              "SplitSize=1380\n"
              "\n"
              "[Other]\n"
              "Source=other\n"
              "[Extra]\n"
              "Key=v\n");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The 0640 set before writing is kept by the rewrite.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(TIniFile, EveryValueWithoutLineBreakReadsBackAsWritten) {
    TTempDir dir;
    TIniFile ini(dir / "Quarzel.ini");
    for (const std::string value :
         {"  /tmp/x y  ", "\t/tmp/tab", "/tmp/cr\r", "\"quoted\"", "\"", "  ", "", "a\rb"}) {
        ini.WriteString("Config", "Source", value);
        EXPECT_EQ(ini.ReadString("Config", "Source", "-"), value);
    }
}

TEST(TIniFile, LineBreakIsRefusedBeforeTheFileIsTouched) {
    TTempDir dir;
    const std::string path = dir / "Quarzel.ini";
    WriteText(path, "[Config]\nSource=old\n");
    TIniFile ini(path);
    try {
        // With a newline, the value would add a section line of its own. It is refused with
        // EWriteError, and the file stays as it was.
        ini.WriteString("Config", "Source", "/tmp/a\n[Config]\nSplitSize=1");
        ADD_FAILURE() << "no error raised";
    } catch (const EWriteError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot write file \"" + path + "\". A line break cannot be stored.");
    }
    EXPECT_EQ(ReadText(path), "[Config]\nSource=old\n");
}

TEST(TIniFile, FailuresNameTheFileAndTheReason) {
    TTempDir dir;
    // The folder gone does not exist, so the write fails with the text for ENOENT.
    TIniFile gone(dir / "gone/Quarzel.ini");
    try {
        gone.WriteString("Config", "Source", "x");
        ADD_FAILURE() << "no error raised";
    } catch (const EWriteError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot write file \"" + (dir / "gone/Quarzel.ini") +
                                             "\". No such file or directory");
    }
    const TIniFile folder(dir.Path());
    // A directory read as an ini file raises EReadError instead of giving the default.
    EXPECT_THROW(folder.ReadString("Config", "Source", ""), EReadError);
}

}  // namespace
}  // namespace quarzel
