#include "ASlider.h"

#include "InstrumentInterface.h"
#include "LearnOutline.h"

#include <algorithm>

namespace vornix {

ASlider::ASlider (const SliderDescriptor* sliderDescriptor, InstrumentInterface* instrument, int parameter, bool assignable)
    : AAssignableComponent (assignable),
      binding (instrument, parameter, *this),
      descriptor (sliderDescriptor),
      valuePopup (instrument, parameter)
{
    width = descriptor->width;
    height = descriptor->height;
    handlePos = descriptor->handlePosition (getValue());
    const bool stepped = descriptor->steps > 0;
    rangePixels = stepped ? (float) descriptor->height : kRangePixels;
    fineRangePixels = stepped ? (float) descriptor->height : kFineRangePixels;
    currentRangePixels = rangePixels;
}

void ASlider::setValue (float value)
{
    if (value != getValue())
        binding.set (value);
    valuePopup.refresh();
    moveHandleTo (value);
}

void ASlider::moveHandleTo (float value)
{
    const int position = descriptor->handlePosition (value);
    if (position != handlePos)
    {
        handlePos = position;
        invalidate();
    }
}

void ASlider::parameterChanged (int index, float value)
{
    valuePopup.refresh();
    if (index == binding.getIndex())
        moveHandleTo (value);
}

void ASlider::setLearnState (float state)
{
    showLearnState (state);
}

void ASlider::showValuePopup()
{
    InstrumentInterface* instrument = binding.getInstrument();
    if (instrument == nullptr)
        return;
    char name[64];
    instrument->getParameterDisplayName (binding.getIndex(), name, sizeof (name));
    if (name[0] != '\0')
        valuePopup.show (*this);
}

//==============================================================================
// Mouse

bool ASlider::onMouseDown (int px, int py, long buttons)
{
    if (! isEnabled())
        return false;
    setDragged (false);
    valuePopup.stopHover();
    InstrumentInterface* instrument = binding.getInstrument();
    if (pressStartsLearn (instrument, binding.getIndex()))
        return true;

    binding.beginEdit();
    currentRangePixels = (buttons & (kRButton | kShift)) != 0 ? fineRangePixels : rangePixels;
    dragging = true;
    anchor = descriptor->horizontal ? px : py;
    valueAtPress = getValue();
    if (instrument != nullptr && instrument->isClickPopupEnabled())
        showValuePopup();
    return true;
}

bool ASlider::onMouseDrag (int px, int py, long)
{
    if (! isEnabled())
        return false;
    if (! dragging)
        return true;
    const int d = descriptor->horizontal ? anchor - px : py - anchor;
    setValue (std::clamp (valueAtPress - (float) d / currentRangePixels, 0.0f, 1.0f));
    setDragged (true);
    return true;
}

bool ASlider::onMouseUp (int, int, long)
{
    if (! wasDragged() && descriptor->clickSteps && descriptor->steps > 0)
    {
        const int step = descriptor->steps > 2 && handlePos < anchor ? -1 : 1;
        float value = getValue() + (float) step / (float) descriptor->steps;
        if (value >= 1.0f)
            value = 0.0f;
        else if (value < 0.0f)
            value = 1.0f;
        setValue (value);
    }
    // Only a press that began a gesture ends one (a learn press or a refused one did not).
    if (dragging)
        binding.endEdit();
    hideValuePopup();
    dragging = false;
    return true;
}

bool ASlider::onMouseWheel (int, int, float distance)
{
    const float step = descriptor->steps < 1 ? distance * kWheelStep : distance / (float) descriptor->steps;
    binding.beginEdit();
    setValue (std::clamp (getValue() + step, 0.0f, 1.0f));
    binding.endEdit();
    return true;
}

bool ASlider::onMouseMoved (int, int, long)
{
    if (isEnabled())
        valuePopup.startHover();
    return true;
}

bool ASlider::onMouseExit()
{
    hideValuePopup();
    return true;
}

void ASlider::idle()
{
    valuePopup.idle (*this);
}

//==============================================================================
void ASlider::draw (CDrawContext* context, int originX, int originY)
{
    if (! isVisible())
        return;
    const CRect rect (originX, originY, originX + width, originY + height);
    if (descriptor->background != nullptr)
        descriptor->background->draw (context, rect, CPoint (descriptor->backgroundOffset, 0));
    else
        drawParentBackground (context, rect, originX, originY, 255);

    const CRect handle = descriptor->handleRect (originX, originY, handlePos);
    if (descriptor->shadow != nullptr && getParentPanel() != nullptr)
    {
        drawParentBackground (context, handle, originX, originY, 255);
        descriptor->shadow->drawTransparent (context, handle);
        drawParentBackground (context, handle, originX, originY, 128);
    }
    if (descriptor->handle != nullptr)
        descriptor->handle->drawTransparent (context, handle);
    drawLearnOutline (context, rect, getLearnState());
}

} // namespace vornix
