#pragma once

#include <os/NoFollowFiles.h>

#include <juce_core/juce_core.h>

namespace vornix {

/**
    The lock through which the processes (and instances) that start on one data folder do
    their start-up work on the store one at a time: the repair of the folder tree and the
    automatic loading of banks. It is an advisory lock on the data folder itself, which the
    system lets go when a process ends, however it ends.
*/
class StoreLock
{
public:
    /** How long a start waits for another one to finish with the store: far longer than
        any repair or import takes. */
    static constexpr int defaultTimeoutMilliseconds = 30000;

    /** Takes the lock of the data folder, waiting up to the time given. */
    explicit StoreLock (const juce::File& dataFolder, int timeoutMilliseconds = defaultTimeoutMilliseconds);

    /** True when the lock is held (or the folder's system keeps no locks, when there is
        nobody to wait for either); false when another holder kept it for the whole wait,
        or the folder is missing. */
    bool isHeld() const noexcept { return held; }

private:
    FileDescriptor folder;
    bool held = false;
};

} // namespace vornix
