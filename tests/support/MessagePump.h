#pragma once

#include "WaitUntil.h"

#include "PluginMessageLoop.h"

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
        if (! juce::dispatchNextMessageOnSystemQueue (true) && ! vst2::dispatchQueuedWindowEvents())
            std::this_thread::sleep_for (std::chrono::milliseconds (2));

    return done();
}

/** Dispatches this thread's JUCE messages until `done` holds, for as long as a test waits for
    something that must come; returns whether `done` holds. */
inline bool pumpMessagesUntil (const std::function<bool()>& done, std::chrono::milliseconds timeout = patientWait)
{
    return pumpMessagesUntil (done, (int) timeout.count());
}

/** Dispatches this thread's JUCE messages until those queued by now have run: what the
    message thread was asked to do (an asynchronous call, a broadcast) has been done. False
    when they do not run within the time given. */
inline bool runQueuedMessages (int timeoutMilliseconds = 60000)
{
    auto ran = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([ran] { *ran = true; });
    return pumpMessagesUntil ([ran] { return ran->load(); }, timeoutMilliseconds);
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
            while (juce::dispatchNextMessageOnSystemQueue (true) || vst2::dispatchQueuedWindowEvents())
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
