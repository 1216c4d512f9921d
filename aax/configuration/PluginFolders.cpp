/*
 * Turns the adapter's path into two candidate folders and judges the plug-in file in each, the
 * adapter's own folder first. Each judgement is recorded, so the caller can report why a folder
 * was passed over, and the search ends at the first file that qualifies.
 */
#include "PluginFolders.h"

#include "Configuration.h"
#include "PathHelpers.h"

#include <climits>
#include <cstdlib>

namespace Quarvel {

namespace {

/** The folder with every link and "." or ".." resolved, or empty when it cannot be. */
std::string resolvedFolder (const std::string& folder)
{
    char resolved[PATH_MAX];
    return ! folder.empty() && ::realpath (folder.c_str(), resolved) != nullptr ? std::string (resolved) : std::string();
}

} // namespace

PluginFolders PluginFolders::OfAdapter (const std::string& adapterPath)
{
    PluginFolders folders;
    folders.own = GetParentFolder (adapterPath);

    std::string programs;
    if (GetKnownFolderPath (KnownFolder::ProgramFiles, programs))
        folders.install = programs + "/" + MANUFACTURER_NAME + "/" + VST_PLUGIN_NAME;

    return folders;
}

PluginFolders PluginFolders::OfThisAdapter()
{
    return OfAdapter (GetModulePath());
}

std::vector<PluginCandidate> ExaminePluginFolders (const std::string& fileName, const PluginFolders& folders)
{
    std::vector<PluginCandidate> candidates;

    if (! IsBareFileName (fileName))
        return candidates;

    for (const std::string* folder : { &folders.own, &folders.install })
    {
        if (folder->empty())
            continue;

        // Added before it is judged, so missing and refused files are listed too. The reference
        // holds because nothing else is added during this pass.
        PluginCandidate& candidate = candidates.emplace_back();
        candidate.folder = *folder;
        candidate.path = *folder + "/" + fileName;

        std::string canonical;
        candidate.trust = ResolveTrustedPath (candidate.path, canonical, candidate.detail);

        if (candidate.trust != PathTrust::Trusted)
            continue;

        // Both sides are resolved, so a folder reached through a link still matches, while a file
        // link from "/a/p.so" to "/b/p.so" gives "/b" against "/a" and is refused.
        if (GetParentFolder (canonical) != resolvedFolder (*folder))
        {
            candidate.trust = PathTrust::Refused;
            candidate.detail = "it leads out of its folder to " + canonical;
            continue;
        }

        candidate.detail = canonical;
        break;
    }

    return candidates;
}

} // namespace Quarvel
