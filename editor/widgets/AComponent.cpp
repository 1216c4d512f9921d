/*
 * Gives widgets their default geometry, redraw and visibility behaviour. Questions about the frame
 * or the absolute position climb from panel to panel. Redrawing rests on the drawn flag: changes
 * clear it, and update draws only while it is clear.
 */
#include "AComponent.h"

#include "APanel.h"

#include <utility>

namespace vornix {

void AComponent::setBounds (int newX, int newY, int newWidth, int newHeight)
{
    x = newX;
    y = newY;
    width = newWidth;
    height = newHeight;
}

void AComponent::setPosition (int newX, int newY)
{
    x = newX;
    y = newY;
}

bool AComponent::hitTest (int px, int py)
{
    // The right and bottom edges are outside: x 10 with width 5 takes 10 to 14, so neighbours
    // never share a pixel.
    return px >= x && py >= y && px < x + width && py < y + height;
}

WidgetFrame* AComponent::getFrame()
{
    APanel* panel = getParentPanel();
    return panel != nullptr ? panel->getFrame() : nullptr;
}

int AComponent::getAbsoluteX (bool toWindow)
{
    APanel* panel = getParentPanel();
    // A component at x 10 in a panel at absolute 50 gives 60. Without a parent panel the answer is
    // 0, not x.
    return panel != nullptr ? panel->getAbsoluteX (toWindow) + x : 0;
}

int AComponent::getAbsoluteY (bool toWindow)
{
    APanel* panel = getParentPanel();
    return panel != nullptr ? panel->getAbsoluteY (toWindow) + y : 0;
}

void AComponent::drawAt (CDrawContext* context, int originX, int originY, const CRect&)
{
    draw (context, originX, originY);
}

void AComponent::update (CDrawContext* context, int originX, int originY, CRect& out)
{
    if (drawn)
    {
        out = CRect (-1, -1, -1, -1);
        return;
    }
    // Set before drawing, so that an invalidate made during draw survives and brings another
    // redraw.
    drawn = true;
    draw (context, originX, originY);
    out = CRect (originX, originY, originX + width, originY + height);
    if (out.right < out.left)
        std::swap (out.left, out.right);
    if (out.bottom < out.top)
        std::swap (out.top, out.bottom);
}

bool AComponent::isDrawn()
{
    return drawn;
}

AComponent* AComponent::componentAt (int, int)
{
    return this;
}

void AComponent::setEnabled (bool state)
{
    if (enabled != state)
        drawn = false;
    enabled = state;
}

void AComponent::setVisible (bool state)
{
    if (visible == state)
        return;
    drawn = false;
    visible = state;
    // Hidden widgets draw nothing: the parent paints what lay under them.
    if (! state)
        if (APanel* panel = getParentPanel())
            panel->freeArea (getBounds());
}

APanel* AComponent::getParentPanel() const noexcept
{
    return parent != nullptr ? parent->asPanel() : nullptr;
}

void AComponent::drawParentBackground (CDrawContext* context, const CRect& rect, int originX, int originY, int alpha)
{
    // Converts rect's corner to the parent's coordinates: at x 20, drawn at originX 120, a
    // rect.left of 125 asks for the parent's column 25.
    if (APanel* panel = getParentPanel())
        panel->drawBackground (context, rect, CPoint (x + rect.left - originX, y + rect.top - originY), alpha);
}

} // namespace vornix
