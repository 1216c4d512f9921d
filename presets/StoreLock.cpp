#include "StoreLock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace vornix {

StoreLock::StoreLock (const juce::File& dataFolder, int timeoutMilliseconds)
    : folder (::open (dataFolder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    if (! folder.isValid())
        return;

    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMilliseconds);

    // Polled rather than waited for, so that a holder that never lets go costs a bounded wait.
    for (;;)
    {
        if (::flock (folder.get(), LOCK_EX | LOCK_NB) == 0 || (errno != EWOULDBLOCK && errno != EINTR))
        {
            held = true;
            return;
        }

        if (std::chrono::steady_clock::now() >= end)
            return;

        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
}

} // namespace vornix
