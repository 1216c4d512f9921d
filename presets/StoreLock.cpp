#include "StoreLock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace vornix {

/** One data folder's lock in this process: the threads take turns on the mutex, and the
    first of a turn takes the folder's lock from the system, which counts one holder for
    every descriptor, so the process keeps one descriptor for all its holders. */
struct StoreLock::Folder
{
    std::recursive_timed_mutex threads;
    /** Held under threads. */
    FileDescriptor descriptor;
    int depth = 0;
};

namespace {

using Clock = std::chrono::steady_clock;

std::shared_ptr<StoreLock::Folder> folderOf (const juce::File& dataFolder)
{
    static std::mutex registryLock;
    static std::map<std::string, std::shared_ptr<StoreLock::Folder>> registry;

    const std::lock_guard<std::mutex> guard (registryLock);
    auto& entry = registry[dataFolder.getFullPathName().toStdString()];

    if (entry == nullptr)
        entry = std::make_shared<StoreLock::Folder>();

    return entry;
}

/** Locks the folder for this process, polling until end: a holder that never lets go costs
    a bounded wait. */
bool lockFolder (StoreLock::Folder& folder, const juce::File& dataFolder, Clock::time_point end)
{
    FileDescriptor descriptor (::open (dataFolder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));

    if (! descriptor.isValid())
        return false;

    for (;;)
    {
        if (::flock (descriptor.get(), LOCK_EX | LOCK_NB) == 0 || (errno != EWOULDBLOCK && errno != EINTR))
        {
            folder.descriptor = std::move (descriptor);
            return true;
        }

        if (Clock::now() >= end)
            return false;

        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
}

} // namespace

StoreLock::StoreLock (const juce::File& dataFolder, int timeoutMilliseconds)
    : folder (folderOf (dataFolder))
{
    const auto end = Clock::now() + std::chrono::milliseconds (std::max (timeoutMilliseconds, 0));

    if (! folder->threads.try_lock_until (end))
        return;

    if (folder->depth == 0 && ! lockFolder (*folder, dataFolder, end))
    {
        folder->threads.unlock();
        return;
    }

    ++folder->depth;
    held = true;
}

StoreLock::~StoreLock()
{
    if (! held)
        return;

    // The last holder's descriptor goes, and the system's lock with it.
    if (--folder->depth == 0)
        folder->descriptor.reset();

    folder->threads.unlock();
}

} // namespace vornix
