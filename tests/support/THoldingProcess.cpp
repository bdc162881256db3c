/*
 * Forks a child that takes the hold, names itself, and sends '1' or '0' on the ready pipe. It then
 * blocks reading the release pipe until the parent closes its end. The constructor waits for that
 * byte, so the hold exists once it returns. End closes the release end, reaps the child and
 * expects exit status 0.
 */
#include "support/THoldingProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quarzel::test {

namespace {

// In the child, between fork and _exit: system calls only.
bool TakeHold(THoldingProcess::THold Hold, const char* Path) {
    if (Hold == THoldingProcess::THold::Folder) {
        return ::chdir(Path) == 0;
    }
    // OpenFile keeps this descriptor open until _exit.
    const int handle = ::open(Path, O_RDONLY);
    if (handle < 0) {
        return false;
    }
    if (Hold == THoldingProcess::THold::OpenFile) {
        return true;
    }
    // Mapping maps one byte and then closes the descriptor, so only the mapping holds the file.
    return ::mmap(nullptr, 1, PROT_READ, MAP_PRIVATE, handle, 0) != MAP_FAILED &&
           ::close(handle) == 0;
}

}  // namespace

THoldingProcess::THoldingProcess(THold Hold, const std::string& Path) {
    int ready[2];
    int release[2];
    // O_CLOEXEC keeps the release write end out of programs that this process execs meanwhile;
    // otherwise such a program would also hold it, and closing FRelease would not end the child.
    if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(release, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return;
    }
    FPid = ::fork();
    if (FPid == 0) {
        (void)::close(ready[0]);
        (void)::close(release[1]);
        // PR_SET_NAME renames the calling thread, so tools that list processes by name see Name.
        const char held =
            TakeHold(Hold, Path.c_str()) && ::prctl(PR_SET_NAME, Name, 0, 0, 0) == 0 ? '1' : '0';
        char ignored = 0;
        // Waits for the parent to close its end.
        const bool told = ::write(ready[1], &held, 1) == 1;
        // Read returns 0 at end of file, once every write end is closed. That requires the close
        // of release[1] above.
        const bool released = ::read(release[0], &ignored, 1) >= 0;
        ::_exit(told && released && held == '1' ? 0 : 1);
    }
    // The parent's copy of ready[1] must be closed, or a child that dies without writing would
    // leave the read below blocked rather than returning 0.
    EXPECT_EQ(::close(ready[1]), 0);
    EXPECT_EQ(::close(release[0]), 0);
    FRelease = release[1];
    if (FPid < 0) {
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        EXPECT_EQ(::close(ready[0]), 0);
        return;
    }
    char held = 0;
    ssize_t got = 0;
    // Retries when a signal interrupts the read; got of 0 means the child exited without
    // reporting.
    do {
        got = ::read(ready[0], &held, 1);
    } while (got < 0 && errno == EINTR);
    EXPECT_EQ(got, 1) << std::strerror(errno);
    EXPECT_EQ(held, '1') << "the child could not take hold of " << Path;
    EXPECT_EQ(::close(ready[0]), 0);
}

THoldingProcess::~THoldingProcess() {
    End();
}

void THoldingProcess::End() {
    // Closing the only remaining write end gives the child end of file, so it exits.
    if (FRelease >= 0) {
        EXPECT_EQ(::close(FRelease), 0);
        FRelease = -1;
    }
    // After a failed fork FPid is -1, and there is nothing to reap.
    if (FPid > 0) {
        int status = 0;
        EXPECT_EQ(::waitpid(FPid, &status, 0), FPid) << std::strerror(errno);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        FPid = -1;
    }
}

}  // namespace quarzel::test
