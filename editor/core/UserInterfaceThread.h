#pragma once

#include <atomic>
#include <thread>

namespace vornix {

/**
    Which thread is the editor's user-interface thread: the one that made the editor, and
    from each opening of the window on, the one that opened it (a host opens its editors on
    its own user-interface thread, which need not be the one that made the instance).

    The editor keeps one; its door between threads asks it where a change comes from, and
    the GUI interface checks with it that it is only used from there.
*/
class UserInterfaceThread
{
public:
    /** The calling thread is the user-interface thread until another adopts the part. */
    UserInterfaceThread() noexcept : id (std::this_thread::get_id()) {}

    UserInterfaceThread (const UserInterfaceThread&) = delete;
    UserInterfaceThread& operator= (const UserInterfaceThread&) = delete;

    /** The calling thread becomes the user-interface thread. */
    void adoptCallingThread() noexcept { id.store (std::this_thread::get_id(), std::memory_order_relaxed); }

    /** True on the user-interface thread; any thread may ask. */
    bool isCurrent() const noexcept { return id.load (std::memory_order_relaxed) == std::this_thread::get_id(); }

private:
    std::atomic<std::thread::id> id;
};

} // namespace vornix
