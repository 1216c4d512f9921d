/*
 * Works out the XDG base folders from the environment on each call, falling back to defaults below
 * the home folder. Nothing is cached or checked on disk.
 */
#include "KnownFolders.h"

#include <cstdlib>
#include <string>

namespace vornix::os {

namespace {

// The XDG rules ignore unset, empty and relative values.
std::filesystem::path absoluteFromEnvironment (const char* name)
{
    const char* value = std::getenv (name);

    if (value == nullptr || *value == '\0')
        return {};

    std::filesystem::path p (value);
    return p.is_absolute() ? p : std::filesystem::path();
}

std::filesystem::path homeFolder()
{
    auto home = absoluteFromEnvironment ("HOME");
    // The root stands in for a missing home, so the fallback folders stay absolute.
    return home.empty() ? std::filesystem::path ("/") : home;
}

} // namespace

std::filesystem::path getCommonAppDataFolder()
{
    auto folder = absoluteFromEnvironment ("XDG_DATA_HOME");
    return folder.empty() ? homeFolder() / ".local" / "share" : folder;
}

std::filesystem::path getUserStateFolder()
{
    auto folder = absoluteFromEnvironment ("XDG_STATE_HOME");
    return folder.empty() ? homeFolder() / ".local" / "state" : folder;
}

std::vector<std::filesystem::path> getConfigFolders()
{
    std::vector<std::filesystem::path> folders;

    auto user = absoluteFromEnvironment ("XDG_CONFIG_HOME");
    folders.push_back (user.empty() ? homeFolder() / ".config" : user);

    const char* dirs = std::getenv ("XDG_CONFIG_DIRS");
    std::string list = dirs != nullptr ? dirs : "";

    // With "/a:b" (size 4), start 0 ends at 2 and keeps "/a", start 3 ends at 4 and drops the
    // relative "b", and start 5 ends the loop.
    for (size_t start = 0; start <= list.size();)
    {
        auto end = list.find (':', start);
        if (end == std::string::npos)
            end = list.size();

        std::filesystem::path p (list.substr (start, end - start));
        if (p.is_absolute())
            folders.push_back (p);

        start = end + 1;
    }

    // Only the user's folder is there, so the list gave no usable entry.
    if (folders.size() == 1)
        folders.emplace_back ("/etc/xdg");

    return folders;
}

} // namespace vornix::os
