#pragma once

#include "NoFollowFiles.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace vornix {

/**
    The lock through which the processes that run the product on one data folder change
    the store one at a time: every edit of the store, the repair of the folder tree and the
    automatic loading of banks hold it, and so does every reading of the whole tree that
    must not meet an edit half done. It is an advisory lock on the data folder itself, which
    the system lets go when a process ends, however it ends.

    Within a process the lock is one for each data folder, whichever object holds it: the
    thread that holds it may take it again (a bank import inside the automatic loading, an
    edit inside a save), another thread of the process waits as another process does. The
    folder's lock goes when its last holder in the process lets go. Never for the audio
    thread.
*/
class StoreLock
{
public:
    /** How long a start waits for another one to finish with the store: far longer than
        any repair or import takes. */
    static constexpr int defaultTimeoutMilliseconds = 30000;

    /** Takes the lock of the data folder, waiting up to the time given (0: not at all). */
    explicit StoreLock (const juce::File& dataFolder, int timeoutMilliseconds = defaultTimeoutMilliseconds);
    /** Lets go of the lock, when this object holds it. */
    ~StoreLock();

    StoreLock (const StoreLock&) = delete;
    StoreLock& operator= (const StoreLock&) = delete;

    /** True when the lock is held (or the folder's system keeps no locks, when there is
        nobody to wait for either); false when another holder kept it for the whole wait,
        or the folder is missing. */
    bool isHeld() const noexcept { return held; }

    /** The data folder's lock as this process holds it. */
    struct Folder;

private:
    /** Ends this thread's turn before it began to hold: the system's lock could not be had. */
    void endTurn();

    std::shared_ptr<Folder> folder;
    bool held = false;
};

} // namespace vornix
