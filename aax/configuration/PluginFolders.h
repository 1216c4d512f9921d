#pragma once

#include "TrustedPath.h"

#include <string>
#include <vector>

namespace Quarvel {

/**
    The only folders from which the adapter loads the plug-in it wraps, in search order. They
    follow from the adapter file's own path alone, so a host that holds the adapter can tell
    where it looked without asking it (the adapter says nothing on the host's output).
*/
struct PluginFolders
{
    /** The folder of the adapter library itself. */
    std::string own;

    /** The product's install folder under the system's program folder, which only the
        system's administrator writes. */
    std::string install;

    /** The folders of the adapter library at that path (as the loader names the loaded
        library); the own folder is empty when the path is. */
    static PluginFolders OfAdapter (const std::string& adapterPath);

    /** The folders of this adapter library. */
    static PluginFolders OfThisAdapter();
};

/** What one folder holds of the plug-in file, as the adapter judges it before loading. */
struct PluginCandidate
{
    /** The folder searched, and the file in it. */
    std::string folder, path;

    /** Missing: no such file; Refused: there, but not to be loaded; Trusted: the one to load. */
    PathTrust trust = PathTrust::Missing;

    /** When trusted, the resolved path to load; when refused, why. */
    std::string detail;
};

/**
    Examines the plug-in file in each folder in order and stops at the first that may be
    loaded: no other place is searched, since a file in the current folder, in a resources
    folder, or in any folder that other users can write could have been planted, and loading
    it would run its code before anything checks what it is.

    A candidate qualifies only when its resolved path lies in that very folder (a link that
    leads elsewhere does not) and it qualifies under ResolveTrustedPath. Folders left empty
    are skipped.

    @param fileName  a bare file name; a name with a folder part is never found
    @returns the candidates examined; when one may be loaded it is the last
*/
std::vector<PluginCandidate> ExaminePluginFolders (const std::string& fileName, const PluginFolders& folders);

} // namespace Quarvel
