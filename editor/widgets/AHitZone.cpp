/*
 * Passes each press on with the zone's number, and uses it up even without a listener.
 */
#include "AHitZone.h"

namespace vornix {

AHitZone::AHitZone (int zone, AHitZoneListener* zoneListener) : zoneId (zone), listener (zoneListener)
{
}

bool AHitZone::onMouseDown (int px, int py, long)
{
    if (listener != nullptr)
        listener->hitZoneClicked (zoneId, px, py);
    return true;
}

} // namespace vornix
