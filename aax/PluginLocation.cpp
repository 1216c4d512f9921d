/*
 * Finds the plug-in file by trying the adapter's own folder and then the install folder. Each
 * candidate is judged by ResolveTrustedPath, and one that qualifies must also resolve to a place
 * directly inside the folder being searched. The first that passes both tests ends the search, and
 * failed candidates are logged with their path.
 */
#include "PluginLocation.h"

#include "Configuration.h"
#include "Log.h"
#include "PathHelpers.h"
#include "TrustedPath.h"

#include <climits>
#include <cstdlib>

namespace Quarvel {

namespace {

constexpr const char* kCategory = "fakehost";

/** The folder with every link and "." or ".." resolved, or empty when it cannot be. */
std::string resolvedFolder (const std::string& folder)
{
    char resolved[PATH_MAX];
    return ! folder.empty() && ::realpath (folder.c_str(), resolved) != nullptr ? std::string (resolved) : std::string();
}

} // namespace

PluginFolders PluginFolders::OfThisAdapter()
{
    PluginFolders folders;
    folders.own = GetParentFolder (GetModulePath());

    std::string programs;
    // When the program folder is unknown the install folder stays empty, and the search skips it.
    if (GetKnownFolderPath (KnownFolder::ProgramFiles, programs))
        folders.install = programs + "/" + MANUFACTURER_NAME + "/" + VST_PLUGIN_NAME;

    return folders;
}

std::string FindPluginFile (const std::string& fileName, const PluginFolders& folders)
{
    // A name with a folder part could lead out of the two folders, so it is turned down before a
    // path is built from it.
    if (! IsBareFileName (fileName))
        return {};

    CLog& log = Logger();

    for (const std::string* folder : { &folders.own, &folders.install })
    {
        if (folder->empty())
            continue;

        const std::string candidate = *folder + "/" + fileName;
        std::string canonical, reason;

        switch (ResolveTrustedPath (candidate, canonical, reason))
        {
            case PathTrust::Missing:
                log.Log (kCategory, LogLevel::Warning, "VST file not found on ", candidate);
                break;

            case PathTrust::Refused:
                log.Log (kCategory, LogLevel::Error, "VST file refused on ", candidate, "\n[LOG] ## reason = ", reason);
                break;

            case PathTrust::Trusted:
                // The candidate's path has its links resolved, so the folder must be resolved as
                // well. If /opt/a is a link to /srv/a, the file resolves to /srv/a/x, and
                // comparing with plain /opt/a would refuse it.
                if (GetParentFolder (canonical) == resolvedFolder (*folder))
                    return canonical;

                log.Log (kCategory, LogLevel::Error, "VST file refused on ", candidate,
                         "\n[LOG] ## reason = it leads out of its folder to ", canonical);
                break;
        }
    }

    return {};
}

} // namespace Quarvel
