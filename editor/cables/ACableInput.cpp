/*
 * Turns a cable parameter into a jack's picture, and mouse events into calls of the connection
 * model. Value changes arrive in parameterChanged, which keeps the bypass flag that draw uses; the
 * source itself is read from the binding each time. No drag state is kept here, so drags and
 * releases are simply passed on.
 */
#include "ACableInput.h"

#include "CableConnectionManager.h"

namespace vornix {

ACableInput::ACableInput (const JackDescriptor* jackDescriptor, InstrumentInterface* instrumentInterface, int id, std::string jackLabel,
                          int jackGroup)
    : ACable (jackDescriptor, instrumentInterface, id, std::move (jackLabel), jackGroup), cable (instrumentInterface, id, *this)
{
    setTag (inputTag);
    // A patch loaded before the window opened shows its bypass mark at once.
    bypass = cable.get() == bypassed;
}

int ACableInput::getSource() const
{
    // The cast cuts toward zero: 12.6 gives output 12, while -1 and -2 stay negative.
    return (int) cable.get();
}

void ACableInput::restoreDefault()
{
    cable.set (defaultSource);
}

void ACableInput::parameterChanged (int, float value)
{
    // The exact comparison works because a float holds -2 exactly.
    bypass = value == bypassed;
    invalidate();
}

//==============================================================================
void ACableInput::draw (CDrawContext* context, int originX, int originY)
{
    drawGround (context, originX, originY);
    const CRect rect (originX, originY, originX + width, originY + height);
    if (CBitmap* plug = descriptor->plugImage)
    {
        // A two-state image stacks two frames: with a height of 20, source 3 reads from row 20 and
        // source -1 from row 0.
        const CPoint offset (0, descriptor->twoState && getSource() >= 0 ? height : 0);
        if (descriptor->transparent != 0)
            plug->drawTransparent (context, rect, offset);
        else
            plug->draw (context, rect, offset);
    }
    if (bypass && descriptor->bypassImage != nullptr)
    {
        if (descriptor->transparent != 0)
            descriptor->bypassImage->drawTransparent (context, rect);
        else
            descriptor->bypassImage->draw (context, rect);
    }
    if (isHighlighted())
        drawHighlight (context, CRect (originX, originY, originX + width - 1, originY + height - 1));
}

//==============================================================================
void ACableInput::pressJack (int px, int py, long buttons)
{
    if (connections == nullptr)
        return;
    // The model works in root coordinates: a press at px 5 in a jack at 200 is sent as 205.
    if (pressOpensMenu (buttons))
        connections->showInputMenu (this);
    else
        connections->startDragFromInput (this, px + getAbsoluteX (false), py + getAbsoluteY (false));
}

bool ACableInput::onMouseDown (int px, int py, long buttons)
{
    if (! isEnabled())
        return false;
    pressJack (px, py, buttons);
    return true;
}

bool ACableInput::onMouseDrag (int px, int py, long)
{
    if (! isEnabled())
        return false;
    if (connections != nullptr)
        connections->dragCable (px + getAbsoluteX (false), py + getAbsoluteY (false));
    return true;
}

bool ACableInput::onMouseUp (int px, int py, long)
{
    // A release is passed on even from a disabled jack, so a drag still ends if the jack was
    // disabled meanwhile. It also follows a press that opened the menu.
    if (connections != nullptr)
        connections->dropCable (px + getAbsoluteX (false), py + getAbsoluteY (false));
    return true;
}

} // namespace vornix
