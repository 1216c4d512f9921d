#pragma once

#include <string>

namespace Quarvel {

/** The only folders from which the adapter loads the plug-in it wraps, in search order. */
struct PluginFolders
{
    /** The folder of the adapter library itself. */
    std::string own;

    /** The product's install folder under the system's program folder, which only the
        system's administrator writes. */
    std::string install;

    /** The folders of this adapter library. */
    static PluginFolders OfThisAdapter();
};

/**
    Finds the plug-in file that the adapter loads: the file of that name in the adapter's own
    folder, else in the install folder. No other place is searched: a file in the current
    folder, in a resources folder, or in any folder that other users can write could have
    been planted, and loading it would run its code before anything checks what it is.

    A candidate counts only when its resolved path lies in that very folder (a link that
    leads elsewhere does not) and it qualifies under ResolveTrustedPath. Each missing
    candidate is logged as "VST file not found on " with its path, each refused one with
    the reason.

    @returns the resolved path of the file, or an empty text when none may be loaded
*/
std::string FindPluginFile (const std::string& fileName, const PluginFolders& folders = PluginFolders::OfThisAdapter());

} // namespace Quarvel
