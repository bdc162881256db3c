#include <gtest/gtest.h>

#include "cli/TCommandLine.h"
#include "engine/FileSplitter.h"

namespace quarzel::cli {
namespace {

constexpr std::int64_t KiB = 1024;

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
        EXPECT_EQ(ParseSplitSize(c.Text), c.Bytes) << '"' << c.Text << '"';
    }
}

TEST(ParseCommandLine, OptionsStandAnywhereInEitherForm) {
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
    const TCliOptions split =
        ParseCommandLine({"split", "a", "b", "--size", "1", "--recovery", "99"});
    EXPECT_EQ(split.Error, TUsageError::None) << split.ErrorDetail;
    EXPECT_EQ(split.RecoveryParts, 99);
    const TCliOptions repair = ParseCommandLine({"repair", "a", "-q", "--lang", "de"});
    EXPECT_EQ(repair.Error, TUsageError::None) << repair.ErrorDetail;
    EXPECT_EQ(repair.Command, TCommand::Repair);
    EXPECT_EQ(repair.Paths, std::vector<std::string>{"a"});
}

TEST(ParseCommandLine, DoubleDashEndsTheOptions) {
    const TCliOptions options = ParseCommandLine({"restore", "--", "-q", "--size"});
    EXPECT_EQ(options.Error, TUsageError::None) << options.ErrorDetail;
    EXPECT_EQ(options.Paths, (std::vector<std::string>{"-q", "--size"}));
    EXPECT_FALSE(options.Quiet);
}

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

TEST(ParseCommandLine, HelpAndVersionWinOverFaults) {
    EXPECT_EQ(ParseCommandLine({"split", "--bad", "--help"}).Command, TCommand::Help);
    EXPECT_EQ(ParseCommandLine({"--version", "extra"}).Command, TCommand::Version);
    const TCliOptions help = ParseCommandLine({"--help", "--lang", "en"});
    EXPECT_EQ(help.Error, TUsageError::None);
    EXPECT_EQ(help.Language, lanEN);
}

}  // namespace
}  // namespace quarzel::cli
