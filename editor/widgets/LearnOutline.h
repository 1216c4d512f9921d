#pragma once

#include "vstgui.h"

namespace vornix {

/** The MIDI-learn mark of a knob or a slider: a one-pixel outline of its rectangle in red,
    yellow, green or blue for learn states 0 to 3; nothing for any other state. */
void drawLearnOutline (CDrawContext* context, const CRect& rect, int learnState);

} // namespace vornix
