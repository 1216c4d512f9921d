#pragma once

namespace vornix {

/** A place on the preset map: column x and row y, 0 to 1023 once the map is scaled. */
struct MapPoint
{
    float x = 0.0f;
    float y = 0.0f;
};

} // namespace vornix
