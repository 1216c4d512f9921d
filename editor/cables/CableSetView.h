#pragma once

#include "CablePhysics.h"
#include "PatchCable.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vornix {

class ACableInput;

/**
    Every cable of one cable panel, in drawing order (the first drawn first, the last on
    top): it steps their physics on the idle calls, keeps the order slowly sorted so that
    crossing cables lie right, answers which cable lies under a point, and draws them.

    It knows nothing of parameters: the connection model tells it at each sync which cables
    must exist (markAllUnused, getOrCreateCable for each, removeUnused); the cable panel
    drives its clock, its pointer, its drawing and its selection.

    User-interface thread only.
*/
class CableSetView
{
public:
    /** The most cables the set holds; more are refused. */
    static constexpr std::size_t maxCables = 500;
    /** One step of the drawing order's sort runs this often. */
    static constexpr std::int64_t reorderPeriodMs = 500;

    CableSetView();
    ~CableSetView();

    CableSetView (const CableSetView&) = delete;
    CableSetView& operator= (const CableSetView&) = delete;

    /** The first cable in drawing order whose ends are (x1, y1) and (x2, y2), claimed for
        this sync; else a new straight cable on top of the others; null when the set is
        full. */
    PatchCable* getOrCreateCable (int x1, int y1, int x2, int y2, ACableInput* input);
    void markAllUnused();
    /** Deletes every cable that the sync did not claim, keeping the others' order. */
    void removeUnused();

    /** The physics steps of every cable, and every 500 ms one step of the order's sort. */
    void animate (std::int64_t now);
    /** One step of a slow bubble sort of the drawing order (one pair or two per call). */
    void reorderStep();

    /** The topmost cable that a press at (x, y) hits, or null. */
    PatchCable* cableAt (int x, int y) const;
    /** Selects one cable (null: none); the whole set redraws when the selection changed. */
    void selectCable (PatchCable* cable);
    /** The selected cable's input returns to its default source (its cable goes at the
        next sync). */
    void removeSelectedCable();
    /** Swings every cable by (dx, dy) (the window moved the other way). */
    void shakeAll (int dx, int dy);
    void setPointer (int x, int y) noexcept;
    /** The pointer pushes the cables aside while animation is on. */
    void setAnimation (bool state) noexcept { physics.animation = state; }

    /** True when something has to be drawn again: a cable moved or was removed, the
        selection or the drawing order changed. */
    bool needsRedraw() const;
    /**
        The area a redraw of the cables touches, in the panel's coordinates: everything
        (0, 0, 1010, 1360) after a removal or a selection; otherwise, for every cable that
        moved, its last drawing and its place now, and the area of cables whose order
        changed; empty when nothing did. Cut at the left and the top, never dropped.
    */
    CRect getDirtyRect() const;
    /** Draws every cable that touches clip, in order (the caller clips the context to it),
        with the perspective the pointer's push is computed in. */
    void drawCables (CDrawContext* context, int perspectiveX, int perspectiveY, double perspectiveFactor, const CRect& clip);

    int getCableCount() const noexcept { return (int) cables.size(); }
    PatchCable* getCable (int index) const noexcept { return cables[(std::size_t) index].get(); }
    CablePhysics& getPhysics() noexcept { return physics; }
    const CablePhysics& getPhysics() const noexcept { return physics; }

private:
    void swap (int a, int b);

    CablePhysics physics;
    std::vector<std::unique_ptr<PatchCable>> cables;
    /** Something was removed or selected: everything redraws. */
    bool changed = false;
    /** Where two cables changed places in the order. */
    CRect reordered { -1, -1, -1, -1 };
    int reorderPosition = 0;
    std::int64_t lastReorder = 0;
};

} // namespace vornix
