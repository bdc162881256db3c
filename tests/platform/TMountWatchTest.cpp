#include "platform/TMountWatch.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "support/TestFiles.h"

namespace quarzel {
namespace {

// Waits at most TimeoutMs (-1: no limit) for a change, as an event loop would.
bool Changed(const TMountWatch& Watch, int TimeoutMs) {
    pollfd watched{Watch.Handle(), POLLPRI, 0};
    int ready = 0;
    do {
        ready = ::poll(&watched, 1, TimeoutMs);
    } while (ready < 0 && errno == EINTR);
    return ready > 0 && (watched.revents & (POLLPRI | POLLERR)) != 0;
}

TEST(TMountWatch, SeesEachMountAndUnmountAndNothingElse) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "mounting needs root";
    }
    // A mount namespace of this process's own, so that no other mount on the machine is a
    // change here; private, so that the test's mounts stay in it.
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        GTEST_SKIP() << "no mount namespace of its own: " << std::strerror(errno);
    }
    const test::TTempDir dir;
    TMountWatch watch;
    ASSERT_GE(watch.Handle(), 0);
    EXPECT_FALSE(Changed(watch, 0));
    ASSERT_EQ(::mount("tmpfs", dir.Path().c_str(), "tmpfs", 0, "size=1m"), 0)
        << std::strerror(errno);
    EXPECT_TRUE(Changed(watch, 0));
    EXPECT_FALSE(Changed(watch, 0));
    ASSERT_EQ(::umount2(dir.Path().c_str(), 0), 0) << std::strerror(errno);
    EXPECT_TRUE(Changed(watch, -1));
    EXPECT_FALSE(Changed(watch, 0));
}

}  // namespace
}  // namespace quarzel
