#include "WidgetValuePopup.h"

#include "InstrumentInterface.h"
#include "WidgetClock.h"

namespace vornix {

namespace {

/** Beyond these window positions a popup opens to the widget's left, and above it. */
constexpr int kRightmostX = 500;
constexpr int kLowestY = 400;

} // namespace

WidgetValuePopup::WidgetValuePopup (InstrumentInterface* instrumentInterface, int parameter)
    : instrument (instrumentInterface), popup (instrumentInterface, parameter)
{
}

WidgetValuePopup::~WidgetValuePopup()
{
    hide();
}

void WidgetValuePopup::show (AComponent& widget)
{
    APanel* panel = widget.getParentPanel();
    if (panel == nullptr)
        return;
    const int px = widget.getAbsoluteX (true) <= kRightmostX ? widget.x + widget.width : widget.x - popup.width;
    const int py = widget.getAbsoluteY (true) <= kLowestY ? widget.y + widget.height : widget.y - popup.height;
    popup.setPosition (px, py);
    panel->showPopup (&popup);
}

void WidgetValuePopup::hide()
{
    hoverStartMs = 0;
    // While shown, the popup's parent is the root that shows it.
    if (APanel* root = popup.getParentPanel())
        root->hidePopup (&popup);
}

void WidgetValuePopup::startHover()
{
    if (hoverStartMs == 0 && instrument != nullptr && instrument->areTooltipsEnabled())
        hoverStartMs = getWidgetTimeMs();
}

void WidgetValuePopup::idle (AComponent& widget)
{
    if (hoverStartMs > 0 && getWidgetTimeMs() - hoverStartMs > kHoverDelayMs)
    {
        show (widget);
        hoverStartMs = 0;
    }
}

} // namespace vornix
