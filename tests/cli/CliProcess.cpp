/*
 * Starts the built quarzel-cli as a child process for the tests and watches it. RunCli spawns it
 * in a session of its own, with standard input from /dev/null and standard output and error sent
 * to files in a temporary directory. It then waits through WaitWithTimeLimit and reads both files
 * back. ExecCli replaces a process that the caller already created, with the same command line and
 * environment built by CommandLine and CliEnvironment. ReadUntil and ReadToEnd collect what a
 * program shows on a terminal handle, and WaitUntilBlockedIn polls /proc until one of the child's
 * threads sleeps in a given system call.
 */
#include "CliProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

#include "support/TestFiles.h"

namespace quarzel::test {

namespace {

// The program's name, then Args.
std::vector<std::string> CommandLine(const std::vector<std::string>& Args) {
    std::vector<std::string> line{QUARZEL_CLI_PATH};
    line.insert(line.end(), Args.begin(), Args.end());
    return line;
}

// This process's environment without the locale variables, then Env.
std::vector<std::string> CliEnvironment(const TEnvironment& Env) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        // An entry without '=' gives npos to substr, so its whole text counts as the name.
        const std::string_view name =
            std::string_view(*entry).substr(0, std::string_view(*entry).find('='));
        // Dropping all four locale variables means a run's language comes only from Env or from
        // --lang, never from the machine that runs the tests.
        if (name != "LANGUAGE" && name != "LC_ALL" && name != "LC_MESSAGES" && name != "LANG") {
            entries.emplace_back(*entry);
        }
    }
    // Env is appended after the filtered entries, so every locale setting the program sees is one
    // the test asked for.
    for (const auto& [name, value] : Env) {
        entries.push_back(name + "=" + value);
    }
    return entries;
}

// The null-terminated array that exec wants.
std::vector<char*> Pointers(std::vector<std::string>& Texts) {
    // The pointers point into the strings of Texts, so they stay valid only while Texts lives
    // unchanged; callers therefore keep their vectors in named variables.
    std::vector<char*> pointers;
    for (std::string& text : Texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

int WaitWithTimeLimit(pid_t Child) {
    // A pidfd becomes readable when the child ends, which lets poll wait for the end with a time
    // limit and no signal handler.
    const int handle = static_cast<int>(::syscall(SYS_pidfd_open, Child, 0));
    EXPECT_GE(handle, 0) << "cannot watch the program: " << std::strerror(errno);
    pollfd ended{handle, POLLIN, 0};
    int ready = -1;
    // An interrupted poll is retried, and each retry starts the full time limit anew; if
    // pidfd_open failed, the loop is skipped and waitpid below waits with no limit.
    while (handle >= 0 && ready < 0) {
        ready = ::poll(&ended, 1, static_cast<int>(CliTimeLimitSeconds * 1000));
        EXPECT_TRUE(ready >= 0 || errno == EINTR) << std::strerror(errno);
    }
    // Zero means the time ran out: after SIGKILL, waitpid still reaps the child and ExitStatus
    // turns the status into 137 (128 + 9).
    if (ready == 0) {
        ::kill(Child, SIGKILL);
    }
    int status = 0;
    ::waitpid(Child, &status, 0);
    ::close(handle);
    return status;
}

std::string CliPath() {
    return QUARZEL_CLI_PATH;
}

TCliRun RunCli(const std::vector<std::string>& Args, const std::string& Cwd,
               const TEnvironment& Env) {
    const TTempDir streams;
    const std::string out = streams / "out";
    const std::string err = streams / "err";
    // Spawned, not forked: a fork of a process under the sanitizers copies its large memory
    // map, and a few hundred runs of the property tests would pay for it.
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    if (!Cwd.empty()) {
        ::posix_spawn_file_actions_addchdir_np(&actions, Cwd.c_str());
    }
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    std::vector<std::string> line = CommandLine(Args);
    std::vector<std::string> environment = CliEnvironment(Env);
    pid_t child = 0;
    // The temporary pointer arrays from Pointers live until the end of this full expression, which
    // covers the whole spawn.
    const int error = ::posix_spawn(&child, QUARZEL_CLI_PATH, &actions, &attributes,
                                    Pointers(line).data(), Pointers(environment).data());
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    // The default TCliRun keeps Status at -1, which no real run reports.
    if (error != 0) {
        ADD_FAILURE() << "cannot start quarzel-cli: " << std::strerror(error);
        return {};
    }
    return {ExitStatus(WaitWithTimeLimit(child)), ReadText(out), ReadText(err)};
}

void ExecCli(const std::vector<std::string>& Args, const TEnvironment& Env) {
    std::vector<std::string> line = CommandLine(Args);
    std::vector<std::string> environment = CliEnvironment(Env);
    ::execve(QUARZEL_CLI_PATH, Pointers(line).data(), Pointers(environment).data());
    ::_exit(127);
}

bool ReadUntil(int Handle, std::string& Seen, const std::string& Wanted) {
    // Seen may already hold Wanted from an earlier call; then the loop body never runs and the
    // result is true without reading.
    const auto deadline = std::chrono::steady_clock::now() + Patience;
    while (Seen.find(Wanted) == std::string::npos) {
        pollfd ready{Handle, POLLIN, 0};
        // Polling in 100 ms slices lets the deadline be checked about ten times a second; an
        // interrupted poll counts as a failure too.
        if (std::chrono::steady_clock::now() > deadline || ::poll(&ready, 1, 100) < 0) {
            return false;
        }
        if (ready.revents == 0) {
            continue;
        }
        char buffer[4096];
        const ssize_t got = ::read(Handle, buffer, sizeof buffer);
        if (got <= 0) {
            return false;  // a pseudo-terminal whose other side closed reports EIO
        }
        Seen.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

std::string ReadToEnd(int Handle) {
    // The program writes no NUL byte, so this reads until the other side closes.
    std::string seen;
    // No NUL ever comes, so the loop ends only when read gives 0 or an error, or after Patience.
    ReadUntil(Handle, seen, std::string(1, '\0'));
    return seen;
}

pid_t WaitUntilBlockedIn(pid_t Child, long Call, int Handle) {
    const auto deadline = std::chrono::steady_clock::now() + Patience;
    const std::string tasks = "/proc/" + std::to_string(Child) + "/task";
    // The call and its first argument, as /proc shows them.
    char wanted[64];
    // For Call 0 and Handle 5 this gives "0 0x5 "; the trailing space keeps 0x5 from also matching
    // 0x50.
    std::snprintf(wanted, sizeof wanted, "%ld 0x%x ", Call, static_cast<unsigned>(Handle));
    while (std::chrono::steady_clock::now() < deadline) {
        std::error_code error;
        for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
            const std::string stat = ReadText(task.path() / "stat");
            // The name of the command in parentheses may hold spaces or ')' itself, so the state
            // letter is found after the last ')'; S is a sleep that a signal can end.
            const std::size_t end = stat.rfind(')');
            if (end != std::string::npos && stat.compare(end, 4, ") S ") == 0 &&
                ReadText(task.path() / "syscall").starts_with(wanted)) {
                // The directory of a task is named by its thread id.
                return static_cast<pid_t>(std::stol(task.path().filename()));
            }
        }
        ::usleep(5000);
    }
    return -1;
}

int ExitStatus(int WaitStatus) {
    // A program killed by signal 9 gives 128 + 9 = 137, as a shell would show.
    return WIFEXITED(WaitStatus) ? WEXITSTATUS(WaitStatus) : 128 + WTERMSIG(WaitStatus);
}

}  // namespace quarzel::test
