/*
 * Composes the panel from two layers: widgets are painted into an offscreen picture at origin 0,
 * 0, then present copies the changed part to the screen and draws the cables over it. idle syncs
 * and steps the cables; update then gathers the dirty areas of widgets and cables and presents
 * their union. A press is tested against the popup, then the cables, and goes to the widgets if no
 * cable takes it.
 */
#include "ACablePanel.h"

#include "CableConnectionManager.h"
#include "InstrumentInterface.h"
#include "WidgetClock.h"

#include <algorithm>

namespace vornix {

namespace {

// An empty rectangle, which update reports when it painted nothing.
const CRect kNoRect { -1, -1, -1, -1 };

} // namespace

ACablePanel::ACablePanel (InstrumentInterface* instrumentInterface, GuiInterface* guiInterface)
    : APanel (instrumentInterface, guiInterface), cables (std::make_unique<CableSetView>())
{
}

ACablePanel::~ACablePanel() = default;

void ACablePanel::setCableAnimation (bool state)
{
    cables->setAnimation (state);
}

//==============================================================================
// Drawing

COffscreenContext& ACablePanel::offscreen (CDrawContext* context)
{
    // The picture needs the context's frame, so it cannot be made in the constructor; its size is
    // the panel's at that moment.
    if (picture == nullptr)
        picture = std::make_unique<COffscreenContext> (context->getFrame(), width, height, kBlackCColor);
    return *picture;
}

void ACablePanel::present (CDrawContext* context, int originX, int originY, CRect area)
{
    // Keeps the copy inside the picture; an area wholly outside the panel becomes empty and is
    // skipped.
    area.bound (CRect (0, 0, width, height));
    if (area.isEmpty())
        return;
    CRect onScreen = area;
    // With originX 100, an area from 10 to 30 lands at 110 to 130 on screen but is still read from
    // 10.
    onScreen.offset (originX, originY);
    context->setClipRect (onScreen);
    picture->copyFrom (context, onScreen, area.getTopLeft());
    // Every cable that touches the area is drawn again, clipped to it: nothing outside it
    // is drawn twice, and the order of the cables holds everywhere.
    const CPoint saved = context->getOffset();
    // The cables are drawn in panel coordinates, so the origin is added to the offset for this
    // call and taken back after it.
    context->setOffset (CPoint (saved.h + originX, saved.v + originY));
    cables->drawCables (context, perspectiveX, perspectiveY, perspectiveFactor, area);
    context->setOffset (saved);
    context->setClipRect (CRect (originX, originY, originX + width, originY + height));
}

void ACablePanel::draw (CDrawContext* context, int originX, int originY)
{
    COffscreenContext& own = offscreen (context);
    APanel::draw (&own, 0, 0);
    own.resetClipRect();
    present (context, originX, originY, CRect (0, 0, width, height));
}

void ACablePanel::drawAt (CDrawContext* context, int originX, int originY, const CRect& dirty)
{
    COffscreenContext& own = offscreen (context);
    CRect area = dirty;
    // dirty arrives in the coordinates of context; the picture has its own, starting at 0, 0.
    area.offset (-originX, -originY);
    APanel::drawAt (&own, 0, 0, area);
    own.resetClipRect();
    present (context, originX, originY, area);
}

void ACablePanel::update (CDrawContext* context, int originX, int originY, CRect& out)
{
    out = kNoRect;
    timeRedraw();
    COffscreenContext& own = offscreen (context);
    if (! drawn)
    {
        drawn = true;
        // The whole panel is painted next, so the freed area is only collected to clear it.
        takeFreedArea();
        draw (context, originX, originY);
        out = CRect (originX, originY, originX + width, originY + height);
        return;
    }

    // The widgets that changed are painted into the picture first; the area to show again
    // is theirs and the cables' (where they were and where they are now).
    CRect area = takeFreedArea();
    // The freed area is repainted before the changed widgets, and both end up in the area to
    // present.
    if (! area.isEmpty())
        APanel::drawAt (&own, 0, 0, area);
    CRect changed;
    APanel::update (&own, 0, 0, changed);
    own.resetClipRect();
    area.unite (changed);
    // The cables' area joins only after the widgets have painted: it needs a new copy from the
    // picture, not new widget painting.
    if (cables->needsRedraw())
        area.unite (cables->getDirtyRect());
    area.bound (CRect (0, 0, width, height));
    if (area.isEmpty())
        return;
    present (context, originX, originY, area);
    out = area;
    out.offset (originX, originY);
}

bool ACablePanel::isDrawn()
{
    // A moving cable alone makes the panel count as undrawn, even if no widget changed.
    return ! cables->needsRedraw() && APanel::isDrawn();
}

void ACablePanel::timeRedraw()
{
    // -1 means no measurement is running. This call only starts the clock, and the next ten with
    // moving cables complete the count: 900 ms keeps the shading, 1200 ms turns it off.
    if (timingCounter == -1)
    {
        timingCounter = 0;
        timingStart = getWidgetTimeMs();
        return;
    }
    // A pause in the movement would be counted as drawing time, so it drops the measurement.
    if (! cables->needsRedraw())
    {
        timingCounter = -1;
        return;
    }
    if (++timingCounter >= timedRedraws)
    {
        cables->getPhysics().highQuality = getWidgetTimeMs() - timingStart <= timedRedrawsBudgetMs;
        timingCounter = -1;
    }
}

//==============================================================================
// Idle, mouse, keys and the window

void ACablePanel::idle()
{
    const std::int64_t now = getWidgetTimeMs();
    if (instrument != nullptr)
        if (CableConnectionManager* connections = instrument->getConnectionManager())
            connections->updateCableView (now, *cables);
    cables->animate (now);
    APanel::idle();
}

bool ACablePanel::onMouseMoved (int px, int py, long buttons)
{
    cables->setPointer (px, py);
    return APanel::onMouseMoved (px, py, buttons);
}

bool ACablePanel::onMouseDrag (int px, int py, long buttons)
{
    cables->setPointer (px, py);
    return APanel::onMouseDrag (px, py, buttons);
}

bool ACablePanel::onMouseDown (int px, int py, long buttons)
{
    // A popup lies above the cables, which lie above the widgets.
    if (popup == nullptr || ! popup->hitTest (px, py))
    {
        if (PatchCable* cable = cables->cableAt (px + x, py + y))
        {
            cables->selectCable (cable);
            // The drag and the release of this press belong to no widget.
            focusLost();
            return true;
        }
    }
    // A press on the popup or beside every cable clears the selection before the widgets see it.
    cables->selectCable (nullptr);
    return APanel::onMouseDown (px, py, buttons);
}

bool ACablePanel::onKeyDown (const VstKeyCode& key)
{
    if (key.virt == VKEY_DELETE || key.virt == VKEY_BACK)
    {
        // The key is taken even with no cable selected and does not go on to APanel.
        cables->removeSelectedCable();
        return true;
    }
    return APanel::onKeyDown (key);
}

void ACablePanel::onWindowMoved (int windowX, int windowY)
{
    APanel::onWindowMoved (windowX, windowY);
    // The first call only records the position, since -1 marks none yet. Later, a move 40 px to
    // the left gives 40 / 4 = 10, cut to 4, and one 12 px to the right gives -3.
    if (windowX == lastWindowX && windowY == lastWindowY)
        return;
    // The cables hang from the panel: they swing against the movement.
    if (lastWindowX != -1)
        cables->shakeAll (std::min ((lastWindowX - windowX) / 4, largestShake), std::min ((lastWindowY - windowY) / 4, largestShake));
    lastWindowX = windowX;
    lastWindowY = windowY;
}

} // namespace vornix
