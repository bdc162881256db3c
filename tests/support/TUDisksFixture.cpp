/*
 * Runs tests against real removable-media handling. Unavailable checks root, tools and devices,
 * brings up udevd, a system bus and udisksd where missing, and hands those daemons to the next
 * fixture through a static slot. Make formats an image file as ext4 or exFAT. Insert attaches it
 * as a loop device through UDisks2 and mounts it, through UDisks2 for ext4 or by FUSE for exFAT.
 * Pull and the destructor unmount it and delete the loop device. FInserted lists the devices still
 * in, so the destructor pulls any a test left, and FFolders lists mount folders the fixture made.
 */
#include "support/TUDisksFixture.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/TMountTable.h"
#include "support/Shell.h"

extern char** environ;

namespace quarzel::test {

namespace {

using namespace std::chrono_literals;

constexpr const char* UdevDaemon = "/lib/systemd/systemd-udevd";
constexpr const char* UDisksDaemon = "/usr/libexec/udisks2/udisksd";
// Only a limit for a daemon that never comes up; the conditions end the waits.
constexpr auto StartLimit = 30s;

// Checks Condition until it holds or Limit has passed.
bool PollUntil(const std::function<bool()>& Condition, std::chrono::milliseconds Limit) {
    // The condition is checked first, so one that already holds returns true at once. Otherwise it
    // is retried every 20 ms until a failing check finds the deadline passed.
    const auto deadline = std::chrono::steady_clock::now() + Limit;
    while (!Condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

std::string Describe(const char* Step, const TShellRun& Run) {
    // For example, step "mkfs" with status 1 and output "bad" gives "mkfs ended with 1: bad".
    return std::string(Step) + " ended with " + std::to_string(Run.Status) + ": " + Run.Output;
}

bool UdevRuns() {
    // Status 0 means a udevd answered the ping within five seconds.
    return RunShell("udevadm control --ping --timeout=5").Status == 0;
}

// Whether the system bus answers and, where Name is given, someone owns Name on it.
bool BusAnswers(const char* Name = nullptr) {
    // Each call opens and closes its own connection, so it can be polled repeatedly while a daemon
    // starts.
    sd_bus* bus = nullptr;
    if (sd_bus_open_system(&bus) < 0) {
        return false;
    }
    sd_bus_error error{};
    sd_bus_message* reply = nullptr;
    // GetId answers whenever the bus runs. GetNameOwner returns an error while nobody owns Name,
    // which makes result negative.
    const int result =
        Name == nullptr
            ? sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                 "org.freedesktop.DBus", "GetId", &error, &reply, "")
            : sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                 "org.freedesktop.DBus", "GetNameOwner", &error, &reply, "s", Name);
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    sd_bus_flush_close_unref(bus);
    return result >= 0;
}

// Runs a daemon in the foreground as a child of the test, its output thrown away.
pid_t Spawn(std::vector<std::string> Arguments) {
    // Arguments is held by value so the char pointers into its strings stay valid through
    // posix_spawn. argv[0] doubles as the program path, which posix_spawn uses without searching
    // PATH.
    std::vector<char*> argv;
    for (std::string& argument : Arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        return -1;
    }
    pid_t pid = -1;
    // The child opens /dev/null as descriptor 1 and copies it onto 2, so both output and errors
    // are dropped; any failed step gives -1.
    if (posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0) != 0 ||
        posix_spawn_file_actions_adddup2(&actions, 1, 2) != 0 ||
        posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void Stop(pid_t Pid) {
    if (::kill(Pid, SIGTERM) != 0) {
        ADD_FAILURE() << "cannot stop daemon " << Pid << ": " << std::strerror(errno);
        return;
    }
    int status = 0;
    // waitpid with WNOHANG gives 0 while the child runs, and nonzero once it is reaped or cannot
    // be waited for, which ends the wait. After 10 s, SIGKILL and a blocking wait follow.
    const bool ended = PollUntil([&] { return ::waitpid(Pid, &status, WNOHANG) != 0; }, 10s);
    if (!ended) {
        ::kill(Pid, SIGKILL);
        EXPECT_EQ(::waitpid(Pid, &status, 0), Pid) << std::strerror(errno);
    }
}

bool ProgramFound(const std::string& Program) {
    // An absolute path must name an executable file; a bare name is looked up on PATH by the
    // shell.
    return Program.starts_with('/') ? ::access(Program.c_str(), X_OK) == 0
                                    : RunShell("command -v " + Quote(Program)).Status == 0;
}

// The mounts of Device, the latest last.
std::vector<std::string> MountPointsOf(const std::string& Device) {
    std::vector<std::string> points;
    const TMountTable table = TMountTable::FromSystem();
    for (const TMountEntry& entry : table.Entries()) {
        // The source field is compared as written, so Device must be spelled as the table shows
        // it.
        if (entry.Source == Device) {
            points.push_back(entry.MountPoint);
        }
    }
    return points;
}

bool IsMountPoint(const std::string& Folder) {
    const TMountTable table = TMountTable::FromSystem();
    for (const TMountEntry& entry : table.Entries()) {
        // Exact string match: a trailing slash or another spelling of Folder counts as not
        // mounted.
        if (entry.MountPoint == Folder) {
            return true;
        }
    }
    return false;
}

}  // namespace

// udevd, a system bus and udisksd, each started only where it does not run yet.
class TDesktopDaemons {
  public:
    // Each step returns on failure with FError set, so no daemon starts after a failed one.
    // udisksd is looked for on the bus, so the bus must answer first.
    TDesktopDaemons() {
        if (!UdevRuns() && !Start({UdevDaemon}, UdevRuns, "udevd")) {
            return;
        }
        if (!BusAnswers()) {
            std::error_code error;
            // dbus-daemon --system keeps its socket under /run/dbus, which may not exist yet where
            // no bus has run.
            std::filesystem::create_directories("/run/dbus", error);
            if (error) {
                FError = "cannot make /run/dbus: " + error.message();
                return;
            }
            if (!Start(
                    {"/usr/bin/dbus-daemon", "--system", "--nofork", "--nopidfile"},
                    [] { return BusAnswers(); }, "the system bus")) {
                return;
            }
        }
        if (!BusAnswers("org.freedesktop.UDisks2")) {
            Start(
                {UDisksDaemon}, [] { return BusAnswers("org.freedesktop.UDisks2"); }, "udisksd");
        }
    }
    ~TDesktopDaemons() {
        // Stops only the daemons this object spawned, newest first, so udisksd ends before the bus
        // it uses; daemons that were already running are left alone.
        for (auto pid = FStarted.rbegin(); pid != FStarted.rend(); ++pid) {
            Stop(*pid);
        }
    }
    TDesktopDaemons(const TDesktopDaemons&) = delete;
    TDesktopDaemons& operator=(const TDesktopDaemons&) = delete;

    // Why the daemons do not run; "" where they do.
    const std::string& Error() const { return FError; }

  private:
    std::vector<pid_t> FStarted;
    std::string FError;

    bool Start(const std::vector<std::string>& Arguments, const std::function<bool()>& Up,
               const std::string& Name) {
        const pid_t pid = Spawn(Arguments);
        if (pid < 0) {
            FError = "cannot start " + Name;
            return false;
        }
        // Recorded before the wait, so a daemon that never comes up is still stopped by the
        // destructor.
        FStarted.push_back(pid);
        if (!PollUntil(Up, StartLimit)) {
            FError = Name + " does not come up";
            return false;
        }
        return true;
    }
};

namespace {

// Daemons that Unavailable brought up, for the fixture made next.
std::shared_ptr<TDesktopDaemons>& Standing() {
    // Unavailable fills this slot, and the fixture's constructor moves it out, leaving it empty. A
    // later Unavailable then makes a new set, which starts nothing while the earlier daemons still
    // answer.
    static std::shared_ptr<TDesktopDaemons> daemons;
    return daemons;
}

}  // namespace

std::optional<std::string> TUDisksFixture::Unavailable() {
    // Checks run in order, and the first failing one gives the reason. Daemons start only once
    // root, every program and both devices are present.
    if (::geteuid() != 0) {
        return "sticks on loop devices need root";
    }
    for (const char* program : {UdevDaemon, "udevadm", "/usr/bin/dbus-daemon", UDisksDaemon,
                                "udisksctl", "mkfs.ext4", "mkfs.exfat", "mount.exfat-fuse"}) {
        if (!ProgramFound(program)) {
            return std::string(program) + " is not installed";
        }
    }
    for (const char* device : {"/dev/loop-control", "/dev/fuse"}) {
        if (::access(device, R_OK | W_OK) != 0) {
            return std::string("no ") + device + ": " + std::strerror(errno);
        }
    }
    if (!Standing()) {
        Standing() = std::make_shared<TDesktopDaemons>();
    }
    if (!Standing()->Error().empty()) {
        const std::string reason = Standing()->Error();
        // Dropping the only reference destroys the set, stopping whichever of its daemons did
        // start.
        Standing().reset();
        return reason;
    }
    return std::nullopt;
}

TUDisksFixture::TUDisksFixture() : FDaemons(std::move(Standing())) {
    // Where Unavailable was not called first, or its daemons were already taken, the fixture
    // starts its own.
    if (!FDaemons) {
        FDaemons = std::make_shared<TDesktopDaemons>();
    }
    EXPECT_EQ(FDaemons->Error(), "");
}

TUDisksFixture::~TUDisksFixture() {
    // Devices still in are pulled first, so the folders they were mounted on can be found
    // unmounted and empty below.
    for (const std::string& device : FInserted) {
        PullDevice(device);
    }
    for (const std::string& folder : FFolders) {
        // Only folders that exist, are not mount points and are empty are removed.
        if (std::filesystem::is_directory(folder) && !IsMountPoint(folder) &&
            std::filesystem::is_empty(folder)) {
            EXPECT_EQ(::rmdir(folder.c_str()), 0) << folder << ": " << std::strerror(errno);
        }
    }
}

TStick TUDisksFixture::Make(const std::string& Label, const std::string& Type, std::uint64_t Size) {
    // Images are named by a counter (stick1.img, stick2.img and so on), and O_EXCL fails rather
    // than reuse an existing file.
    TStick stick{Label, Type, FImages / ("stick" + std::to_string(++FMade) + ".img"), "", ""};
    const int file = ::open(stick.Image.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (file < 0) {
        ADD_FAILURE() << stick.Image << ": " << std::strerror(errno);
        return stick;
    }
    // ftruncate gives the empty file its Size before mkfs formats it.
    EXPECT_EQ(::ftruncate(file, static_cast<off_t>(Size)), 0) << std::strerror(errno);
    EXPECT_EQ(::close(file), 0) << std::strerror(errno);
    // Any Type other than exfat is formatted as ext4; the check below still fails the test for a
    // type that is neither.
    const std::string command =
        Type == "exfat" ? "mkfs.exfat -L " + Quote(Label) + " " + Quote(stick.Image)
                        : "mkfs.ext4 -q -F -L " + Quote(Label) + " " + Quote(stick.Image);
    EXPECT_TRUE(Type == "ext4" || Type == "exfat") << Type;
    const TShellRun run = RunShell(command);
    EXPECT_EQ(run.Status, 0) << Describe("mkfs", run);
    return stick;
}

void TUDisksFixture::Insert(TStick& Stick) {
    ASSERT_FALSE(Stick.Inserted()) << Stick.Label << " is in already";
    const TShellRun setup =
        RunShell("udisksctl loop-setup --no-user-interaction -f " + Quote(Stick.Image));
    // "Mapped file IMAGE as /dev/loopN."
    const auto as = setup.Output.rfind(" as /dev/");
    ASSERT_TRUE(setup.Status == 0 && as != std::string::npos) << Describe("loop-setup", setup);
    // Example: for "Mapped file /tmp/a/stick1.img as /dev/loop3.", as is the space before "as". as
    // + 4 starts "/dev/loop3.", which is then cut at the dot to "/dev/loop3".
    std::string device = setup.Output.substr(as + 4);
    device = device.substr(0, device.find_first_of(". \n"));
    // Recorded before any later ASSERT can return, so the destructor pulls the device even when
    // mounting fails.
    FInserted.push_back(device);
    Stick.Device = device;

    // The desktop sees the stick once udev has read its label and UDisks2 its file system.
    const TShellRun settled = RunShell("udevadm settle --timeout=30");
    ASSERT_EQ(settled.Status, 0) << Describe("udevadm settle", settled);
    // exFAT sticks are mounted by hand with the FUSE driver under /media/root/LABEL; the folder is
    // recorded for removal only where this call made it.
    if (Stick.Type == "exfat") {
        const std::string folder = "/media/root/" + Stick.Label;
        if (!std::filesystem::exists(folder)) {
            std::filesystem::create_directories(folder);
            FFolders.push_back(folder);
        }
        const TShellRun mount = RunShell("mount.exfat-fuse " + Quote(device) + " " + Quote(folder));
        ASSERT_EQ(mount.Status, 0) << Describe("mount.exfat-fuse", mount);
    } else {
        // For ext4, udisksctl mount is tried only once udisksctl info lists the Filesystem
        // interface on the device, polled for up to StartLimit.
        const bool known = PollUntil(
            [&] {
                return RunShell("udisksctl info -b " + Quote(device))
                           .Output.find("org.freedesktop.UDisks2.Filesystem:") != std::string::npos;
            },
            StartLimit);
        ASSERT_TRUE(known) << "UDisks2 finds no file system on " << device;
        const TShellRun mount =
            RunShell("udisksctl mount --no-user-interaction -b " + Quote(device));
        ASSERT_EQ(mount.Status, 0) << Describe("udisksctl mount", mount);
    }
    // The last listed mount of the device becomes the stick's mount point.
    const std::vector<std::string> points = MountPointsOf(device);
    ASSERT_FALSE(points.empty()) << device << " is not mounted";
    Stick.MountPoint = points.back();
}

void TUDisksFixture::Pull(TStick& Stick) {
    ASSERT_TRUE(Stick.Inserted()) << Stick.Label << " is not in";
    PullDevice(Stick.Device);
    // Removed from FInserted so the destructor does not pull the device a second time.
    std::erase(FInserted, Stick.Device);
    Stick.Device.clear();
    Stick.MountPoint.clear();
}

void TUDisksFixture::PullDevice(const std::string& Device) {
    std::vector<std::string> points = MountPointsOf(Device);
    // Unmounts the newest first, so a mount stacked on top goes before the one beneath. A busy
    // mount falls back to a lazy detach, and any other error fails the test.
    for (auto point = points.rbegin(); point != points.rend(); ++point) {
        if (::umount2(point->c_str(), 0) != 0) {
            // errno is kept before the second umount2 can overwrite it.
            const int error = errno;
            EXPECT_TRUE(error == EBUSY && ::umount2(point->c_str(), MNT_DETACH) == 0)
                << *point << ": " << std::strerror(error);
        }
    }
    // A loop device that UDisks2 set up clears itself once its file system is unmounted.
    const std::string backing =
        "/sys/block/" + std::filesystem::path(Device).filename().string() + "/loop/backing_file";
    // The backing_file entry exists only while the loop device is attached, so its absence means
    // there is nothing left to delete.
    if (!std::filesystem::exists(backing)) {
        return;
    }
    const TShellRun removed =
        RunShell("udisksctl loop-delete --no-user-interaction -b " + Quote(Device));
    // Its clearing may have come between the look and the delete.
    EXPECT_TRUE(removed.Status == 0 || !std::filesystem::exists(backing))
        << Describe("loop-delete", removed);
}

}  // namespace quarzel::test
