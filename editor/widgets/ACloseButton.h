#pragma once

#include "AButton.h"

namespace vornix {

/** The small close box of a window: a white square with a black cross. It closes nothing
    itself; its window listens and closes when it sees its id. */
class ACloseButton : public AButton
{
public:
    static constexpr int kSize = 12;

    ACloseButton();

    void draw (CDrawContext* context, int originX, int originY) override;

    /** Whether the box is drawn. */
    void setDrawingEnabled (bool state) noexcept { drawingEnabled = state; }

private:
    bool drawingEnabled = true;
};

} // namespace vornix
