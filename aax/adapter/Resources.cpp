/*
 * Derives an ordered list of folders from the adapter's own path and the application data folder,
 * then probes them for a file by opening it. Both public searches take the mutex and share Search,
 * which builds the list on first use; they differ only in how many folders from the front it may
 * try. BuildSearchPaths takes no lock itself and, when called from a search, runs under the lock
 * held there.
 */
#include "Resources.h"

#include "Configuration.h"
#include "Log.h"
#include "PathHelpers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <limits>

namespace Quarvel {

namespace {

constexpr const char* kCategory = "description";

/** True when the path names a regular file that this process can open for reading. Opened
    without waiting: a FIFO by the name waits for a writer that may never come. */
bool opensForReading (const std::string& path)
{
    // O_NOCTTY keeps a terminal device of that name from becoming the process's controlling
    // terminal, and O_CLOEXEC keeps the descriptor out of programs the host starts meanwhile.
    const int fd = ::open (path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);

    if (fd < 0)
        return false;

    // A folder also opens for reading, so the type check is what rejects it. It asks the open
    // descriptor, hence the very file that was opened.
    struct stat status {};
    const bool regular = ::fstat (fd, &status) == 0 && S_ISREG (status.st_mode);
    ::close (fd);
    return regular;
}

} // namespace

Resources::Resources()
    : Resources (Origins { [] { return GetModulePath(); },
                           [] (std::string& folder) { return GetKnownFolderPath (KnownFolder::ProgramData, folder); } })
{
}

Resources::Resources (Origins o)
    : origins (std::move (o))
{
}

bool Resources::BuildSearchPaths()
{
    CLog& log = Logger();

    std::string applicationData;
    const bool haveApplicationData = origins.applicationData (applicationData);
    log.Log (kCategory, LogLevel::Info, "[CONF] ProgramData Path : ", applicationData);

    if (! haveApplicationData)
    {
        log.Log (kCategory, LogLevel::Error, "[CONF] ProgramData not found - Path : ", applicationData);
        return false;
    }

    const std::string modulePath = origins.modulePath();
    log.Log (kCategory, LogLevel::Notice, "[CONF] GetDyLibFullPath filename:", modulePath);

    if (modulePath.empty())
    {
        log.Log (kCategory, LogLevel::Notice, "[CONF] DyLibFullPath not found - Path : ", modulePath);
        return false;
    }

    // For example, "/opt/q/Vornix2.so" gives the name "Vornix2" and the library folder "/opt/q/";
    // with "/var/lib" as application data, the product folder is "/var/lib/Quarvel/Vornix2/".
    const std::string productName = RemoveExtension (GetFileName (modulePath));
    log.Log (kCategory, LogLevel::Notice, "[CONF] productname:", productName);

    const std::string libraryFolder = GetParentFolder (modulePath) + "/";
    log.Log (kCategory, LogLevel::Notice, "[CONF] Get Current Binary Folder absolute path:", libraryFolder);

    const std::string productFolder = applicationData + "/" + MANUFACTURER_NAME + "/" + productName + "/";
    log.Log (kCategory, LogLevel::Notice, "[CONF] Get Program Data Product Absolute path:", productFolder);

    // The library folder must stay first, since FindFileInOwnFolder searches just one folder from
    // the front.
    folders = { libraryFolder,
                libraryFolder + "resources/",
                libraryFolder + "../resources/",
                productFolder,
                productFolder + "resources/" };
    return true;
}

bool Resources::FindFile (const std::string& name, std::string& path)
{
    std::lock_guard<std::mutex> lock (mutex);
    return Search (name, path, std::numeric_limits<size_t>::max());
}

bool Resources::FindFileInOwnFolder (const std::string& name, std::string& path)
{
    std::lock_guard<std::mutex> lock (mutex);
    return Search (name, path, 1);
}

// Expects the caller to hold the mutex, which is not recursive: locking it again here would
// deadlock.
bool Resources::Search (const std::string& name, std::string& path, size_t folderCount)
{
    if (folders.empty())
        BuildSearchPaths();

    std::string tried;

    if (IsBareFileName (name))
    {
        // The smaller count wins: FindFile's maximum becomes the list's size, and after a failed
        // build that is 0, so the search ends in the warning.
        for (size_t i = 0; i < std::min (folderCount, folders.size()); ++i)
        {
            const std::string candidate = folders[i] + name;

            if (opensForReading (candidate))
            {
                path = candidate;
                Logger().Log (kCategory, LogLevel::Info, "[CONF] File found on ", candidate);
                return true;
            }

            tried += candidate + "\n";
        }
    }

    Logger().Log (kCategory, LogLevel::Warning, "[CONF] File not found on ", tried);
    return false;
}

std::vector<std::string> Resources::SearchPaths() const
{
    std::lock_guard<std::mutex> lock (mutex);
    return folders;
}

} // namespace Quarvel
