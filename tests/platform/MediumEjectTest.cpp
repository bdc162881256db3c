/*
 * Tests that EjectMedium reports NoService when no D-Bus service answers. Once, the system bus
 * address points at a socket that does not exist; once, it points at a private bus daemon on which
 * nobody owns any name. TSystemBusAt swaps DBUS_SYSTEM_BUS_ADDRESS for the life of a block and
 * restores it, so each call to EjectMedium happens inside such a block.
 */
#include "platform/MediumEject.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <optional>

#include "support/Shell.h"
#include "support/TestFiles.h"

namespace quarzel {
namespace {

// Points the system bus elsewhere while it lives.
class TSystemBusAt {
  public:
    // Keeps the old value only if one was set, so the destructor knows whether to restore it or to
    // unset the variable.
    explicit TSystemBusAt(const std::string& Address) {
        if (const char* old = std::getenv("DBUS_SYSTEM_BUS_ADDRESS")) {
            FOld = old;
        }
        EXPECT_EQ(::setenv("DBUS_SYSTEM_BUS_ADDRESS", Address.c_str(), 1), 0);
    }
    // Failing to restore is reported as a test failure rather than thrown from the destructor.
    ~TSystemBusAt() {
        EXPECT_EQ(FOld ? ::setenv("DBUS_SYSTEM_BUS_ADDRESS", FOld->c_str(), 1)
                       : ::unsetenv("DBUS_SYSTEM_BUS_ADDRESS"),
                  0);
    }
    // Copying is deleted so that only one object restores the variable.
    TSystemBusAt(const TSystemBusAt&) = delete;
    TSystemBusAt& operator=(const TSystemBusAt&) = delete;

  private:
    std::optional<std::string> FOld;
};

// Neither the mount point nor the device needs to exist; both tests expect no service to be
// reached.
TMedium Stick() {
    TMedium medium;
    medium.MountPoint = "/media/u/STICK";
    medium.Device = "/dev/sdz1";
    return medium;
}

TEST(EjectMedium, NoServiceWithoutASystemBus) {
    const test::TTempDir dir;
    // A socket path in an empty temporary folder, where nothing listens.
    const TSystemBusAt bus("unix:path=" + dir / "no-bus");
    const TEjectOutcome outcome = EjectMedium(Stick());
    EXPECT_EQ(outcome.Result, TEjectResult::NoService);
    EXPECT_FALSE(outcome.PoweredOff);
}

// A bus on which nobody owns the service's name and nothing can start it.
TEST(EjectMedium, NoServiceWhereNobodyOwnsTheName) {
    const test::TTempDir dir;
    // Configuration for a custom bus that listens on a socket in the temporary folder, lets any
    // user connect, send and own names, and lists no services to start.
    test::WriteText(dir / "bus.conf",
                    "<busconfig>\n"
                    "  <type>custom</type>\n"
                    "  <listen>unix:path=" +
                        dir / "bus" +
                        "</listen>\n"
                        "  <auth>EXTERNAL</auth>\n"
                        "  <policy context=\"default\">\n"
                        "    <allow user=\"*\"/>\n"
                        "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                        "    <allow eavesdrop=\"true\"/>\n"
                        "    <allow own=\"*\"/>\n"
                        "  </policy>\n"
                        "</busconfig>\n");
    // --fork detaches the daemon and --print-pid writes its pid, which is read back so the daemon
    // can be ended.
    const test::TShellRun daemon =
        test::RunShell("dbus-daemon --config-file='" + dir / "bus.conf" + "' --fork --print-pid");
    // Skips where dbus-daemon cannot be run here.
    if (daemon.Status != 0) {
        GTEST_SKIP() << "no bus of its own: " << daemon.Output;
    }
    const pid_t pid = std::atoi(daemon.Output.c_str());
    ASSERT_GT(pid, 0) << daemon.Output;
    {
        const TSystemBusAt bus("unix:path=" + dir / "bus");
        const TEjectOutcome outcome = EjectMedium(Stick());
        EXPECT_EQ(outcome.Result, TEjectResult::NoService) << outcome.Error;
    }
    // The forked daemon outlives the shell run, so it is ended explicitly.
    EXPECT_EQ(::kill(pid, SIGTERM), 0);
}

}  // namespace
}  // namespace quarzel
