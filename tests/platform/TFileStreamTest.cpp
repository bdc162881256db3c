#include "platform/TFileStream.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/StreamErrors.h"
#include "support/TestFiles.h"

namespace quarzel {
namespace {

using test::TTempDir;

TEST(TFileStream, ReadsWritesAndReportsCounts) {
    TTempDir dir;
    const auto data = test::Pattern(10000);
    test::WriteFile(dir / "in", data);
    test::WriteFile(dir / "out", {});

    TFileStream in(dir / "in", fmOpenRead);
    TFileStream out(dir / "out", fmOpenWrite);
    EXPECT_EQ(in.Size(), 10000);
    test::TBytes buffer(6000);
    EXPECT_EQ(in.Read(buffer.data(), 6000), 6000u);
    out.Write(buffer.data(), 6000);
    EXPECT_EQ(in.Read(buffer.data(), 6000), 4000u);  // the end of the file
    out.Write(buffer.data(), 4000);
    EXPECT_EQ(in.Read(buffer.data(), 6000), 0u);
    EXPECT_EQ(in.Position(), 10000);
    out.Flush();
    out.Close();
    in.Close();
    EXPECT_FALSE(in.IsOpen());
    EXPECT_EQ(test::ReadFile(dir / "out"), data);
}

TEST(TFileStream, WriteOpenNeitherCreatesNorTruncates) {
    TTempDir dir;
    EXPECT_THROW(TFileStream(dir / "missing", fmOpenWrite), EFOpenError);
    EXPECT_FALSE(test::Exists(dir / "missing"));
    test::WriteFile(dir / "f", {1, 2, 3});
    {
        TFileStream out(dir / "f", fmOpenWrite);
        const unsigned char nine = 9;
        out.Write(&nine, 1);
        out.Close();
    }
    EXPECT_EQ(test::ReadFile(dir / "f"), (test::TBytes{9, 2, 3}));
}

TEST(TFileStream, RefusedOpenNamesFileAndReason) {
    TTempDir dir;
    try {
        TFileStream in(dir / "missing", fmOpenRead);
        FAIL() << "opened a missing file";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.FileName(), dir / "missing");
        EXPECT_EQ(e.ErrorCode(), ENOENT);
        EXPECT_EQ(e.Message(),
                  "Cannot open file \"" + (dir / "missing") + "\". No such file or directory");
    }
}

TEST(TFileStream, NoSharingWhileHeld) {
    TTempDir dir;
    test::WriteFile(dir / "f", {1});
    {
        TFileStream first(dir / "f", fmOpenRead);
        EXPECT_THROW(TFileStream(dir / "f", fmOpenRead), EFOpenError);
        EXPECT_THROW(TFileStream(dir / "f", fmOpenWrite), EFOpenError);
    }
    EXPECT_NO_THROW(TFileStream(dir / "f", fmOpenRead));  // released by the destructor
}

TEST(TFileStream, FullDeviceRefusesTheWrite) {
    TFileStream full("/dev/full", fmOpenWrite);
    const auto data = test::Pattern(100);
    try {
        full.Write(data.data(), data.size());
        FAIL() << "a write to /dev/full succeeded";
    } catch (const EWriteError& e) {
        EXPECT_EQ(e.ErrorCode(), ENOSPC);
        EXPECT_EQ(e.FileName(), "/dev/full");
    }
}

TEST(TFileStream, DirectoryIsNoStream) {
    TTempDir dir;
    try {
        TFileStream in(dir.Path(), fmOpenRead);
        FAIL() << "opened a directory";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.ErrorCode(), EISDIR);
    }
}

}  // namespace
}  // namespace quarzel
