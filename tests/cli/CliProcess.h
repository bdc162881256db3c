#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "support/TestFiles.h"

namespace quarzel::test {

struct TCliRun {
    int Status = -1;  // the exit status, or 128 + the signal that ended the program
    std::string Out;
    std::string Err;
};

using TEnvironment = std::vector<std::pair<std::string, std::string>>;

// A run that takes longer has hung: it is killed, and its status is 128 + SIGKILL. Well
// below a ctest's time limit, so that the test that meets a hang can still say where.
constexpr unsigned CliTimeLimitSeconds = 40;

// The path of the built quarzel-cli.
std::string CliPath();

// Runs the built quarzel-cli in a session of its own, so without a controlling terminal,
// with standard input from /dev/null, in Cwd when it is given, for CliTimeLimitSeconds at
// most.
TCliRun RunCli(const std::vector<std::string>& Args, const std::string& Cwd = "",
               const TEnvironment& Env = {});

// In a child process: sets the language variables to Env alone (the others unset) and runs
// quarzel-cli with Args; never returns.
[[noreturn]] void ExecCli(const std::vector<std::string>& Args, const TEnvironment& Env);

// How long a test waits for what a program on a terminal must show.
constexpr std::chrono::seconds Patience{60};

// Reads from Handle (a pseudo-terminal) into Seen until Wanted has come; false at the end of
// input or when Patience ran out.
bool ReadUntil(int Handle, std::string& Seen, const std::string& Wanted);
// Everything until the other side closes.
std::string ReadToEnd(int Handle);

// Waits until a thread of the running Child sleeps in the system call Call on Handle, which
// only the test can end; its thread id, or -1 when Patience ran out.
pid_t WaitUntilBlockedIn(pid_t Child, long Call, int Handle);

// Waits for Child, killing it when it runs past CliTimeLimitSeconds; the wait status.
int WaitWithTimeLimit(pid_t Child);

// The status that waitpid reported, as a shell shows it.
int ExitStatus(int WaitStatus);

}  // namespace quarzel::test
