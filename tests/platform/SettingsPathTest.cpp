/*
 * Tests where the settings file is found, how its folders are made, and home-folder expansion.
 * SettingsFileName prefers a regular Quarzel.ini beside the executable. Otherwise it uses
 * XDG_CONFIG_HOME when that is absolute, else HOME/.config, each with a quarzel subfolder.
 * TEnvironment sets a variable for its scope and puts the old value back, so guards on the same
 * variable restore correctly only when they end in reverse order of creation.
 */
#include "platform/SettingsPath.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>

#include "platform/HomeDir.h"
#include "platform/StreamErrors.h"
#include "support/TestFiles.h"

namespace quarzel {
namespace {

using test::TTempDir;

// Sets an environment variable for one test and puts the old value back.
class TEnvironment {
  public:
    // Remembers the old value before overwriting it so the destructor can restore it; a null Value
    // unsets the variable.
    TEnvironment(const char* Name, const char* Value) : FName(Name) {
        if (const char* old = std::getenv(Name)) {
            FOld = old;
        }
        Set(Value);
    }
    ~TEnvironment() { Set(FOld ? FOld->c_str() : nullptr); }

  private:
    void Set(const char* Value) {
        if (Value == nullptr) {
            ::unsetenv(FName);
        } else {
            ::setenv(FName, Value, 1);
        }
    }

    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* FName;
    std::optional<std::string> FOld;
};

TEST(SettingsPath, BesideTheProgramWhenThereElseInTheConfigurationFolder) {
    TTempDir dir;
    ASSERT_EQ(::mkdir((dir / "bin").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((dir / "dirbin").c_str(), 0755), 0);
    // A directory named Quarzel.ini beside the program does not count as a settings file, so that
    // case falls back to the configuration folder.
    ASSERT_EQ(::mkdir((dir / "dirbin/Quarzel.ini").c_str(), 0755), 0);
    test::WriteFile(dir / "bin/Quarzel.ini", {});
    // HOME is fixed so the fallback paths are known. With "/cfg/" no slash is doubled, and an
    // empty or relative XDG_CONFIG_HOME is ignored in favour of HOME.
    const TEnvironment home("HOME", "/home/anna");
    const struct {
        std::string ExeName;
        const char* ConfigHome;
        std::string Expected;
    } cases[] = {
        {dir / "bin/quarzel", "/cfg", dir / "bin/Quarzel.ini"},
        {dir / "dirbin/quarzel", "/cfg", "/cfg/quarzel/Quarzel.ini"},
        {"/usr/bin/quarzel", "/cfg/", "/cfg/quarzel/Quarzel.ini"},
        {"/usr/bin/quarzel", nullptr, "/home/anna/.config/quarzel/Quarzel.ini"},
        {"/usr/bin/quarzel", "", "/home/anna/.config/quarzel/Quarzel.ini"},
        {"/usr/bin/quarzel", "relative", "/home/anna/.config/quarzel/Quarzel.ini"},
    };
    for (const auto& c : cases) {
        // The guard ends with each iteration, restoring XDG_CONFIG_HOME before the next case sets
        // it.
        const TEnvironment config("XDG_CONFIG_HOME", c.ConfigHome);
        EXPECT_EQ(SettingsFileName(c.ExeName), c.Expected) << c.ExeName;
    }
}

TEST(SettingsPath, MissingFoldersAreMadeForTheUserAlone) {
    TTempDir dir;
    const std::string file = dir / "config/quarzel/Quarzel.ini";
    // The second call, on folders that already exist, must not fail.
    CreateSettingsDir(file);
    CreateSettingsDir(file);  // already there
    for (const char* folder : {"config", "config/quarzel"}) {
        struct stat info {};
        ASSERT_EQ(::stat((dir / folder).c_str(), &info), 0) << folder;
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        // Each folder made, the intermediate one included, gets mode 0700.
        EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
    }
}

TEST(SettingsPath, AFileInTheWayIsAWriteErrorOfTheSettingsFile) {
    TTempDir dir;
    // A file named config where a folder is needed makes creation fail with ENOTDIR, and the error
    // is reported against the settings file, not the folder.
    test::WriteFile(dir / "config", {});
    const std::string file = dir / "config/quarzel/Quarzel.ini";
    try {
        CreateSettingsDir(file);
        FAIL() << "no error";
    } catch (const EWriteError& E) {
        EXPECT_EQ(E.FileName(), file);
        EXPECT_EQ(E.ErrorCode(), ENOTDIR);
    }
}

TEST(HomeDir, ATildeAtTheStartStandsForTheHomeFolder) {
    // HOME ends in a slash here: "~/x" gives no doubled slash, and "~" alone keeps HOME as given.
    // Only "~" alone or "~/" at the start is expanded; "~name" is left as it is.
    const TEnvironment home("HOME", "/home/anna/");
    const std::pair<std::string, std::string> cases[] = {
        {"~", "/home/anna/"},     {"~/quarzel.mp3", "/home/anna/quarzel.mp3"},
        {"~/", "/home/anna/"},    {"~anna/x", "~anna/x"},
        {"/tmp/~/x", "/tmp/~/x"}, {"", ""},
    };
    for (const auto& [path, expanded] : cases) {
        EXPECT_EQ(ExpandHome(path), expanded) << path;
    }
    // noHome is declared after home, so it ends first, and home then restores the original value.
    const TEnvironment noHome("HOME", nullptr);
    EXPECT_FALSE(HomeDir().empty());  // from the password database
}

}  // namespace
}  // namespace quarzel
