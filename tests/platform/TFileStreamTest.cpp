/*
 * Tests TFileStream's open modes and their failures. It checks reads and writes with their counts,
 * and that fmOpenWrite neither creates nor truncates. It checks that an open stream holds its file
 * exclusively, that fmCreate cuts only a file no stream holds, and that symbolic links and
 * non-regular files are refused. It checks the fallback when the file system grants no exclusive
 * lock, or no lock at all. Each error carries the file name and the errno value.
 */
#include "platform/TFileStream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/FileLock.h"
#include "platform/StreamErrors.h"
#include "support/TTmpfs.h"
#include "support/TestFiles.h"

namespace quarzel {
namespace {

using test::TTempDir;

// 10000 bytes are read in 6000-byte requests: the second read returns only the 4000 left, the
// third returns 0, and Position stops at the size.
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
    // A missing file is not created by fmOpenWrite.
    EXPECT_THROW(TFileStream(dir / "missing", fmOpenWrite), EFOpenError);
    EXPECT_FALSE(test::Exists(dir / "missing"));
    test::WriteFile(dir / "f", {1, 2, 3});
    {
        TFileStream out(dir / "f", fmOpenWrite);
        const unsigned char nine = 9;
        // One byte written over {1, 2, 3} replaces only byte 0, so the file becomes {9, 2, 3}.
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
        // The message quotes the path and then adds the system's text for the error code.
        EXPECT_EQ(e.Message(),
                  "Cannot open file \"" + (dir / "missing") + "\". No such file or directory");
    }
}

TEST(TFileStream, NoSharingWhileHeld) {
    TTempDir dir;
    test::WriteFile(dir / "f", {1});
    {
        TFileStream first(dir / "f", fmOpenRead);
        // While first is open, a second open in either mode fails; the open after the scope shows
        // the file was let go.
        EXPECT_THROW(TFileStream(dir / "f", fmOpenRead), EFOpenError);
        EXPECT_THROW(TFileStream(dir / "f", fmOpenWrite), EFOpenError);
    }
    EXPECT_NO_THROW(TFileStream(dir / "f", fmOpenRead));  // released by the destructor
}

TEST(TFileStream, FullDiskRefusesTheWrite) {
    TTempDir dir;
    // A 64k tmpfs, so a 128 KiB write must run out of space; when the mount can't be made, the
    // test is skipped.
    const test::TTmpfs disk(dir / "media", "64k");
    if (!disk.Mounted()) {
        GTEST_SKIP() << disk.SkipReason();
    }
    TFileStream out(disk.Path() + "/f", fmCreate);
    const auto data = test::Pattern(128 * 1024);
    try {
        out.Write(data.data(), data.size());
        FAIL() << "a write to a full disk succeeded";
    } catch (const EWriteError& e) {
        EXPECT_EQ(e.ErrorCode(), ENOSPC);
        EXPECT_EQ(e.FileName(), disk.Path() + "/f");
    }
}

// A file is cut only once it is known to be nobody else's and none that the run reads; a
// refusal leaves every byte of it.
TEST(TFileStream, CreateCutsOnlyAFileThatIsFree) {
    TTempDir dir;
    TFileStream(dir / "new", fmCreate).Close();
    EXPECT_TRUE(test::Exists(dir / "new"));
    test::WriteFile(dir / "f", {1, 2, 3});
    std::filesystem::create_hard_link(dir / "f", dir / "link");
    {
        const TFileStream reader(dir / "f", fmOpenRead);
        // The hard link is another name for the file reader holds. Passing reader.Identity() makes
        // fmCreate refuse it with ESameFileError before anything is cut.
        EXPECT_THROW(TFileStream(dir / "link", fmCreate, {reader.Identity()}), ESameFileError);
        try {
            // With no identity list, the lock reader holds is what refuses the cut, with
            // EWOULDBLOCK.
            TFileStream(dir / "f", fmCreate);
            FAIL() << "cut a file that another stream holds";
        } catch (const EFCreateError& e) {
            EXPECT_EQ(e.ErrorCode(), EWOULDBLOCK);
        }
    }
    EXPECT_EQ(test::ReadFile(dir / "f"), (test::TBytes{1, 2, 3}));
    TFileStream(dir / "f", fmCreate).Close();
    EXPECT_EQ(test::ReadFile(dir / "f"), test::TBytes{});
    try {
        // fmCreateNew fails with EEXIST on any existing file, even an empty one that no stream
        // holds.
        TFileStream(dir / "f", fmCreateNew);
        FAIL() << "fmCreateNew opened an existing file";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.ErrorCode(), EEXIST);
    }
}

// A symbolic link where a file is written, perhaps planted on a shared folder, never leads the
// write to another file: creating replaces the link itself, writing into an existing file
// refuses it.
TEST(TFileStream, NoWriteFollowsASymbolicLink) {
    TTempDir dir;
    const std::string outside = dir / "outside";
    const struct {
        const char* Name;
        std::string Target;
    } cases[] = {
        {"to a file", outside}, {"to nowhere", dir / "gone"}, {"to a device", "/dev/zero"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        test::WriteFile(outside, {1, 2, 3});
        std::filesystem::remove(dir / "link");
        std::filesystem::create_symlink(c.Target, dir / "link");
        try {
            // fmOpenWrite refuses the link itself with ELOOP and names the link's path, whatever
            // the link points to.
            TFileStream(dir / "link", fmOpenWrite);
            FAIL() << "wrote through a link";
        } catch (const EFOpenError& e) {
            EXPECT_EQ(e.ErrorCode(), ELOOP);
            EXPECT_EQ(e.FileName(), dir / "link");
        }
        // fmCreate puts a regular file in the link's place. The outside file keeps {1, 2, 3}, and
        // the missing target is never created.
        TFileStream created(dir / "link", fmCreate);
        const unsigned char nine = 9;
        created.Write(&nine, 1);
        created.Close();
        EXPECT_FALSE(std::filesystem::is_symlink(dir / "link"));
        EXPECT_EQ(test::ReadFile(dir / "link"), test::TBytes{9});
        EXPECT_EQ(test::ReadFile(outside), (test::TBytes{1, 2, 3}));
        EXPECT_FALSE(test::Exists(dir / "gone"));
    }
}

// None of these may hold an open or be cut: a pipe without a writer, devices, the kernel's
// files under /proc and /sys.
TEST(TFileStream, NoRegularFileIsRefusedWithoutWaiting) {
    TTempDir dir;
    // A FIFO with no writer. A plain open of it for reading blocks until a writer appears, so this
    // case shows the refusal comes without waiting.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    const struct {
        std::string Path;
        std::vector<TFileMode> Modes;
    } cases[] = {
        {dir / "pipe", {fmOpenRead, fmOpenWrite, fmCreate}},
        {"/dev/zero", {fmOpenRead, fmOpenWrite, fmCreate}},
        {"/dev/full", {fmOpenRead, fmOpenWrite, fmCreate}},
        {"/proc/self/status", {fmOpenRead, fmOpenWrite, fmCreate}},
        {"/sys/kernel/uevent_seqnum", {fmOpenRead}},
    };
    for (const auto& c : cases) {
        for (const TFileMode mode : c.Modes) {
            SCOPED_TRACE(c.Path + " in mode " + std::to_string(mode));
            // Every path-and-mode pair must throw ENotRegularFile; the trace names the pair that
            // fails.
            EXPECT_THROW(TFileStream(c.Path, mode), ENotRegularFile);
        }
    }
}

// A network share maps flock to byte-range locks and grants no exclusive lock on a read-only
// handle.
int ShareLock(int Handle, int Operation) {
    // Refuses LOCK_EX on a read-only descriptor with EBADF; every other request goes to flock
    // unchanged.
    if ((Operation & LOCK_EX) != 0 && (::fcntl(Handle, F_GETFL) & O_ACCMODE) == O_RDONLY) {
        errno = EBADF;
        return -1;
    }
    return ::flock(Handle, Operation);
}

// Acts as a file system with no locking at all: every request fails with ENOLCK.
int NoLocks(int, int) {
    errno = ENOLCK;
    return -1;
}

// Sets the lock function for its own lifetime and resets it to nullptr on destruction, so a failed
// assertion can't carry the replacement into later tests.
class TLockCallFor {
  public:
    explicit TLockCallFor(TLockCall Call) { SetLockCall(Call); }
    ~TLockCallFor() { SetLockCall(nullptr); }
};

TEST(TFileStream, ReadingFallsBackToTheLockTheFileSystemGrants) {
    TTempDir dir;
    test::WriteFile(dir / "f", {1});
    {
        const TLockCallFor share(&ShareLock);
        const TFileStream first(dir / "f", fmOpenRead);
        // The exclusive lock is refused on these read-only handles, so each reader falls back to a
        // shared one. That shared lock still blocks fmCreate.
        const TFileStream second(dir / "f", fmOpenRead);  // both hold the shared lock
        try {
            TFileStream(dir / "f", fmCreate);
            FAIL() << "cut a file that is being read";
        } catch (const EFCreateError& e) {
            EXPECT_EQ(e.ErrorCode(), EWOULDBLOCK);
        }
    }
    {
        const TLockCallFor none(&NoLocks);
        const TFileStream reader(dir / "f", fmOpenRead);
        try {
            // Under NoLocks a reader still opens, but a writer is refused with ENOLCK.
            TFileStream(dir / "f", fmOpenWrite);
            FAIL() << "a writer went on without its lock";
        } catch (const EFOpenError& e) {
            EXPECT_EQ(e.ErrorCode(), ENOLCK);
        }
    }
    // None of the refused opens changed the single byte.
    EXPECT_EQ(test::ReadFile(dir / "f"), test::TBytes{1});
}

TEST(TFileStream, DirectoryIsNoStream) {
    TTempDir dir;
    try {
        TFileStream in(dir.Path(), fmOpenRead);
        FAIL() << "opened a directory";
    } catch (const EFOpenError& e) {
        // Even in read mode, a directory is refused with EISDIR.
        EXPECT_EQ(e.ErrorCode(), EISDIR);
    }
}

}  // namespace
}  // namespace quarzel
