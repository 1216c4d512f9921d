/*
 * Gives the widgets their two time readings, both of which one replaceable function can take over.
 */
#include "WidgetClock.h"

#include <atomic>
#include <chrono>

namespace vornix {

namespace {

std::int64_t wallClockMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds> (system_clock::now().time_since_epoch()).count();
}

/** Null: the system's clocks. */
std::atomic<std::int64_t (*)()> clockSource { nullptr };

} // namespace

std::int64_t getWidgetTimeMs()
{
    // Loaded once into a local, so a change of source between the test and the call cannot lead to
    // a null call. Relaxed order is enough because the pointer publishes no other data.
    auto* source = clockSource.load (std::memory_order_relaxed);
    return source != nullptr ? source() : wallClockMs();
}

std::int64_t getSteadyTimeMs()
{
    if (auto* source = clockSource.load (std::memory_order_relaxed))
        return source();
    using namespace std::chrono;
    return duration_cast<milliseconds> (steady_clock::now().time_since_epoch()).count();
}

void setWidgetClock (std::int64_t (*source)())
{
    clockSource.store (source, std::memory_order_relaxed);
}

} // namespace vornix
