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

std::atomic<std::int64_t (*)()> clockSource { &wallClockMs };

} // namespace

std::int64_t getWidgetTimeMs()
{
    return clockSource.load (std::memory_order_relaxed)();
}

void setWidgetClock (std::int64_t (*source)())
{
    clockSource.store (source != nullptr ? source : &wallClockMs, std::memory_order_relaxed);
}

} // namespace vornix
