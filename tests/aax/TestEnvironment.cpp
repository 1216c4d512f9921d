// Every test of this program writes the adapter's user log files into a temporary folder of
// its own, never into the user's real one.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class UserStateFolder : public ::testing::Environment
{
public:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vornix-aax-state-XXXXXX").string();
        ASSERT_NE (::mkdtemp (pattern.data()), nullptr);
        folder = pattern;
        ::setenv ("XDG_STATE_HOME", folder.c_str(), 1);
    }

    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all (folder, ignored);
    }

private:
    std::filesystem::path folder;
};

[[maybe_unused]] ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment (new UserStateFolder);

} // namespace
