/*
 * Quote wraps text in single quotes and turns each quote inside into '\'', so it's becomes
 * 'it'\''s'. RunShell merges standard error into the pipe and reads until end of file before
 * taking the exit status.
 */
#include "support/Shell.h"

#include <sys/wait.h>

#include <cstdio>

namespace quarzel::test {

std::string Quote(const std::string& Text) {
    std::string quoted = "'";
    for (const char c : Text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

TShellRun RunShell(const std::string& Command) {
    TShellRun run;
    std::FILE* pipe = ::popen((Command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) {
        run.Output.append(chunk, got);
    }
    const int status = ::pclose(pipe);
    // A command killed by a signal gets -1, the same as a popen that failed.
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace quarzel::test
