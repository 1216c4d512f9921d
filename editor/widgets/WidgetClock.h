#pragma once

#include <cstdint>

namespace vornix {

/** The wall clock in milliseconds (whole seconds of the system time x 1000 plus its
    milliseconds), as the widgets time double clicks, hovers, glides and lamp holds. */
std::int64_t getWidgetTimeMs();

/** Replaces the clock the widgets read, for tests that drive time by hand; null restores
    the wall clock. */
void setWidgetClock (std::int64_t (*source)());

} // namespace vornix
