/*
 * Passes mouse events to the panel's own handling, then reports them as used whatever the panel
 * answered, so a press on an empty spot of the window does not reach what lies beneath it.
 */
#include "AWindow.h"

namespace vornix {

AWindow::AWindow (InstrumentInterface* instrument, GuiInterface* gui) : APanel (instrument, gui)
{
}

AWindow::AWindow() : APanel (nullptr, nullptr)
{
}

bool AWindow::onMouseMoved (int px, int py, long buttons)
{
    APanel::onMouseMoved (px, py, buttons);
    return true;
}

bool AWindow::onMouseDrag (int px, int py, long buttons)
{
    APanel::onMouseDrag (px, py, buttons);
    return true;
}

bool AWindow::onMouseDown (int px, int py, long buttons)
{
    APanel::onMouseDown (px, py, buttons);
    return true;
}

bool AWindow::onMouseUp (int px, int py, long buttons)
{
    APanel::onMouseUp (px, py, buttons);
    return true;
}

} // namespace vornix
