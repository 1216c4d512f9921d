/*
 * Runs the press, drag and wheel steps a parameter widget shares with its subclasses. A press goes
 * through startPress first; when that returns false, beginGesture opens an edit, which endGesture
 * closes.
 */
#include "AParameterWidget.h"

#include "InstrumentInterface.h"

#include <algorithm>

namespace vornix {

AParameterWidget::AParameterWidget (InstrumentInterface* instrument, int parameter, bool assignable)
    : AAssignableComponent (assignable), binding (instrument, parameter, *this), valuePopup (instrument, parameter)
{
}

bool AParameterWidget::onMouseExit()
{
    hideValuePopup();
    return true;
}

void AParameterWidget::parameterChanged (int index, float value)
{
    valuePopup.refresh();
    if (index == binding.getIndex())
        showValue (value);
}

bool AParameterWidget::startPress()
{
    setDragged (false);
    valuePopup.stopHover();
    return pressStartsLearn (binding.getInstrument(), binding.getIndex());
}

void AParameterWidget::beginGesture (long buttons, double range, double fineRange)
{
    // A drag is measured from this value, not from the last move, so rounding does not build up.
    valueAtPress = getValue();
    currentRangePixels = (buttons & (kRButton | kShift)) != 0 ? fineRange : range;
    binding.beginEdit();
    dragging = true;
}

void AParameterWidget::showPressPopup()
{
    InstrumentInterface* instrument = binding.getInstrument();
    if (instrument != nullptr && instrument->isClickPopupEnabled())
        showValuePopup();
}

bool AParameterWidget::endGesture()
{
    // Keeps beginEdit and endEdit paired: a release without a gesture closes nothing.
    if (! dragging)
        return false;
    binding.endEdit();
    dragging = false;
    return true;
}

void AParameterWidget::moveByWheel (float delta)
{
    binding.beginEdit();
    // Near an end the notch is cut short: 0.97 + 0.0625 becomes 1.0.
    setValue (std::clamp (getValue() + delta, 0.0f, 1.0f));
    binding.endEdit();
}

} // namespace vornix
