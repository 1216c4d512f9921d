#pragma once

#include "AControlPopup.h"

#include <cstdint>

namespace vornix {

/**
    The value popup of a knob or a slider, which owns it: shown beside the widget while it
    is pressed and after the pointer has rested on it for a second, redrawn when the value
    changes, hidden when the pointer leaves or the press ends.

    It opens to the widget's right when the widget stands at most 500 px from the window's
    left edge, else to its left; below it when at most 400 px from the top, else above.
*/
class WidgetValuePopup
{
public:
    static constexpr std::int64_t kHoverDelayMs = 1000;

    WidgetValuePopup (InstrumentInterface* instrument, int parameter);
    /** Hides the popup when it is still shown. */
    ~WidgetValuePopup();

    WidgetValuePopup (const WidgetValuePopup&) = delete;
    WidgetValuePopup& operator= (const WidgetValuePopup&) = delete;

    /** Shows the popup beside widget through the widget's parent panel. */
    void show (AComponent& widget);
    /** Hides the popup and stops the hover timer. */
    void hide();
    /** The pointer came to rest on the widget: starts the hover timer when none runs and
        tooltips are on. */
    void startHover();
    void stopHover() noexcept { hoverStartMs = 0; }
    /** Shows the popup once the pointer has rested for more than a second. */
    void idle (AComponent& widget);
    /** The value changed: the popup draws itself again. */
    void refresh() noexcept { popup.invalidate(); }

    AControlPopup& getPopup() noexcept { return popup; }
    bool isShown() const noexcept { return popup.getParent() != nullptr; }

private:
    InstrumentInterface* instrument;
    AControlPopup popup;
    std::int64_t hoverStartMs = 0;
};

} // namespace vornix
