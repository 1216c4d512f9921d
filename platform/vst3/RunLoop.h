#pragma once

#include <pluginterfaces/gui/iplugview.h>

#include <chrono>
#include <vector>

namespace Steinberg::Linux {

/**
    The run loop that a Linux host gives its plug-ins (through the plug frame of their
    editor): plug-ins register the file descriptors they wait on and their timers, and the
    host calls their handlers from its user-interface thread. Here that thread calls pump
    periodically; each call serves every descriptor that is readable and every timer that is
    due, once.

    The loop belongs to its host: the plug-ins' references to it count nothing. It is used
    on the user-interface thread only.
*/
class RunLoop : public IRunLoop
{
public:
    RunLoop() = default;
    virtual ~RunLoop();

    RunLoop (const RunLoop&) = delete;
    RunLoop& operator= (const RunLoop&) = delete;

    tresult PLUGIN_API registerEventHandler (IEventHandler* handler, FileDescriptor fd) override;
    tresult PLUGIN_API unregisterEventHandler (IEventHandler* handler) override;
    tresult PLUGIN_API registerTimer (ITimerHandler* handler, TimerInterval milliseconds) override;
    tresult PLUGIN_API unregisterTimer (ITimerHandler* handler) override;

    /** Calls the handlers of the readable descriptors, then those of the due timers. */
    void pump();

    /** True while a handler or a timer is registered. */
    bool isEmpty() const noexcept { return handlers.empty() && timers.empty(); }

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override;
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    using Clock = std::chrono::steady_clock;

    struct Handler
    {
        IEventHandler* handler;
        FileDescriptor fd;
    };

    struct Timer
    {
        ITimerHandler* handler;
        Clock::duration interval;
        Clock::time_point due;
    };

    std::vector<Handler> handlers;
    std::vector<Timer> timers;
};

} // namespace Steinberg::Linux
