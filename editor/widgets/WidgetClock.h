#pragma once

#include <cstdint>

namespace vornix {

/** The wall clock in milliseconds (whole seconds of the system time x 1000 plus its
    milliseconds), as the widgets time double clicks, hovers, glides and lamp holds. */
std::int64_t getWidgetTimeMs();

/** Milliseconds of a clock that never goes back (the system's steady clock, from an
    arbitrary start), for animations that count steps between two readings: a wall clock
    set back would run them backwards or stop them. A test clock given to setWidgetClock
    replaces this one too. */
std::int64_t getSteadyTimeMs();

/** Replaces the clocks the widgets read, for tests that drive time by hand; null restores
    the system's clocks. */
void setWidgetClock (std::int64_t (*source)());

} // namespace vornix
