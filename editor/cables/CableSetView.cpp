/*
 * Holds the cables in one vector whose order is the drawing order, so sorting, hit tests and
 * painting all walk the same sequence. A sync marks the cables unused, claims or creates the
 * wanted ones and erases the rest, while animate steps the survivors. Removal and selection raise
 * one flag for the whole area, and swapped pairs add to a rectangle; movement is asked of each
 * cable when needed. drawCables clears the flag and the rectangle, so getDirtyRect has to be read
 * before it.
 */
#include "CableSetView.h"

#include "ACableInput.h"

#include <algorithm>

namespace vornix {

namespace {

/** Everything a cable can cover. */
const CRect kWholeArea { 0, 0, 1010, 1360 };
const CRect kNoRect { -1, -1, -1, -1 };

} // namespace

CableSetView::CableSetView()
{
    cables.reserve (maxCables);
}

CableSetView::~CableSetView() = default;

PatchCable* CableSetView::getOrCreateCable (int x1, int y1, int x2, int y2, ACableInput* input)
{
    // A match is also a claim: matches() marks the cable in use and gives it this input, and it
    // accepts the two ends in either order. Asking twice for the same ends returns the same cable,
    // now with the later input.
    for (auto& cable : cables)
        if (cable->matches (x1, y1, x2, y2, input))
            return cable.get();
    if (cables.size() >= maxCables)
        return nullptr;
    cables.push_back (std::make_unique<PatchCable> (x1, y1, x2, y2, physics, input));
    return cables.back().get();
}

void CableSetView::markAllUnused()
{
    for (auto& cable : cables)
        cable->setInUse (false);
}

void CableSetView::removeUnused()
{
    // remove_if keeps the survivors in sequence, which matters because that sequence is the
    // drawing order. Pointers to the erased cables dangle afterwards.
    const auto unused = std::remove_if (cables.begin(), cables.end(), [] (const auto& cable) { return ! cable->isInUse(); });
    if (unused == cables.end())
        return;
    cables.erase (unused, cables.end());
    // A deleted cable can no longer report the area of its last picture, so everything is redrawn.
    changed = true;
}

//==============================================================================
void CableSetView::animate (std::int64_t now)
{
    // The comparison is strict: after a sort step at 1000 the next one comes at 1501 or later, not
    // at 1500.
    if (now > lastReorder + reorderPeriodMs)
    {
        reorderStep();
        lastReorder = now;
    }
    for (auto& cable : cables)
        cable->step (now);
}

void CableSetView::reorderStep()
{
    const int count = getCableCount();
    if (count < 2)
        return;
    // The set may have shrunk since the last step: wrap before reading.
    if (++reorderPosition >= count)
        reorderPosition = 0;
    // The cable at the position is compared with the one below, then whichever now stands there
    // with the one above. With three cables, position 1 checks pairs (0, 1) and (1, 2); the first
    // and last positions have one pair each.
    if (reorderPosition > 0 && cables[(std::size_t) reorderPosition - 1]->shouldDrawAfter (*cables[(std::size_t) reorderPosition]))
        swap (reorderPosition - 1, reorderPosition);
    if (reorderPosition + 1 < count && cables[(std::size_t) reorderPosition]->shouldDrawAfter (*cables[(std::size_t) reorderPosition + 1]))
        swap (reorderPosition, reorderPosition + 1);
}

void CableSetView::swap (int a, int b)
{
    std::swap (cables[(std::size_t) a], cables[(std::size_t) b]);
    // Where the two cross, the other one now lies on top.
    CRect area = cables[(std::size_t) a]->getBounds();
    area.bound (cables[(std::size_t) b]->getBounds());
    reordered.unite (area);
}

//==============================================================================
PatchCable* CableSetView::cableAt (int x, int y) const
{
    // Searched from the back, since the cable drawn last lies on top.
    for (auto cable = cables.rbegin(); cable != cables.rend(); ++cable)
        if ((*cable)->hitTest (x, y))
            return cable->get();
    return nullptr;
}

void CableSetView::selectCable (PatchCable* selected)
{
    for (auto& cable : cables)
    {
        // A null argument equals no cable in the set, so it clears the selection.
        const bool state = cable.get() == selected;
        // Only a change of the selection is drawn again (a press anywhere selects none).
        changed = changed || cable->isSelected() != state;
        cable->setSelected (state);
    }
}

void CableSetView::removeSelectedCable()
{
    for (auto& cable : cables)
        if (cable->isSelected() && cable->getInput() != nullptr)
            cable->getInput()->restoreDefault();
}

void CableSetView::shakeAll (int dx, int dy)
{
    for (auto& cable : cables)
        cable->shake (dx, dy);
}

void CableSetView::setPointer (int x, int y) noexcept
{
    physics.pointerX = x;
    physics.pointerY = y;
}

//==============================================================================
bool CableSetView::needsRedraw() const
{
    if (changed || ! reordered.isEmpty())
        return true;
    return std::any_of (cables.begin(), cables.end(), [] (const auto& cable) { return cable->hasMoved(); });
}

CRect CableSetView::getDirtyRect() const
{
    if (changed)
        return kWholeArea;
    CRect dirty = reordered;
    for (auto& cable : cables)
        if (cable->hasMoved())
            dirty.unite (cable->getRedrawBounds());
    // Returned before the clamping below, which would alter the corners of kNoRect.
    if (dirty.isEmpty())
        return kNoRect;
    // A cable near the panel's left or top edge reaches past it: what lies inside is redrawn.
    dirty.left = std::max (dirty.left, 0);
    dirty.top = std::max (dirty.top, 0);
    return dirty;
}

void CableSetView::drawCables (CDrawContext* context, int perspectiveX, int perspectiveY, double perspectiveFactor, const CRect& clip)
{
    // Both marks are dropped whatever clip covers, so the clip has to take in the dirty area.
    changed = false;
    reordered = kNoRect;
    physics.perspectiveCentreX = perspectiveX;
    physics.perspectiveCentreY = perspectiveY;
    physics.perspectiveFactor = perspectiveFactor;
    for (auto& cable : cables)
        cable->draw (context, clip);
}

} // namespace vornix
