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
//
// A program ended by a signal (a ctest timeout, a sanitizer's abort, a kill) removes nothing:
// the next program that makes a home of its own removes the homes whose programs are gone. It
// tells them by a lock that every program living in a home holds on its folder, which the
// system lets go as the last of them ends, however it ends.

#include "ProgramHome.h"

#include <fcntl.h>
#include <sys/file.h>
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

/** The start of the name of every home a program makes, six characters of mkdtemp's after it. */
constexpr const char* prefix = "vornix-home-";

/** Opens the folder for a lock, without following a link; -1 where it cannot. */
int openFolder (const std::string& folder)
{
    return ::open (folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

/**
    Removes the homes of this user's programs that are gone from the temporary folder: those
    that bear the mark and whose folder no program holds. A link is never followed, and a home
    is never removed while a program holds it, nor one whose program has not marked it yet.
*/
void removeHomesLeftBehind (const std::filesystem::path& temporary)
{
    std::error_code error;
    std::filesystem::directory_iterator entries (temporary, std::filesystem::directory_options::skip_permission_denied, error);

    for (; ! error && entries != std::filesystem::directory_iterator(); entries.increment (error))
    {
        const auto& entry = *entries;
        const std::string name = entry.path().filename().string();

        if (name.rfind (prefix, 0) != 0 || name.size() != std::strlen (prefix) + 6)
            continue;

        const int folder = openFolder (entry.path().string());
        struct stat status {};
        struct stat mark {};
        struct stat named {};

        if (folder < 0)
            continue;

        // Removed by its name, which must still be the folder locked.
        if (::fstat (folder, &status) == 0 && status.st_uid == ::geteuid()
            && ::fstatat (folder, vornix::test::programHome::ownerMark, &mark, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG (mark.st_mode)
            && ::flock (folder, LOCK_EX | LOCK_NB) == 0 && ::lstat (entry.path().c_str(), &named) == 0
            && named.st_dev == status.st_dev && named.st_ino == status.st_ino)
        {
            std::error_code ignored;
            std::filesystem::remove_all (entry.path(), ignored);
        }

        ::close (folder);
    }
}

class OwnHome
{
public:
    OwnHome()
    {
        if (const char* given = std::getenv (vornix::test::programHome::variable); given != nullptr && *given != '\0')
        {
            hold (given);
            return;
        }

        std::error_code error;
        const auto temporary = std::filesystem::temp_directory_path (error);
        std::string made = (temporary / (std::string (prefix) + "XXXXXX")).string();

        if (error || ::mkdtemp (made.data()) == nullptr)
            refuse (made, error ? error.message() : std::strerror (errno));

        root = made;
        maker = ::getpid();

        if (! hold (root))
            refuse (root, std::strerror (errno));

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

        // Marked once held: another program's removal never takes a home being made.
        if (const int mark = ::open ((root + "/" + vornix::test::programHome::ownerMark).c_str(),
                                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            mark >= 0)
            ::close (mark);
        else
            refuse (root, std::strerror (errno));

        removeHomesLeftBehind (temporary);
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
    /** Holds the home for the program's life (the descriptor stays open until it ends, and a
        program started here inherits none of it: it takes a hold of its own). */
    bool hold (const std::string& home)
    {
        const int folder = openFolder (home);

        if (folder < 0 || ::flock (folder, LOCK_SH) != 0)
        {
            if (folder >= 0)
                ::close (folder);
            return false;
        }

        return true;
    }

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
