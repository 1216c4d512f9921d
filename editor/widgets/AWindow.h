#pragma once

#include "APanel.h"

namespace vornix {

/**
    A panel shown as the tree's popup: a value popup, the curve window or the MIDI Control
    Setup window. It takes every mouse event inside it, so nothing under it hears them, and
    paints its own background.
*/
class AWindow : public APanel
{
public:
    AWindow (InstrumentInterface* instrument, GuiInterface* gui);
    AWindow();

    bool onMouseMoved (int px, int py, long buttons) override;
    bool onMouseDrag (int px, int py, long buttons) override;
    bool onMouseDown (int px, int py, long buttons) override;
    bool onMouseUp (int px, int py, long buttons) override;
    /** A window paints its own background. */
    void drawBackground (CDrawContext*, const CRect&, CPoint, int) override {}

    /** True: the window gives way to another popup and never replaces a window that is
        not transient. */
    virtual bool isTransient() { return true; }
    /** Called just before the window becomes the shown popup. */
    virtual void aboutToShow() {}
};

} // namespace vornix
