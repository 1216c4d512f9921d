#pragma once

#include "AComponent.h"

namespace vornix {

/** Hears the presses on a hit zone. */
class AHitZoneListener
{
public:
    virtual ~AHitZoneListener() = default;

    /** A press on the zone, at (px, py) relative to the zone. */
    virtual void hitZoneClicked (int zoneId, int px, int py) = 0;
};

/** An invisible area that reports presses to its listener. */
class AHitZone : public AComponent
{
public:
    AHitZone (int zoneId, AHitZoneListener* listener);

    void draw (CDrawContext*, int, int) override {}
    bool onMouseDown (int px, int py, long buttons) override;

    int getZoneId() const noexcept { return zoneId; }

private:
    std::int32_t zoneId;
    AHitZoneListener* listener;
};

} // namespace vornix
