#pragma once

#include "APanel.h"
#include "CableSetView.h"

#include <cstdint>
#include <memory>

namespace vornix {

/**
    The panel that carries the patch cables over everything it holds. Its children are
    painted into a picture of its own, kept between redraws; a redraw copies what changed
    from that picture and draws the cables over it, so moving cables never make the widgets
    underneath paint again.

    At every idle it lets the connection model sync the cables (at most twice a second)
    and steps their physics. The pointer pushes them aside (while cable animation is on),
    the window's movement swings them, a press on a cable selects it (cables lie above the
    widgets) and Delete or Backspace removes the selected one.

    If ten animated redraws in a row take more than a second, the cables are drawn the
    cheaper way until a later measurement succeeds.

    User-interface thread only.
*/
class ACablePanel : public APanel
{
public:
    /** Where the pointer's perspective is seen from, and how strongly. */
    static constexpr int perspectiveX = 500;
    static constexpr int perspectiveY = 300;
    static constexpr double perspectiveFactor = 0.001;
    /** A window movement swings the cables by a quarter of it against it, at most this far
        to the right or down. */
    static constexpr int largestShake = 4;
    /** Ten animated redraws within a second keep the shaded cables. */
    static constexpr int timedRedraws = 10;
    static constexpr std::int64_t timedRedrawsBudgetMs = 1000;

    ACablePanel (InstrumentInterface* instrument, GuiInterface* gui);
    ~ACablePanel() override;

    /** Whether the pointer pushes the cables aside. */
    void setCableAnimation (bool state);

    CableSetView& getCableSetView() noexcept { return *cables; }

    //==============================================================================
    // AComponent

    void drawAt (CDrawContext* context, int originX, int originY, const CRect& dirty) override;
    void draw (CDrawContext* context, int originX, int originY) override;
    void update (CDrawContext* context, int originX, int originY, CRect& out) override;
    bool isDrawn() override;
    void idle() override;
    bool onMouseMoved (int px, int py, long buttons) override;
    bool onMouseDrag (int px, int py, long buttons) override;
    bool onMouseDown (int px, int py, long buttons) override;
    bool onKeyDown (const VstKeyCode& key) override;
    void onWindowMoved (int windowX, int windowY) override;

private:
    /** The children's picture, made at the first drawing. */
    COffscreenContext& offscreen (CDrawContext* context);
    /** Copies area (this panel's coordinates) from the children's picture to context at
        the origin and draws the cables over it, all clipped to the area. */
    void present (CDrawContext* context, int originX, int originY, CRect area);
    /** Counts animated redraws and decides on the cables' shading. */
    void timeRedraw();

    std::unique_ptr<CableSetView> cables;
    std::unique_ptr<COffscreenContext> picture;
    int lastWindowX = -1;
    int lastWindowY = -1;
    int timingCounter = -1;
    std::int64_t timingStart = 0;
};

} // namespace vornix
