/*
 * Serves file descriptors and timers on the thread that calls pump(): one pass polls the
 * descriptors without waiting, calls the handlers of the ready ones, then those of the timers that
 * are due. Each registration holds a reference to its handler until it is unregistered or the loop
 * is destroyed. The lists have no lock, so registering and pumping belong on one thread.
 */
#include "RunLoop.h"

#include <poll.h>

#include <algorithm>

namespace Steinberg::Linux {

RunLoop::~RunLoop()
{
    for (const Handler& entry : handlers)
        entry.handler->release();

    for (const Timer& entry : timers)
        entry.handler->release();
}

tresult PLUGIN_API RunLoop::queryInterface (const TUID iid, void** obj)
{
    // The macro adds a reference and returns on a match, so the lines after both are reached only
    // for an unknown interface.
    QUERY_INTERFACE (iid, obj, FUnknown::iid, IRunLoop)
    QUERY_INTERFACE (iid, obj, IRunLoop::iid, IRunLoop)
    *obj = nullptr;
    return kNoInterface;
}

tresult PLUGIN_API RunLoop::registerEventHandler (IEventHandler* handler, FileDescriptor fd)
{
    if (handler == nullptr || fd < 0)
        return kInvalidArgument;

    handler->addRef();
    handlers.push_back ({ handler, fd });
    return kResultOk;
}

tresult PLUGIN_API RunLoop::unregisterEventHandler (IEventHandler* handler)
{
    bool found = false;

    // Goes through the whole list, since one handler may be registered for several descriptors,
    // each time with a reference of its own.
    for (auto it = handlers.begin(); it != handlers.end();)
    {
        if (it->handler == handler)
        {
            it->handler->release();
            it = handlers.erase (it);
            found = true;
        }
        else
        {
            ++it;
        }
    }

    return found ? kResultOk : kInvalidArgument;
}

tresult PLUGIN_API RunLoop::registerTimer (ITimerHandler* handler, TimerInterval milliseconds)
{
    if (handler == nullptr || milliseconds == 0)
        return kInvalidArgument;

    handler->addRef();
    const auto interval = std::chrono::milliseconds (milliseconds);
    timers.push_back ({ handler, interval, Clock::now() + interval });
    return kResultOk;
}

tresult PLUGIN_API RunLoop::unregisterTimer (ITimerHandler* handler)
{
    const auto it = std::find_if (timers.begin(), timers.end(), [handler] (const Timer& t) { return t.handler == handler; });

    if (it == timers.end())
        return kInvalidArgument;

    // Ends one registration only: a handler registered twice keeps its other timer.
    it->handler->release();
    timers.erase (it);
    return kResultOk;
}

void RunLoop::pump()
{
    // Handlers may register and unregister while they are called: each is looked up again
    // before its call.
    std::vector<pollfd> readable;
    for (const Handler& entry : handlers)
        readable.push_back ({ entry.fd, POLLIN, 0 });

    if (! readable.empty() && ::poll (readable.data(), readable.size(), 0) > 0)
    {
        for (const pollfd& polled : readable)
        {
            // poll reports hang-ups and errors unasked; they count as ready too, so the handler
            // gets called for a closed descriptor.
            if ((polled.revents & (POLLIN | POLLHUP | POLLERR)) == 0)
                continue;

            const auto it = std::find_if (handlers.begin(), handlers.end(), [&] (const Handler& h) { return h.fd == polled.fd; });
            if (it != handlers.end())
                it->handler->onFDIsSet (polled.fd);
        }
    }

    const Clock::time_point now = Clock::now();
    std::vector<ITimerHandler*> due;
    for (Timer& entry : timers)
    {
        if (entry.due <= now)
        {
            due.push_back (entry.handler);
            // Counted from now and not from the missed time, so a late pump makes one call, not a
            // burst: a 10 ms timer first pumped after 35 ms fires once and is next due at 45.
            entry.due = now + entry.interval;
        }
    }

    // A handler that an earlier one unregistered in this pass is skipped; the search compares
    // pointers only, so it never touches a handler already released.
    for (ITimerHandler* handler : due)
        if (std::any_of (timers.begin(), timers.end(), [handler] (const Timer& t) { return t.handler == handler; }))
            handler->onTimer();
}

} // namespace Steinberg::Linux
