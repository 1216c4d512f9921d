#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace juce {
// JUCE 7 runs its message loop for a while only inside modal loops, which this build does not
// allow; its own loops dispatch one message at a time through this.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace standalone::test {

/** Dispatches this thread's JUCE messages (timers among them) until `done` holds or the
    time runs out; returns whether `done` holds. */
inline bool pumpMessagesUntil (const std::function<bool()>& done, int timeoutMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

    while (! done() && juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (2);

    return done();
}

} // namespace standalone::test
