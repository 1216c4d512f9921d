#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace vornix::test {

/** How long a test waits for something that must come: long enough for a machine loaded far
    past its cores, and only spent when the test fails anyway. */
inline constexpr std::chrono::seconds patientWait { 60 };

/** Runs step (the host's and the editor's work) until done holds or the time given runs out;
    returns whether done holds. */
inline bool waitUntil (const std::function<bool()>& done, const std::function<void()>& step,
                       std::chrono::milliseconds timeout = patientWait)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (! done())
    {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        step();
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
    return true;
}

} // namespace vornix::test
