/*
 * Asks the system for the adapter's own path and the known folders, and takes paths apart purely
 * as text, without looking at the disk. The splitting functions know only "/" as separator and
 * return a value for every input, so callers test for an empty result.
 */
#include "PathHelpers.h"

#include "KnownFolders.h"
#include "ModulePath.h"

#include <algorithm>

namespace Quarvel {

std::string GetModulePath()
{
    // Any address inside this library names it.
    static const char anchor = 0;
    return vornix::os::getModulePath (&anchor);
}

bool GetKnownFolderPath (KnownFolder folder, std::string& path)
{
    // Cleared first, so that a value matching no case also ends as an empty path and false.
    path.clear();

    switch (folder)
    {
        case KnownFolder::ProgramData: path = vornix::os::getCommonAppDataFolder().string(); break;
        case KnownFolder::ProgramFiles: path = "/usr/lib"; break;
        case KnownFolder::UserLogs: path = (vornix::os::getUserStateFolder() / "Quarvel").string(); break;
    }

    return ! path.empty();
}

std::string GetFileName (const std::string& path)
{
    const auto slash = path.find_last_of ('/');
    return slash == std::string::npos ? path : path.substr (slash + 1);
}

std::string RemoveExtension (const std::string& name)
{
    const auto dot = name.find_last_of ('.');
    const auto slash = name.find_last_of ('/');

    // In "/a.b/c" the last dot (2) lies before the last slash (4), so the name stays whole;
    // "a.tar.gz" loses only ".gz", and ".conf" becomes empty.
    if (dot == std::string::npos || (slash != std::string::npos && slash > dot))
        return name;

    return name.substr (0, dot);
}

std::string GetParentFolder (const std::string& path)
{
    const auto slash = path.find_last_of ('/');
    // A file directly under the root, such as "/x", also gives an empty folder.
    return slash == std::string::npos ? std::string() : path.substr (0, slash);
}

bool IsBareFileName (const std::string& name)
{
    // A NUL would end the name early for the system, and a control character is no part of
    // a name anyone gives.
    const auto isControl = [] (char c) { return static_cast<unsigned char> (c) < 0x20 || c == 0x7f; };

    return ! name.empty() && name != "." && name != ".." && name.find_first_of ("/\\") == std::string::npos
           && std::none_of (name.begin(), name.end(), isControl);
}

std::string ReplaceAll (std::string text, const std::string& pattern, const std::string& replacement)
{
    // An empty pattern matches at every position, so the loop below would not end.
    if (pattern.empty())
        return text;

    for (auto at = text.find (pattern); at != std::string::npos; at = text.find (pattern, at + replacement.size()))
        text.replace (at, pattern.size(), replacement);

    return text;
}

} // namespace Quarvel
