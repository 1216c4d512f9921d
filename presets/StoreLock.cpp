#include "StoreLock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace vornix {

/** One data folder's lock in this process: the threads take turns, one thread's holders at a
    time, and the first holder of a turn takes the folder's lock from the system, which counts
    one holder for every descriptor, so the process keeps one descriptor for all its holders.
    The turn is a condition variable's wait rather than a timed mutex: the waits of both end
    at the same time, but only the condition variable's is one that ThreadSanitizer follows. */
struct StoreLock::Folder
{
    std::mutex turn;
    std::condition_variable released;
    /** The thread whose turn it is, none between turns; under turn. */
    std::thread::id owner;
    /** Its holders; under turn. */
    int depth = 0;
    /** Held by the thread whose turn it is. */
    FileDescriptor descriptor;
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
    const auto self = std::this_thread::get_id();

    {
        std::unique_lock<std::mutex> guard (folder->turn);

        if (folder->owner != self)
        {
            if (! folder->released.wait_until (guard, end, [this] { return folder->owner == std::thread::id(); }))
                return;

            folder->owner = self;
        }

        if (folder->depth++ > 0)
        {
            held = true;
            return;
        }
    }

    // The system's lock is waited for outside the turn's mutex, so that the other threads of
    // the process wait no longer than they asked to.
    if (! lockFolder (*folder, dataFolder, end))
    {
        endTurn();
        return;
    }

    held = true;
}

StoreLock::~StoreLock()
{
    if (! held)
        return;

    const std::lock_guard<std::mutex> guard (folder->turn);

    // The last holder's descriptor goes, and the system's lock with it.
    if (--folder->depth == 0)
    {
        folder->descriptor.reset();
        folder->owner = {};
        folder->released.notify_all();
    }
}

void StoreLock::endTurn()
{
    const std::lock_guard<std::mutex> guard (folder->turn);
    folder->depth = 0;
    folder->owner = {};
    folder->released.notify_all();
}

} // namespace vornix
