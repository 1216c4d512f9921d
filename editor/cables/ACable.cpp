/*
 * Holds what input and output jacks share: identity, size, centre, highlight ring and the test
 * that picks menu or cable drag. The jacks built on it paint drawGround first, then their images,
 * then the ring on top.
 */
#include "ACable.h"

#include "CableConnectionManager.h"
#include "InstrumentInterface.h"

namespace vornix {

ACable::ACable (const JackDescriptor* jackDescriptor, InstrumentInterface* instrumentInterface, int id, std::string jackLabel,
                int jackGroup)
    : AAssignableComponent (true),
      instrument (instrumentInterface),
      connections (instrumentInterface != nullptr ? instrumentInterface->getConnectionManager() : nullptr),
      descriptor (jackDescriptor),
      jackId (id),
      label (std::move (jackLabel)),
      group (jackGroup)
{
    // A descriptor is required; the instrument may be null, which leaves connections null as well.
    width = descriptor->width;
    height = descriptor->height;
}

ACable::~ACable()
{
    // The derived part of the jack is already gone here, so the model must treat it as a plain
    // ACable.
    if (connections != nullptr)
        connections->forgetJack (this);
}

void ACable::setHighlighted (bool state)
{
    highlighted = state;
    invalidate();
}

int ACable::getCentreX()
{
    return getAbsoluteX (false) + width / 2;
}

int ACable::getCentreY()
{
    return getAbsoluteY (false) + height / 2;
}

void ACable::drawGround (CDrawContext* context, int originX, int originY)
{
    drawParentBackground (context, CRect (originX, originY, originX + width, originY + height), originX, originY, 255);
}

void ACable::drawHighlight (CDrawContext* context, const CRect& rect)
{
    context->setLineWidth (1);
    context->setFrameColor (highlightColour);
    context->drawEllipse (rect, kDrawStroked);
}

bool ACable::pressOpensMenu (long buttons) const noexcept
{
    // A plain left press in group 1 gives false, a drag; group 2 gives true whatever the buttons.
    return (buttons & (kRButton | kShift)) != 0 || group != 1;
}

} // namespace vornix
