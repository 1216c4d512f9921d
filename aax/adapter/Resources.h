#pragma once

#include "Singleton.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace Quarvel {

/**
    The folders in which the adapter looks for its own files, in order: the adapter's own
    folder, its "resources" subfolder, the "resources" folder beside it, then the product's
    folder under the shared application data (named after the adapter file's own base name)
    and its "resources" subfolder. Each folder ends with a separator.

    The list is built at the first search and never changes afterwards (a build that failed
    is tried again at the next search). The process's current folder is never searched: what
    a user happens to start the host from must not decide which files the adapter reads.

    Messages go to the log under the category "description".
*/
class Resources
{
public:
    /** Where the folders come from: the adapter file's full path, and the shared application
        data folder (false when the system has none). */
    struct Origins
    {
        std::function<std::string()> modulePath;
        std::function<bool (std::string&)> applicationData;
    };

    /** The folders of this adapter library. */
    Resources();

    /** The folders derived from the given origins. */
    explicit Resources (Origins origins);

    /** Fills the list of folders.
        @returns false, leaving it empty, without an application data folder or module path */
    bool BuildSearchPaths();

    /**
        Looks for a file of that name in each folder in order; the first one that opens for
        reading wins.

        @param name   a bare file name; a name with a folder part is never found
        @param path   set to the found file's full path; untouched when none is found
        @returns true when found
    */
    bool FindFile (const std::string& name, std::string& path);

    /** As FindFile, in the adapter's own folder only: the one place beside the fixed system
        folder from which the adapter takes its configuration. */
    bool FindFileInOwnFolder (const std::string& name, std::string& path);

    /** The folders, in search order; empty until built. */
    std::vector<std::string> SearchPaths() const;

private:
    /** Searches the first folderCount folders (all of them when there are fewer). */
    bool Search (const std::string& name, std::string& path, size_t folderCount);

    const Origins origins;
    mutable std::mutex mutex;
    std::vector<std::string> folders;
};

} // namespace Quarvel
