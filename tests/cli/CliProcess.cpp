#include "CliProcess.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "support/TestFiles.h"

namespace quarzel::test {

namespace {

void Redirect(const std::string& Path, int Handle, int Flags) {
    const int file = ::open(Path.c_str(), Flags, 0600);
    if (file < 0 || ::dup2(file, Handle) < 0) {
        ::_exit(126);
    }
    ::close(file);
}

}  // namespace

TCliRun RunCli(const std::vector<std::string>& Args, const std::string& Cwd,
               const TEnvironment& Env) {
    const TTempDir streams;
    const std::string out = streams / "out";
    const std::string err = streams / "err";
    const pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        if (!Cwd.empty() && ::chdir(Cwd.c_str()) != 0) {
            ::_exit(126);
        }
        Redirect("/dev/null", STDIN_FILENO, O_RDONLY);
        Redirect(out, STDOUT_FILENO, O_WRONLY | O_CREAT | O_TRUNC);
        Redirect(err, STDERR_FILENO, O_WRONLY | O_CREAT | O_TRUNC);
        ExecCli(Args, Env);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return {ExitStatus(status), ReadText(out), ReadText(err)};
}

void ExecCli(const std::vector<std::string>& Args, const TEnvironment& Env) {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        ::unsetenv(name);
    }
    for (const auto& [name, value] : Env) {
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    std::vector<char*> argv{const_cast<char*>(QUARZEL_CLI_PATH)};
    for (const std::string& argument : Args) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    ::execv(QUARZEL_CLI_PATH, argv.data());
    ::_exit(127);
}

int ExitStatus(int WaitStatus) {
    return WIFEXITED(WaitStatus) ? WEXITSTATUS(WaitStatus) : 128 + WTERMSIG(WaitStatus);
}

std::string ReadText(const std::string& Path) {
    std::ifstream file(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace quarzel::test
