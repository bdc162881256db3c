// Sticks of different labels through a real UDisks2 daemon: the tool splits a file across
// them, ejecting each, and restores it from them, as a user at a terminal would.
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "CliProcess.h"
#include "support/THoldingProcess.h"
#include "support/TUDisksFixture.h"
#include "support/TestFiles.h"

namespace quarzel::test {
namespace {

// What the terminal must show next, then what the user does, then what the user types.
struct TStep {
    std::string Shown;
    std::function<void()> Act;
    std::string Reply;
};

int Converse(const std::vector<std::string>& Args, const std::vector<TStep>& Steps,
             std::string& Seen) {
    int terminal = -1;
    const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    EXPECT_GE(child, 0);
    if (child == 0) {
        ExecCli(Args, {});
    }
    // What came after the text last waited for.
    std::string pending;
    for (const TStep& step : Steps) {
        if (!ReadUntil(terminal, pending, step.Shown)) {
            ADD_FAILURE() << "never shown: " << step.Shown << "\n" << Seen << pending;
            break;
        }
        const std::size_t end = pending.find(step.Shown) + step.Shown.size();
        Seen += pending.substr(0, end);
        pending.erase(0, end);
        if (step.Act) {
            step.Act();
        }
        if (!step.Reply.empty()) {
            EXPECT_EQ(::write(terminal, step.Reply.data(), step.Reply.size()),
                      static_cast<ssize_t>(step.Reply.size()));
        }
    }
    Seen += pending;
    Seen += ReadToEnd(terminal);
    ::close(terminal);
    int status = 0;
    ::waitpid(child, &status, 0);
    return ExitStatus(status);
}

TEST(QuarzelCliMedia, ThreeSticksOfDifferentLabelsSplitEjectedAndRestored) {
    if (const auto reason = TUDisksFixture::Unavailable()) {
        GTEST_SKIP() << *reason;
    }
    TUDisksFixture desktop;
    TStick sticks[] = {desktop.Make("STICK1"), desktop.Make("STICK2", "exfat"),
                       desktop.Make("STICK3")};
    ASSERT_NO_FATAL_FAILURE(desktop.Insert(sticks[0]));
    const TTempDir dir;
    const TBytes film = Pattern(50 << 20);
    WriteFile(dir / "film.bin", film);
    // The user pulls the stick that the tool ejected and puts in the next.
    auto next = [&](int No) {
        return [&, No] {
            desktop.Pull(sticks[No - 1]);
            desktop.Insert(sticks[No]);
        };
    };
    const std::string ok = "[Enter] OK, [c] Cancel: ";
    std::string seen;
    const int split =
        Converse({"split", dir / "film.bin", sticks[0].MountPoint, "--size", "20M", "--eject",
                  "--lang", "en"},
                 {{"Please insert disk 1 / 3.", {}, ""},
                  {ok, {}, "\n"},
                  {"Medium STICK1 ejected; it can be removed.", {}, ""},
                  {"Please insert disk 2 / 3.", {}, ""},
                  {ok, next(1), ""},
                  // The tool sees the stick come while it waits.
                  {"Found: STICK2 at /media/root/STICK2", {}, "\n"},
                  {"Destination on the medium: /media/root/STICK2/film.bin.001", {}, ""},
                  {"Medium STICK2 ejected", {}, ""},
                  {"Please insert disk 3 / 3.", next(2), ""},
                  {ok, {}, "\n"},
                  {"Destination on the medium: /media/root/STICK3/film.bin.002", {}, ""},
                  {"Medium STICK3 ejected", {}, ""}},
                 seen);
    ASSERT_EQ(split, 0) << seen;

    // Back from the sticks, each found wherever the desktop mounted it.
    desktop.Pull(sticks[2]);
    ASSERT_NO_FATAL_FAILURE(desktop.Insert(sticks[0]));
    std::filesystem::create_directory(dir / "back");
    seen.clear();
    const int restore = Converse(
        {"restore", sticks[0].MountPoint + "/film.bin", dir / "back", "--ask-disk", "--lang", "en"},
        {{"Please insert disk no 2 / 3.", next(1), ""},
         {ok, {}, "\n"},
         {"Found on the medium: /media/root/STICK2/film.bin.001", {}, ""},
         {"Please insert disk no 3 / 3.", next(2), ""},
         {ok, {}, "\n"},
         {"Found on the medium: /media/root/STICK3/film.bin.002", {}, ""}},
        seen);
    ASSERT_EQ(restore, 0) << seen;
    EXPECT_EQ(ReadFile(dir / "back/film.bin"), film);
}

// D1 holds parts 000 and 001 of doc.bin, D2 (not in) its last part and manifest; X, in from
// the start, the last part of yesterday's version, split without a manifest, two of whose
// bytes are swapped, which the checksum byte cannot see.
TEST(QuarzelCliMedia, APartOfAnotherSetOnAStickInFromTheStartIsReadOnlyWhenTheUserSaysSo) {
    if (const auto reason = TUDisksFixture::Unavailable()) {
        GTEST_SKIP() << *reason;
    }
    TUDisksFixture desktop;
    TStick d1 = desktop.Make("D1");
    TStick d2 = desktop.Make("D2");
    TStick x = desktop.Make("X");
    const TTempDir dir;
    const TBytes doc = Pattern((3 << 20) - 1000);
    TBytes yesterday = doc;
    std::swap(yesterday[(2 << 20) + 10], yesterday[(2 << 20) + 20]);
    for (const char* folder : {"today", "yesterday", "back"}) {
        std::filesystem::create_directory(dir / folder);
    }
    WriteFile(dir / "today/doc.bin", doc);
    WriteFile(dir / "yesterday/doc.bin", yesterday);
    ASSERT_EQ(RunCli({"split", dir / "today/doc.bin", dir / "today", "--size", "1M"}).Status, 0);
    ASSERT_EQ(RunCli({"split", dir / "yesterday/doc.bin", dir / "yesterday", "--size", "1M",
                      "--no-manifest"})
                  .Status,
              0);
    const auto onto = [&](TStick& Stick, const std::string& From,
                          const std::vector<std::string>& Files) {
        ASSERT_NO_FATAL_FAILURE(desktop.Insert(Stick));
        for (const std::string& file : Files) {
            std::filesystem::copy_file(dir / (From + "/" + file), Stick.MountPoint + "/" + file);
        }
    };
    onto(d2, "today", {"doc.bin.002", "doc.bin.sha256"});
    desktop.Pull(d2);
    onto(d1, "today", {"doc.bin.000", "doc.bin.001"});
    onto(x, "yesterday", {"doc.bin.002"});

    std::string seen;
    const int restore = Converse(
        {"restore", d1.MountPoint + "/doc.bin", dir / "back", "--ask-disk", "--lang", "en"},
        {{"Found on the medium: " + x.MountPoint + "/doc.bin.002", {}, ""},
         {"Use it as part 002?", {}, ""},
         {"[Enter] Yes, [n] No: ", {}, "n\n"},
         {"Please insert disk no 3 / 3.", [&] { desktop.Insert(d2); }, ""},
         {"[Enter] OK, [c] Cancel: ", {}, "\n"},
         {"Found on the medium: /media/root/D2/doc.bin.002", {}, ""}},
        seen);
    ASSERT_EQ(restore, 0) << seen;
    EXPECT_EQ(ReadFile(dir / "back/doc.bin"), doc);
}

// A shell whose folder is on the first stick keeps it from being ejected: the tool names it
// and goes on to the next stick, the part being on the first all the same.
TEST(QuarzelCliMedia, AStickInUseIsNamedAndTheSplitGoesOn) {
    if (const auto reason = TUDisksFixture::Unavailable()) {
        GTEST_SKIP() << *reason;
    }
    TUDisksFixture desktop;
    TStick sticks[] = {desktop.Make("STICK1"), desktop.Make("STICK2")};
    ASSERT_NO_FATAL_FAILURE(desktop.Insert(sticks[0]));
    const TTempDir dir;
    const TBytes film = Pattern(30 << 20);
    WriteFile(dir / "film.bin", film);
    THoldingProcess shell(THoldingProcess::THold::Folder, sticks[0].MountPoint);
    const std::string ok = "[Enter] OK, [c] Cancel: ";
    std::string seen;
    const int split = Converse(
        {"split", dir / "film.bin", sticks[0].MountPoint, "--size", "20M", "--eject", "--lang",
         "en"},
        {{ok, {}, "\n"},
         {"STICK1 is in use by: qzholder (" + std::to_string(shell.Pid()) + ")", {}, ""},
         {"Please close what is open on it, then eject it again; until then it must not be "
          "removed.",
          {},
          ""},
         {"Please insert disk 2 / 2.", {}, ""},
         {ok,
          [&] {
              shell.End();
              desktop.Pull(sticks[0]);
              desktop.Insert(sticks[1]);
          },
          "\n"},
         {"Destination on the medium: /media/root/STICK2/film.bin.001", {}, ""},
         {"Medium STICK2 ejected; it can be removed.", {}, ""}},
        seen);
    EXPECT_EQ(split, 0) << seen;
    desktop.Pull(sticks[1]);
    ASSERT_NO_FATAL_FAILURE(desktop.Insert(sticks[0]));
    // After its count byte, the first 20 MiB.
    const TBytes part = ReadFile(sticks[0].MountPoint + "/film.bin.000");
    ASSERT_EQ(part.size(), (20u << 20) + 1);
    EXPECT_TRUE(std::equal(part.begin() + 1, part.end(), film.begin()));
}

// Begun from the last stick, whose part names the set: the tool reads the parts as the sticks
// come, asks for part 000, says what the stick put in holds, and asks again.
TEST(QuarzelCliMedia, ARestoreBegunFromAnyPartSaysWhatAWrongStickHolds) {
    if (const auto reason = TUDisksFixture::Unavailable()) {
        GTEST_SKIP() << *reason;
    }
    TUDisksFixture desktop;
    TStick sticks[] = {desktop.Make("DSK1"), desktop.Make("DSK2"), desktop.Make("DSK3")};
    const TTempDir dir;
    const TBytes film = Pattern((3 << 20) - 1000);
    std::filesystem::create_directory(dir / "parts");
    std::filesystem::create_directory(dir / "back");
    WriteFile(dir / "film.bin", film);
    ASSERT_EQ(RunCli({"split", dir / "film.bin", dir / "parts", "--size", "1M"}).Status, 0);
    const std::vector<std::vector<std::string>> files = {
        {"film.bin.000"}, {"film.bin.001"}, {"film.bin.002", "film.bin.sha256"}};
    for (int i = 2; i >= 0; --i) {
        ASSERT_NO_FATAL_FAILURE(desktop.Insert(sticks[i]));
        for (const std::string& file : files[static_cast<std::size_t>(i)]) {
            std::filesystem::copy_file(dir / ("parts/" + file), sticks[i].MountPoint + "/" + file);
        }
        if (i > 0) {
            desktop.Pull(sticks[i]);
        }
    }
    desktop.Pull(sticks[0]);
    ASSERT_NO_FATAL_FAILURE(desktop.Insert(sticks[2]));
    const auto swap = [&](int Out, int In) {
        return [&, Out, In] {
            desktop.Pull(sticks[Out]);
            desktop.Insert(sticks[In]);
        };
    };
    const std::string ok = "[Enter] OK, [c] Cancel: ";
    std::string seen;
    const int restore = Converse({"restore", sticks[2].MountPoint + "/film.bin.002", dir / "back",
                                  "--ask-disk", "--lang", "en"},
                                 {{"Please insert disk no 1 / 3.", {}, ""},
                                  {"File: /media/root/DSK3/film.bin.000", {}, ""},
                                  {"still missing: 1, 2 of 3", {}, ""},
                                  {ok, swap(2, 1), "\n"},
                                  {"DSK2 holds film.bin.001.", {}, ""},
                                  {"Please insert disk no 1 / 3.", {}, ""},
                                  {"still missing: 1 of 3", {}, ""},
                                  {ok, swap(1, 0), "\n"},
                                  {"Found on the medium: /media/root/DSK1/film.bin.000", {}, ""}},
                                 seen);
    ASSERT_EQ(restore, 0) << seen;
    EXPECT_EQ(ReadFile(dir / "back/film.bin"), film);
}

}  // namespace
}  // namespace quarzel::test
