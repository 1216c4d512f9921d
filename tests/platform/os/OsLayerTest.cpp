/*
 * Points the environment at a folder of the test's own and checks what the os lookups answer from
 * there. The fixture sets HOME and the XDG variables through a helper that remembers the old
 * values. The tests then write registry files into those config folders, or change the variables
 * again, and repeat the lookups. The system version is checked without the fixture, since it needs
 * no environment.
 */
#include "KnownFolders.h"
#include "Registry.h"
#include "SystemVersion.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace fs = std::filesystem;
using namespace vornix;

namespace {

/** Sets environment variables for one test and puts the old values back. */
class ScopedEnvironment
{
public:
    ~ScopedEnvironment()
    {
        // Newest first, because one name can be saved several times: the fixture sets
        // XDG_DATA_HOME, then a test sets it again. The oldest value must be written last, or a
        // value from the middle of the test would stay.
        for (auto it = saved.rbegin(); it != saved.rend(); ++it)
        {
            if (it->second)
                ::setenv (it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv (it->first.c_str());
        }
    }

    void set (const std::string& name, const std::optional<std::string>& value)
    {
        const char* old = std::getenv (name.c_str());
        // Copied before the change below, as setenv and unsetenv may invalidate the pointer getenv
        // gave. A variable that was unset is kept as nullopt, apart from one that was set but
        // empty.
        saved.emplace_back (name, old != nullptr ? std::optional<std::string> (old) : std::nullopt);

        if (value)
            ::setenv (name.c_str(), value->c_str(), 1);
        else
            ::unsetenv (name.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

class OsLayer : public ::testing::Test
{
protected:
    OsLayer()
    {
        // The process id and the test name keep tests that run at the same time in separate
        // folders.
        root = fs::temp_directory_path() / ("vornix-os-" + std::to_string (::getpid()) + "-"
                                            + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories (root);
        env.set ("HOME", (root / "home").string());
        env.set ("XDG_DATA_HOME", (root / "data").string());
        env.set ("XDG_CONFIG_HOME", (root / "user-config").string());
        env.set ("XDG_CONFIG_DIRS", (root / "system-a").string() + ":relative:" + (root / "system-b").string());
    }

    // This body runs before env is destroyed, so the old variables come back only after the folder
    // is gone.
    ~OsLayer() override { fs::remove_all (root); }

    void writeRegistry (const fs::path& configFolder, const std::string& text)
    {
        auto folder = configFolder / "Quarvel" / "Vornix2";
        fs::create_directories (folder);
        // The stream is a temporary, closed at the end of the statement, so the text is in the
        // file before the next lookup.
        std::ofstream (folder / "registry") << text;
    }

    fs::path root;
    ScopedEnvironment env;
};

} // namespace

TEST_F (OsLayer, KnownFoldersFollowTheXdgVariables)
{
    EXPECT_EQ (root / "data", os::getCommonAppDataFolder());
    EXPECT_EQ ((std::vector<fs::path> { root / "user-config", root / "system-a", root / "system-b" }), os::getConfigFolders());

    // Unset, empty and relative values fall back to the defaults.
    for (std::optional<std::string> value : { std::optional<std::string>(), std::optional<std::string> (""),
                                              std::optional<std::string> ("not/absolute") })
    {
        env.set ("XDG_DATA_HOME", value);
        env.set ("XDG_CONFIG_HOME", value);
        env.set ("XDG_CONFIG_DIRS", value);
        EXPECT_EQ (root / "home" / ".local" / "share", os::getCommonAppDataFolder());
        EXPECT_EQ ((std::vector<fs::path> { root / "home" / ".config", "/etc/xdg" }), os::getConfigFolders());
    }
}

TEST_F (OsLayer, RegistryValuesComeFromTheUserThenTheSystemFiles)
{
    const std::string key = "Software\\Quarvel\\Vornix2";
    EXPECT_FALSE (os::readRegistryValue (key, "installdir"));

    // The files are written from the weakest folder to the strongest and none is removed, so each
    // new answer shows one file overriding those before it.
    writeRegistry (root / "system-b", "installdir=/opt/b\n");
    EXPECT_EQ ("/opt/b", os::readRegistryValue (key, "installdir"));

    // The line splits at its first "=" and both sides are trimmed, so the value keeps its second
    // "=". Names match in any case.
    writeRegistry (root / "system-a", "# comment\n\n  InstallDir =  /opt/a = still a  \nother=1\n");
    EXPECT_EQ ("/opt/a = still a", os::readRegistryValue (key, "installdir"));
    EXPECT_EQ ("1", os::readRegistryValue (key, "OTHER"));
    EXPECT_FALSE (os::readRegistryValue (key, "missing"));

    writeRegistry (root / "user-config", "installdir=/home/me/vornix\n");
    EXPECT_EQ ("/home/me/vornix", os::readRegistryValue (key, "installdir"));
    EXPECT_EQ ("/home/me/vornix", os::readRegistryValue ("Quarvel/Vornix2", "installdir"));
}

TEST_F (OsLayer, RegistryKeysNeverLeaveTheirFolder)
{
    // Bait for keys that climb or stay empty: without a check, ".." from user-config would reach
    // this file, and "Software\x\.." the one in user-config itself. The folder x exists so that
    // "x/.." could resolve.
    std::ofstream (root / "registry") << "installdir=/escaped\n";
    fs::create_directories (root / "user-config" / "x");
    std::ofstream (root / "user-config" / "registry") << "installdir=/escaped\n";

    for (const char* key : { "Software\\..\\..", "Software\\x\\..", "..", "Software", "", "Software\\\\x", "Software\\.\\x" })
        EXPECT_FALSE (os::readRegistryValue (key, "installdir")) << key;
}

TEST (SystemVersion, ReportsACurrentSystem)
{
    // 10.0: code that chooses by version takes the road of today's systems (above 5.x).
    const os::SystemVersion version = os::getSystemVersion();
    EXPECT_EQ (10, version.major);
    EXPECT_EQ (0, version.minor);
}
