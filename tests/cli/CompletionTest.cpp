/*
 * Drives the bash completion script for quarzel-cli the way bash itself would. A small helper
 * script sources the script, finds the function it registers, fills COMP_WORDS and COMP_CWORD, and
 * prints COMPREPLY one entry per line. Each case lists the words typed, the last one being
 * completed, and the exact sorted completions expected in a temporary folder of known files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "support/Shell.h"
#include "support/TestFiles.h"

namespace quarzel::test {
namespace {

// Finds the function that the completion file registers for quarzel-cli, as bash does, and
// calls it on the words given after the file, the last one being completed.
constexpr const char* Completer = R"(source "$1" || exit 1
shift
registered=$(complete -p quarzel-cli) || exit 1
function=${registered#*-F }
function=${function%% *}
COMP_WORDS=("$@")
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
"$function" quarzel-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
printf '%s\n' "${COMPREPLY[@]}"
)";

// The completions, sorted as bash shows them, for Words typed in Dir.
std::vector<std::string> Complete(const std::string& Dir, const std::vector<std::string>& Words) {
    const TTempDir scripts;
    // The script is turned into a byte vector to suit WriteFile. strlen leaves out the terminating
    // zero, so the file holds only the script text.
    const std::vector<unsigned char> script(Completer, Completer + std::strlen(Completer));
    WriteFile(scripts / "completer", script);
    // Paths and words are each wrapped in single quotes, so an empty word such as the lone "" of
    // the first case still reaches the helper as an argument of its own. The shell starts in Dir,
    // so file completions are made relative to it.
    std::string command = "cd '" + Dir + "' && bash --norc --noprofile '" +
                          scripts / "completer' '" + QUARZEL_COMPLETION_PATH + "' quarzel-cli";
    for (const std::string& word : Words) {
        command += " '" + word + "'";
    }
    // A nonzero status is reported with the output, but the lines are still collected, so a broken
    // script also shows up as a mismatch below.
    const TShellRun run = RunShell(command);
    EXPECT_EQ(run.Status, 0) << run.Output;
    std::vector<std::string> words;
    std::istringstream lines(run.Output);
    // Empty lines are dropped because printf '%s\n' with an empty COMPREPLY still prints its
    // format once, which gives one empty line.
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) {
            words.push_back(line);
        }
    }
    // Each Offered list below is written in this same sorted order.
    std::ranges::sort(words);
    return words;
}

TEST(BashCompletion, CommandsOptionsSizesAndPaths) {
    const TTempDir dir;
    // Files of one byte each: two parts of one set, a part 002 whose 000 is absent, and two plain
    // files. Together with the folder, they let each case show which commands offer sets by base
    // name and which offer every file.
    for (const char* name :
         {"film.mkv.000", "film.mkv.001", "film.txt", "notes.txt", "clip.avi.002"}) {
        WriteFile(dir / name, {1});
    }
    std::filesystem::create_directory(dir / "folder");
    using TWords = std::vector<std::string>;
    const struct {
        TWords Typed;
        TWords Offered;
    } cases[] = {
        {{""}, {"check", "repair", "restore", "split", "verify"}},
        {{"re"}, {"repair", "restore"}},
        {{"--he"}, {"--help"}},
        {{"check", "x", "-"}, {"--help", "--lang", "--version", "-h"}},
        {{"restore", "--q"}, {"--quiet"}},
        {{"split", "--s"}, {"--size"}},
        {{"split", "--no-"}, {"--no-manifest", "--no-overwrite", "--no-read-back"}},
        {{"split", "-", "--name", "x", "f"}, {"folder"}},
        {{"split", "--size", ""}, {"fat32"}},
        {{"split", "--size", "700"}, {"700B", "700G", "700K", "700M"}},
        {{"split", "--size", "=", "4"}, {"4B", "4G", "4K", "4M"}},
        {{"check", "--lang", ""}, {"de", "en"}},
        {{"split", "n"}, {"notes.txt"}},
        {{"split", ""},
         {"-", "clip.avi.002", "film.mkv.000", "film.mkv.001", "film.txt", "folder", "notes.txt"}},
        // A set of which only a later part is at hand.
        {{"restore", "c"}, {"clip.avi"}},
        {{"restore", "film.mkv", ""}, {"-", "folder"}},
        {{"verify", "f"}, {"film.mkv", "folder"}},
        {{"split", "--size", "4K", "notes.txt", "f"}, {"folder"}},
        {{"restore", "f"}, {"film.mkv", "folder"}},
        {{"repair", "film.mkv", ""}, {}},
    };
    // {"split", "--size", "=", "4"} is how bash's word breaking at '=' hands --size=4 to the
    // function, and a bare number gets each unit appended. {"repair", "film.mkv", ""} offers
    // nothing once the set's name has been given.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Typed));
        EXPECT_EQ(Complete(dir.Path(), c.Typed), c.Offered);
    }
}

}  // namespace
}  // namespace quarzel::test
