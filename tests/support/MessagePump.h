#pragma once

#include "WaitUntil.h"

#include "QueuedWindowEvents.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace juce {
// JUCE's Linux message queue, as its plug-in wrappers run it. JUCE 7 runs its message loop
// for a while only inside modal loops, which this build does not allow.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace vornix::test {

/** Dispatches this thread's JUCE messages (timers among them) and window events, those Xlib
    already read included, until `done` holds or the time runs out; returns whether `done`
    holds. */
inline bool pumpMessagesUntil (const std::function<bool()>& done, int timeoutMilliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMilliseconds);

    while (! done() && std::chrono::steady_clock::now() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true) && ! vornix::os::dispatchQueuedWindowEvents())
            std::this_thread::sleep_for (std::chrono::milliseconds (2));

    return done();
}

/** Dispatches this thread's JUCE messages until `done` holds, for as long as a test waits for
    something that must come; returns whether `done` holds. */
inline bool pumpMessagesUntil (const std::function<bool()>& done, std::chrono::milliseconds timeout = patientWait)
{
    return pumpMessagesUntil (done, (int) timeout.count());
}

/** A round trip to the X server on JUCE's own connection: every event the server sent JUCE's
    windows for what was done before (a press of the display's pointer, a window moved by the
    window manager, a key) has arrived, read into Xlib's queue, where only
    vornix::os::dispatchQueuedWindowEvents finds it. Nothing while JUCE has no connection. */
void roundTripToWindowServer();

/** How many window events Xlib holds already read on JUCE's connection, waiting for
    vornix::os::dispatchQueuedWindowEvents or JUCE's next event: those a round trip read with its
    answer. Nothing while JUCE has no connection. */
int windowEventsReadAlready();

/** Runs what is queued for this thread's JUCE, with step running its messages and window
    events once (and whatever else the test's loop runs, an editor's tick), until everything
    that what was done before could have brought has run: the window events the server sent
    for it (after a round trip), then every JUCE message queued by then (up to a message of
    the test's own posted behind them). What has not come by then is not coming from what was
    done: a test looks for what must not come (no second box, no change) after it, as a set
    time could not tell it on a loaded machine. False when the messages stop running. */
inline bool runQueuedMessages (const std::function<void()>& step, std::chrono::milliseconds timeout = patientWait)
{
    roundTripToWindowServer();
    // JUCE's window callback runs every event Xlib holds.
    vornix::os::dispatchQueuedWindowEvents();
    auto ran = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([ran] { *ran = true; });
    return waitUntil ([ran] { return ran->load(); }, step, timeout);
}

/** runQueuedMessages, running this thread's JUCE messages and window events alone. */
inline bool runQueuedMessages (int timeoutMilliseconds = 60000)
{
    return runQueuedMessages (
        [] {
            while (juce::dispatchNextMessageOnSystemQueue (true) || vornix::os::dispatchQueuedWindowEvents())
            {
            }
        },
        std::chrono::milliseconds (timeoutMilliseconds));
}

/**
    Makes the calling thread JUCE's message thread for its life and runs JUCE's messages
    (timers, asynchronous calls) when asked, as a host's idle calls would.
*/
class MessagePump
{
public:
    MessagePump() { juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread(); }

    /** Runs messages for the given time, calling watch after each round. */
    void runFor (std::chrono::milliseconds time, const std::function<void()>& watch = {})
    {
        const auto end = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < end)
        {
            while (juce::dispatchNextMessageOnSystemQueue (true) || vornix::os::dispatchQueuedWindowEvents())
            {
            }
            if (watch)
                watch();
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    }

private:
    juce::ScopedJuceInitialiser_GUI juce;
};

} // namespace vornix::test
