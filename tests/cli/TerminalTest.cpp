#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

#include "CliProcess.h"
#include "support/TestFiles.h"

namespace quarzel::test {
namespace {

using namespace std::chrono_literals;

struct TQuestionCase {
    const char* Language;
    // What the terminal must show next, and the reply typed then (none where empty).
    std::vector<std::pair<std::string, std::string>> Dialogue;
    int Status;
    std::vector<std::string> Written;  // the parts on disk afterwards
};

TEST(QuarzelCliTerminal, QuestionsAreAnsweredOnTheTerminal) {
    const std::string english = "[Enter] OK, [c] Cancel: ";
    const std::string german = "[Enter] OK, [a] Abbrechen: ";
    const TQuestionCase cases[] = {
        {"en",
         {{"Please insert disk 1 / 3.", ""},
          {english, "\n"},
          {"Please insert disk 2 / 3.", ""},
          {english, "x\n"},  // not an answer: asked again
          {english, "\n"},
          {"Please insert disk 3 / 3.", ""},
          {english, "c\n"},
          {"User break.", ""}},
         3,
         {"src.bin.000", "src.bin.001"}},
        {"de",
         {{"Datenträger 1 / 3 ein.", ""},
          {german, "\n"},
          {"Datenträger 2 / 3 ein.", ""},
          {german, "ok\n"},
          {"Datenträger 3 / 3 ein.", ""},
          {german, "\n"},
          {"Teil 3/3  100%", ""}},
         0,
         {"src.bin.000", "src.bin.001", "src.bin.002"}},
    };
    for (const TQuestionCase& c : cases) {
        SCOPED_TRACE(c.Language);
        const TTempDir dir;
        WriteFile(dir / "src.bin", Pattern(10000));
        const std::string out = dir / "out";
        std::filesystem::create_directory(out);
        int terminal = -1;
        const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
        ASSERT_GE(child, 0);
        if (child == 0) {
            ExecCli(
                {"split", dir / "src.bin", out, "--size", "4K", "--ask-disk", "--lang", c.Language},
                {});
        }
        std::string seen;
        for (const auto& [shown, reply] : c.Dialogue) {
            ASSERT_TRUE(ReadUntil(terminal, seen, shown)) << seen;
            seen.erase(0, seen.find(shown) + shown.size());
            if (!reply.empty()) {
                ASSERT_EQ(::write(terminal, reply.data(), reply.size()),
                          static_cast<ssize_t>(reply.size()));
            }
        }
        seen += ReadToEnd(terminal);
        ::close(terminal);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_EQ(ExitStatus(status), c.Status) << seen;
        for (const char* part : {"src.bin.000", "src.bin.001", "src.bin.002"}) {
            const bool wanted = std::ranges::find(c.Written, part) != c.Written.end();
            EXPECT_EQ(Exists(out + "/" + part), wanted) << part;
        }
    }
}

// What a person at a terminal sees: check's headings, and progress against the total.
TEST(QuarzelCliTerminal, ShowsHeadingsAndTotals) {
    const TTempDir dir;
    const std::string source = dir / "src.bin";
    WriteFile(source, Pattern(3 << 20));
    std::filesystem::create_directory(dir / "out");
    std::filesystem::create_directory(dir / "back");
    const std::string original = dir / "out/src.bin";
    const struct {
        std::vector<std::string> Args;
        std::string Shown;
    } cases[] = {
        {{"split", source, dir / "out", "--size", "1M", "--lang", "en"},
         "part 3/3  100%  3.0 / 3.0 MiB"},
        {{"check", original, "--lang", "de"}, "Alle Dateien vorhanden.\r\n"},
        {{"restore", original, dir / "back", "--lang", "en"}, "part 3/3  100%  3.0 / 3.0 MiB"},
        {{"check", original + "x", "--lang", "en"},
         "Following files not found:\r\n\r\n" + original + "x.000\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Args[0]);
        int terminal = -1;
        const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
        ASSERT_GE(child, 0);
        if (child == 0) {
            ExecCli(c.Args, {});
        }
        std::string seen;
        EXPECT_TRUE(ReadUntil(terminal, seen, c.Shown)) << seen;
        seen += ReadToEnd(terminal);
        ::close(terminal);
        int status = 0;
        ::waitpid(child, &status, 0);
    }
}

// A part that comes on another disk counts in the total as it comes: the total is the set's,
// not that of the parts at hand at the start.
TEST(QuarzelCliTerminal, RestoreFromSeveralDisksShowsTheTotalOfAllParts) {
    const TTempDir dir;
    WriteFile(dir / "src.bin", Pattern(3 << 20));
    std::filesystem::create_directory(dir / "parts");
    std::filesystem::create_directory(dir / "back");
    ASSERT_EQ(RunCli({"split", dir / "src.bin", dir / "parts", "--size", "2M", "-q"}).Status, 0);
    std::filesystem::rename(dir / "parts/src.bin.001", dir / "disk2");
    int terminal = -1;
    const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
        ExecCli({"restore", dir / "parts/src.bin", dir / "back", "--ask-disk", "--lang", "en"}, {});
    }
    std::string seen;
    EXPECT_TRUE(ReadUntil(terminal, seen, "Please insert disk no 2 / 2.")) << seen;
    std::filesystem::rename(dir / "disk2", dir / "parts/src.bin.001");
    EXPECT_TRUE(ReadUntil(terminal, seen, "[Enter] OK, [c] Cancel: ")) << seen;
    EXPECT_EQ(::write(terminal, "\n", 1), 1);
    EXPECT_TRUE(ReadUntil(terminal, seen, "part 2/2  100%  3.0 / 3.0 MiB")) << seen;
    seen += ReadToEnd(terminal);
    ::close(terminal);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(ExitStatus(status), 0) << seen;
    EXPECT_EQ(seen.find(" / 2.0 MiB"), std::string::npos) << seen;
}

// A run whose standard error is a pipe of one page that nobody reads: its progress lines fill
// the pipe and it stops at one of them, far from its end, until the test reads.
class TBlockedRun : public testing::Test {
  protected:
    void TearDown() override { CloseErr(); }

    // Runs quarzel-cli with Args and the signals Ignored ignored, as a shell or nohup leaves
    // them, and waits until it blocks.
    void Start(const std::vector<std::string>& Args, const std::vector<int>& Ignored = {}) {
        CloseErr();
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        ASSERT_EQ(::fcntl(pipe[1], F_SETPIPE_SZ, 4096), 4096);
        FChild = ::fork();
        ASSERT_GE(FChild, 0);
        if (FChild == 0) {
            ::dup2(pipe[1], STDERR_FILENO);
            for (const int signal : Ignored) {
                ::signal(signal, SIG_IGN);
            }
            ExecCli(Args, {});
        }
        ::close(pipe[1]);
        FErr = pipe[0];
        WaitUntilBlockedOnStderr();
    }

    void CloseErr() {
        if (FErr >= 0) {
            ::close(FErr);
            FErr = -1;
        }
    }

    // Waits until the child sleeps in a write to its standard error, which only reading the
    // pipe can end.
    void WaitUntilBlockedOnStderr() const {
        ASSERT_GE(WaitUntilBlockedIn(FChild, SYS_write, STDERR_FILENO), 0)
            << "the split never waited for its standard error";
    }

    // Waits until the child has taken the first interrupt: its handler is then gone.
    void WaitUntilInterruptTaken() const {
        const auto deadline = std::chrono::steady_clock::now() + Patience;
        const std::string status = "/proc/" + std::to_string(FChild) + "/status";
        while (std::chrono::steady_clock::now() < deadline) {
            std::ifstream file(status);
            std::string line;
            while (std::getline(file, line)) {
                if (line.starts_with("SigCgt:") &&
                    (std::stoull(line.substr(7), nullptr, 16) & (1ull << (SIGINT - 1))) == 0) {
                    return;
                }
            }
            std::this_thread::sleep_for(5ms);
        }
        FAIL() << "the interrupt was not taken";
    }

    int Finish(std::string& Err) {
        Err = ReadToEnd(FErr);
        int status = 0;
        ::waitpid(FChild, &status, 0);
        return ExitStatus(status);
    }

    static constexpr int Parts = 250;
    TTempDir FDir;
    pid_t FChild = -1;
    int FErr = -1;
};

class TInterruptedSplit : public TBlockedRun {
  protected:
    void SetUp() override {
        WriteFile(FDir / "src.bin", Pattern(Parts * 4096));
        std::filesystem::create_directory(FDir / "out");
        Start({"split", FDir / "src.bin", FDir / "out", "--size", "4K", "--lang", "en"});
    }
};

// Ended by the signal, as a shell loop around it expects, after the files are released.
TEST_F(TInterruptedSplit, CtrlCStopsAtTheNextEventAndKeepsTheParts) {
    ASSERT_EQ(::kill(FChild, SIGINT), 0);
    std::string err;
    EXPECT_EQ(Finish(err), 128 + SIGINT);
    EXPECT_TRUE(
        err.ends_with("quarzel-cli: User break.\nquarzel-cli: Probably incomplete procedure.\n"))
        << err;
    EXPECT_TRUE(Exists(FDir / "out/src.bin.000"));
    EXPECT_FALSE(Exists(FDir / "out/src.bin.249"));
}

TEST_F(TInterruptedSplit, SecondCtrlCEndsAtOnce) {
    ASSERT_EQ(::kill(FChild, SIGINT), 0);
    WaitUntilInterruptTaken();
    ASSERT_EQ(::kill(FChild, SIGINT), 0);
    std::string err;
    EXPECT_EQ(Finish(err), 128 + SIGINT);
    EXPECT_EQ(err.find("User break."), std::string::npos) << err;
}

const std::string EnglishBreak =
    "quarzel-cli: User break.\nquarzel-cli: Probably incomplete procedure.\n";

// The names in Dir that a run hides.
std::vector<std::string> HiddenFiles(const std::string& Dir) {
    std::vector<std::string> hidden;
    for (const auto& entry : std::filesystem::directory_iterator(Dir)) {
        if (entry.path().filename().string().starts_with(".")) {
            hidden.push_back(entry.path().filename());
        }
    }
    return hidden;
}

// SIGTERM (kill, timeout, a service stopped) and SIGHUP (a terminal closed) stop a run as
// Ctrl-C does: it removes the files it was writing, reports the stop and ends by that signal.
TEST_F(TBlockedRun, TermAndHangupStopAtTheNextEventAndLeaveNoScratchFile) {
    WriteFile(FDir / "src.bin", Pattern(Parts * 4096));
    std::filesystem::create_directory(FDir / "parts");
    ASSERT_EQ(RunCli({"split", FDir / "src.bin", FDir / "parts", "--size", "4K", "-q"}).Status, 0);
    const std::vector<std::string> restore = {"restore", FDir / "parts/src.bin", FDir / "out",
                                              "--lang", "en"};
    const std::vector<std::string> split = {
        "split", FDir / "src.bin", FDir / "out", "--size", "4K", "--recovery", "1", "--lang", "en"};
    const struct {
        int Signal;
        const std::vector<std::string>& Args;
    } cases[] = {{SIGTERM, restore}, {SIGHUP, restore}, {SIGTERM, split}, {SIGHUP, split}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Args[0] + " " + std::to_string(c.Signal));
        std::filesystem::remove_all(FDir / "out");
        std::filesystem::create_directory(FDir / "out");
        Start(c.Args);
        ASSERT_EQ(::kill(FChild, c.Signal), 0);
        std::string err;
        EXPECT_EQ(Finish(err), 128 + c.Signal);
        EXPECT_TRUE(err.ends_with(EnglishBreak)) << err;
        EXPECT_EQ(HiddenFiles(FDir / "out"), std::vector<std::string>{});
        EXPECT_FALSE(Exists(FDir / "out/src.bin"));
        EXPECT_FALSE(Exists(FDir / "out/src.bin.rec00"));
    }
}

// A signal ignored when the program started (a background job of a script, nohup) stays
// ignored, as with the system's own tools.
TEST_F(TBlockedRun, SignalIgnoredAtTheStartStaysIgnored) {
    WriteFile(FDir / "src.bin", Pattern(Parts * 4096));
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        std::filesystem::remove_all(FDir / "out");
        std::filesystem::create_directory(FDir / "out");
        Start({"split", FDir / "src.bin", FDir / "out", "--size", "4K", "--lang", "en"}, {signal});
        ASSERT_EQ(::kill(FChild, signal), 0);
        std::string err;
        EXPECT_EQ(Finish(err), 0) << err;
        EXPECT_TRUE(Exists(FDir / "out/src.bin.249"));
    }
}

// A stop while split - waits for input that does not come (an idle pipe or terminal) ends the
// wait: the run stops in order at once, and its part 000 keeps the count 0, so that no set
// passes for complete.
TEST(QuarzelCliTerminal, StopWhileSplitWaitsForItsInputEndsTheWait) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        const TTempDir dir;
        std::filesystem::create_directory(dir / "out");
        int input[2];
        int err[2];
        ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
        ASSERT_EQ(::pipe2(err, O_CLOEXEC), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::dup2(input[0], STDIN_FILENO);
            ::dup2(err[1], STDERR_FILENO);
            ExecCli(
                {"split", "-", dir / "out", "--name", "piped.bin", "--size", "4K", "--lang", "en"},
                {});
        }
        ::close(input[0]);
        ::close(err[1]);
        const bool waiting = WaitUntilBlockedIn(child, SYS_read, STDIN_FILENO) >= 0;
        EXPECT_TRUE(waiting) << "the split never waited for its input";
        // As Ctrl-C, kill or a closed terminal send it: to the process.
        EXPECT_EQ(::kill(child, waiting ? signal : SIGKILL), 0);
        // The input stays open and empty until the program has ended: only the stop can end it.
        const int status = ExitStatus(WaitWithTimeLimit(child));
        ::close(input[1]);
        const std::string seen = ReadToEnd(err[0]);
        ::close(err[0]);
        // A split that goes on waiting is killed at the time limit: no further case then.
        ASSERT_EQ(status, 128 + signal) << seen;
        EXPECT_TRUE(seen.ends_with(EnglishBreak)) << seen;
        EXPECT_EQ(ReadFile(dir / "out/piped.bin.000"), TBytes{0});
        EXPECT_FALSE(Exists(dir / "out/piped.bin.sha256"));
    }
}

}  // namespace
}  // namespace quarzel::test
