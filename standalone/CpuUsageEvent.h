#pragma once

namespace standalone {

/** The audio CPU load, as the device layer measures it, for the toolbar's meter. */
struct CpuUsageEvent
{
    double load = 0.0;   ///< time spent in the audio callbacks relative to the buffers' duration, 0..1
};

} // namespace standalone
