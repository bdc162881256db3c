/*
 * Unit tests for the tool's command-line layer that never start the program. ParseSplitSize turns
 * size texts into byte counts, and ParseCommandLine turns argument lists into TCliOptions with an
 * error kind and the word that caused it. CliLanguage chooses English or German from the four
 * locale variables, and ErrorLines and WithReason shape error text. Most tests are tables of cases
 * whose failures print the input that failed.
 */
#include <gtest/gtest.h>

#include "cli/CliLanguage.h"
#include "cli/ErrorLines.h"
#include "cli/TCommandLine.h"
#include "engine/FileSplitter.h"
#include "platform/FileSystem.h"

namespace quarzel::cli {
namespace {

constexpr std::int64_t KiB = 1024;

// A number without a unit means KiB, so "1380" gives 1380 × 1024 = 1,413,120 bytes.
// "2199023255551B" is exactly MaxSplitSize and one byte more is refused; "2048G" is 2048 × 2^30 =
// 2,199,023,255,552, one byte too many as well. Zero, signs, fractions, spaces, "KB" and "T" are
// all refused.
TEST(ParseSplitSize, UnitsAndLimits) {
    const struct {
        const char* Text;
        std::optional<std::int64_t> Bytes;
    } cases[] = {
        {"1", KiB},
        {"1380", 1380 * KiB},
        {"1K", KiB},
        {"1k", KiB},
        {"700M", 700 * KiB * KiB},
        {"2G", 2 * KiB * KiB * KiB},
        {"100B", 100},
        {"fat32", 4'194'303 * KiB},
        {"FAT32", 4'194'303 * KiB},
        {"2147483647K", 2'147'483'647 * KiB},
        {"2199023255551B", TFileSplitter::MaxSplitSize},
        {"2199023255552B", std::nullopt},
        {"2048G", std::nullopt},
        {"0", std::nullopt},
        {"0B", std::nullopt},
        {"", std::nullopt},
        {"K", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {"1.5M", std::nullopt},
        {"1 M", std::nullopt},
        {"1KB", std::nullopt},
        {"1T", std::nullopt},
        {"fat16", std::nullopt},
        {"99999999999999999999999", std::nullopt},
    };
    for (const auto& c : cases) {
        // The text is printed in quotes, so a failing empty case still shows.
        EXPECT_EQ(ParseSplitSize(c.Text), c.Bytes) << '"' << c.Text << '"';
    }
}

TEST(ParseCommandLine, OptionsStandAnywhereInEitherForm) {
    // Options come before the command and between paths, with a value either after '=' or as the
    // next word, and the paths are kept in the order they came.
    const TCliOptions options = ParseCommandLine(
        {"-q", "split", "--size=2M", "a", "--lang", "en", "--ask-disk", "b", "--no-overwrite"});
    EXPECT_EQ(options.Error, TUsageError::None) << options.ErrorDetail;
    EXPECT_EQ(options.Command, TCommand::Split);
    EXPECT_EQ(options.Paths, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(options.SplitSize, 2 * KiB * KiB);
    EXPECT_EQ(options.Language, lanEN);
    EXPECT_TRUE(options.Quiet && options.AskDisk && options.NoOverwrite);
}

TEST(ParseCommandLine, RecoveryPartsAndRepair) {
    // The value of --recovery is taken as given, here 99.
    const TCliOptions split =
        ParseCommandLine({"split", "a", "b", "--size", "1", "--recovery", "99"});
    EXPECT_EQ(split.Error, TUsageError::None) << split.ErrorDetail;
    EXPECT_EQ(split.RecoveryParts, 99);
    // Repair takes one path and, unlike check, accepts -q and --lang.
    const TCliOptions repair = ParseCommandLine({"repair", "a", "-q", "--lang", "de"});
    EXPECT_EQ(repair.Error, TUsageError::None) << repair.ErrorDetail;
    EXPECT_EQ(repair.Command, TCommand::Repair);
    EXPECT_EQ(repair.Paths, std::vector<std::string>{"a"});
}

// ReadBack stays unset when neither option is given, so the split can choose by itself; of the two
// opposite options the last one decides. For restore the option is refused as not allowed, not as
// unknown.
TEST(ParseCommandLine, ReadBackIsTheSplitsAndTheLastOneCounts) {
    const struct {
        std::vector<std::string> Options;
        std::optional<bool> ReadBack;
    } cases[] = {
        {{}, std::nullopt},
        {{"--read-back"}, true},
        {{"--no-read-back"}, false},
        {{"--no-read-back", "--read-back"}, true},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"split", "a", "b", "--size", "1"};
        args.insert(args.end(), c.Options.begin(), c.Options.end());
        const TCliOptions options = ParseCommandLine(args);
        EXPECT_EQ(options.Error, TUsageError::None) << options.ErrorDetail;
        EXPECT_EQ(options.ReadBack, c.ReadBack) << testing::PrintToString(c.Options);
    }
    EXPECT_EQ(ParseCommandLine({"restore", "a", "b", "--read-back"}).Error,
              TUsageError::OptionNotAllowed);
}

TEST(ParseCommandLine, DoubleDashEndsTheOptions) {
    // After "--", words that look like options are paths, so Quiet stays false and "--size" needs
    // no value.
    const TCliOptions options = ParseCommandLine({"restore", "--", "-q", "--size"});
    EXPECT_EQ(options.Error, TUsageError::None) << options.ErrorDetail;
    EXPECT_EQ(options.Paths, (std::vector<std::string>{"-q", "--size"}));
    EXPECT_FALSE(options.Quiet);
}

// ErrorDetail names the offending word, or the placeholder of a missing or empty path such as
// DESTDIR. The first fault in argument order is the one reported: "--size 0" before "--bad" gives
// BadSize. A short option has no '=' form, so "-q=1" is unknown, while "--recovery=2x" reports
// only its value. The size is required for split but checked only after the paths.
TEST(ParseCommandLine, FaultsAndTheFirstOneWins) {
    const struct {
        std::vector<std::string> Args;
        TUsageError Error;
        std::string Detail;
    } cases[] = {
        {{}, TUsageError::NoCommand, ""},
        {{"join", "a"}, TUsageError::UnknownCommand, "join"},
        {{"check", "a", "--fast"}, TUsageError::UnknownOption, "--fast"},
        {{"check", "a", "-q=1"}, TUsageError::UnknownOption, "-q=1"},
        {{"split", "a", "b", "--size"}, TUsageError::MissingValue, "--size"},
        {{"split", "a", "b", "--size", "3X"}, TUsageError::BadSize, "3X"},
        {{"check", "a", "--lang", "fr"}, TUsageError::BadLanguage, "fr"},
        {{"split", "a", "--size", "1"}, TUsageError::MissingArgument, "DESTDIR"},
        {{"restore"}, TUsageError::MissingArgument, "ORIGINAL"},
        {{"check", "a", "b"}, TUsageError::ExtraArgument, "b"},
        {{"restore", "a", ""}, TUsageError::EmptyArgument, "DESTDIR"},
        {{"check", ""}, TUsageError::EmptyArgument, "ORIGINAL"},
        {{"check", "a", "--ask-disk"}, TUsageError::OptionNotAllowed, "--ask-disk"},
        {{"restore", "a", "b", "--size", "1"}, TUsageError::OptionNotAllowed, "--size"},
        {{"split", "a", "b"}, TUsageError::MissingSize, "--size"},
        {{"split", "a", "b", "--size", "0", "--bad"}, TUsageError::BadSize, "0"},
        {{"split", "a", "b", "--size", "1", "--recovery", "0"}, TUsageError::BadRecovery, "0"},
        {{"split", "a", "b", "--size", "1", "--recovery=2x"}, TUsageError::BadRecovery, "2x"},
        {{"restore", "a", "b", "--recovery", "2"}, TUsageError::OptionNotAllowed, "--recovery"},
        {{"repair", "a", "--ask-disk"}, TUsageError::OptionNotAllowed, "--ask-disk"},
        {{"repair"}, TUsageError::MissingArgument, "ORIGINAL"},
    };
    for (const auto& c : cases) {
        const TCliOptions options = ParseCommandLine(c.Args);
        EXPECT_EQ(options.Error, c.Error) << testing::PrintToString(c.Args);
        EXPECT_EQ(options.ErrorDetail, c.Detail) << testing::PrintToString(c.Args);
    }
}

// The long and short names behave the same, and -q is refused for check just as --quiet is; -h
// gives Help even after a command.
TEST(ParseCommandLine, ShortAndLongNamesOfAnOption) {
    EXPECT_TRUE(ParseCommandLine({"repair", "a", "--quiet"}).Quiet);
    EXPECT_TRUE(ParseCommandLine({"-q", "restore", "a", "b"}).Quiet);
    EXPECT_EQ(ParseCommandLine({"check", "a", "-h"}).Command, TCommand::Help);
    const TCliOptions check = ParseCommandLine({"check", "a", "-q"});
    EXPECT_EQ(check.Error, TUsageError::OptionNotAllowed);
    EXPECT_EQ(check.ErrorDetail, "-q");
}

// Help wins over an unknown option that comes before it, and version ignores extra words; --lang
// still sets the language of the help text.
TEST(ParseCommandLine, HelpAndVersionWinOverFaults) {
    EXPECT_EQ(ParseCommandLine({"split", "--bad", "--help"}).Command, TCommand::Help);
    EXPECT_EQ(ParseCommandLine({"split", "--bad", "-h"}).Command, TCommand::Help);
    EXPECT_EQ(ParseCommandLine({"--version", "extra"}).Command, TCommand::Version);
    const TCliOptions help = ParseCommandLine({"--help", "--lang", "en"});
    EXPECT_EQ(help.Error, TUsageError::None);
    EXPECT_EQ(help.Language, lanEN);
}

// LANGUAGE is read first as a list separated by ':'; empty entries are skipped, and the first
// non-empty one decides, so "fr:de" gives English, not German. Otherwise the first non-empty value
// of LC_ALL, LC_MESSAGES and LANG decides. Only a language part of exactly "de" gives German:
// "de_AT@euro" does, while "deu" and "da_DK" do not. Empty strings count as unset.
TEST(CliLanguage, LanguageListThenTheLocaleOfMessages) {
    const struct {
        const char* Language;
        const char* LcAll;
        const char* LcMessages;
        const char* Lang;
        TSplitLanguage Expected;
    } cases[] = {
        {nullptr, nullptr, nullptr, nullptr, lanEN},
        {"", "", "", "", lanEN},
        {nullptr, nullptr, nullptr, "C", lanEN},
        {nullptr, nullptr, nullptr, "POSIX", lanEN},
        {nullptr, nullptr, nullptr, "C.UTF-8", lanEN},
        {nullptr, nullptr, nullptr, "de", lanDE},
        {nullptr, nullptr, nullptr, "de_DE.UTF-8", lanDE},
        {nullptr, nullptr, nullptr, "de_AT@euro", lanDE},
        {nullptr, nullptr, nullptr, "da_DK", lanEN},
        {nullptr, nullptr, nullptr, "deu", lanEN},
        {nullptr, nullptr, "de_CH", "en_US", lanDE},
        {nullptr, "en_GB", "de_DE", "de_DE", lanEN},
        {nullptr, "", "", "de_DE", lanDE},
        {"de", "en_US", "en_US", "en_US", lanDE},
        {"de_DE:en", "C", nullptr, nullptr, lanDE},
        {"en_GB:de", "de_DE", "de_DE", "de_DE", lanEN},
        {"fr:de", nullptr, nullptr, "de_DE", lanEN},
        {"", "de_DE", nullptr, nullptr, lanDE},
        {":de", nullptr, nullptr, "en_US", lanDE},
    };
    for (const auto& c : cases) {
        // Unset and empty values lead different ways, so the failure message shows them apart.
        auto shown = [](const char* Value) {
            return Value ? '"' + std::string(Value) + '"' : "unset";
        };
        EXPECT_EQ(CliLanguage(c.Language, c.LcAll, c.LcMessages, c.Lang), c.Expected)
            << "LANGUAGE " << shown(c.Language) << ", LC_ALL " << shown(c.LcAll) << ", LC_MESSAGES "
            << shown(c.LcMessages) << ", LANG " << shown(c.Lang);
    }
}

TEST(ErrorLines, EveryLineStartsWithTheProgramsName) {
    // Every line gets the prefix; an empty line gets it without a trailing space, and empty input
    // gives no line at all.
    EXPECT_EQ(ErrorLines("one"), "quarzel-cli: one\n");
    EXPECT_EQ(ErrorLines("one\n\nthree\n"), "quarzel-cli: one\nquarzel-cli:\nquarzel-cli: three\n");
    EXPECT_EQ(ErrorLines(""), "");
}

TEST(ErrorLines, APathThatCannotBeFoundGetsTheSystemsReason) {
    // The reason is appended only when the path cannot be looked up; the path is the last line of
    // the text.
    EXPECT_EQ(WithReason("Gone: \n/nonexistent/file", LookupError("/nonexistent/file")),
              "Gone: \n/nonexistent/file\nNo such file or directory");
    EXPECT_EQ(WithReason("Not a folder: \n/dev/null/x", LookupError("/dev/null/x")),
              "Not a folder: \n/dev/null/x\nNot a directory");
    // Found, or no path at all: nothing to add.
    EXPECT_EQ(WithReason("Wrong: \n/", LookupError("/")), "Wrong: \n/");
    EXPECT_EQ(WithReason("Too many files: 300 (max. 255).", LookupError("")),
              "Too many files: 300 (max. 255).");
}

}  // namespace
}  // namespace quarzel::cli
