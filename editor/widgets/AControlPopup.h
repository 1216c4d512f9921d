#pragma once

#include "AWindow.h"

namespace vornix {

/** The small window beside a knob, a slider or a modulation input that shows its
    parameter's name and value text while it is touched. */
class AControlPopup : public AWindow
{
public:
    static constexpr int kWidth = 192;
    static constexpr int kHeight = 30;

    AControlPopup (InstrumentInterface* instrument, int parameter);

    void draw (CDrawContext* context, int originX, int originY) override;

private:
    InstrumentInterface* instrument;
    int parameter;
    char text[512] {};
};

} // namespace vornix
