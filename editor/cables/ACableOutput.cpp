/*
 * Draws an output jack and hands its presses, drags and releases to the connection model, which
 * carries the drag from start to drop. It binds no parameter, so no value change alters its
 * picture; the highlight ring does.
 */
#include "ACableOutput.h"

#include "CableConnectionManager.h"

namespace vornix {

ACableOutput::ACableOutput (const JackDescriptor* jackDescriptor, InstrumentInterface* instrumentInterface, int id, std::string jackLabel,
                            int jackGroup)
    : ACable (jackDescriptor, instrumentInterface, id, std::move (jackLabel), jackGroup)
{
    setTag (outputTag);
}

void ACableOutput::draw (CDrawContext* context, int originX, int originY)
{
    drawGround (context, originX, originY);
    const CRect rect (originX, originY, originX + width, originY + height);
    if (CBitmap* plug = descriptor->plugImage)
    {
        if (descriptor->transparent != 0)
            plug->drawTransparent (context, rect);
        else
            plug->draw (context, rect);
    }
    if (isHighlighted())
        drawHighlight (context, CRect (originX, originY, originX + width - 1, originY + height - 1));
}

bool ACableOutput::onMouseDown (int px, int py, long buttons)
{
    if (! isEnabled())
        return false;
    // A disabled jack refuses the press, but one without a connection model takes it and does
    // nothing.
    if (connections == nullptr)
        return true;
    if (pressOpensMenu (buttons))
        connections->showOutputMenu (this);
    else
        connections->startDragFromOutput (this, px + getAbsoluteX (false), py + getAbsoluteY (false));
    return true;
}

bool ACableOutput::onMouseDrag (int px, int py, long)
{
    // Neither the drag nor the release asks isEnabled, so a drag begun here reaches its drop even
    // if the jack is disabled on the way.
    if (connections != nullptr)
        connections->dragCable (px + getAbsoluteX (false), py + getAbsoluteY (false));
    return true;
}

bool ACableOutput::onMouseUp (int px, int py, long)
{
    if (connections != nullptr)
        connections->dropCable (px + getAbsoluteX (false), py + getAbsoluteY (false));
    return true;
}

} // namespace vornix
