// The home of every test program of its own, taken before any of its tests runs: by the
// programs that link the shared helpers through the flag below (as ProgramDefaults.cpp), and
// compiled into the one test program that links none of them. Plain C++, for that program.
//
// A program forgets the home it was started in. What runs in it or is started by it writes into
// a home of its own accord: the window manager of a test's display its log, a third-party
// plug-in its cache, the desktop's settings library the flag it shares with the user's session,
// and the product its data, settings and logs where a test gives it no folders of its own. All
// of that goes into a home of the program's own in the temporary folder, which it removes as it
// exits: the user's files are neither read nor changed, and no test meets what another left
// there. A program that a test starts (a host, a second instance, this program again) lives in
// the home and folders that test gives it.

#include "ProgramHome.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace {

class OwnHome
{
public:
    OwnHome()
    {
        if (const char* given = std::getenv (vornix::test::programHome::variable); given != nullptr && *given != '\0')
            return;

        std::error_code error;
        std::string made = (std::filesystem::temp_directory_path (error) / "vornix-home-XXXXXX").string();

        if (error || ::mkdtemp (made.data()) == nullptr)
            refuse (made, error ? error.message() : std::strerror (errno));

        root = made;
        maker = ::getpid();

        for (const auto& [variable, below] : folders)
        {
            const std::string folder = root + below;

            // The user's alone, as the runtime folder must be (mkdtemp makes the home so).
            if (std::filesystem::create_directories (folder, error); ! error)
                std::filesystem::permissions (folder, std::filesystem::perms::owner_all, error);
            if (error)
                refuse (folder, error.message());

            ::setenv (variable, folder.c_str(), 1);
        }
    }

    ~OwnHome()
    {
        // A copy of the process that ends first (a death test's) leaves the home to its program.
        if (root.empty() || ::getpid() != maker)
            return;

        std::error_code ignored;
        std::filesystem::remove_all (root, ignored);
    }

    OwnHome (const OwnHome&) = delete;
    OwnHome& operator= (const OwnHome&) = delete;

private:
    // Run on without its home, the program would write into the user's.
    [[noreturn]] static void refuse (const std::string& folder, const std::string& why)
    {
        std::fprintf (stderr, "No home of its own could be made for this program (%s): %s\n", folder.c_str(), why.c_str());
        std::_Exit (1);
    }

    static constexpr std::pair<const char*, const char*> folders[] = {
        { vornix::test::programHome::variable, "" },
        { "HOME", "" },
        { "XDG_CONFIG_HOME", "/.config" },
        { "XDG_DATA_HOME", "/.local/share" },
        { "XDG_STATE_HOME", "/.local/state" },
        { "XDG_CACHE_HOME", "/.cache" },
        { "XDG_RUNTIME_DIR", "/.runtime" },
    };

    std::string root;
    pid_t maker = -1;
};

const OwnHome home;

} // namespace

// The library asks the linker for this file by the name of this flag, which has C linkage for
// that.
extern "C" const bool vornixInheritedHomeForgotten = true;
