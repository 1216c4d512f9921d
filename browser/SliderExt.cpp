/*
 * Gives a JUCE slider a fixed value text with two decimals, 0.5 as "0.50".
 */
#include "SliderExt.h"

namespace vornix {

SliderExt::SliderExt (const juce::String& name) : juce::Slider (name) {}

SliderExt::~SliderExt() = default;

juce::String SliderExt::getTextFromValue (double value)
{
    return juce::String::formatted ("%1.2f", value);
}

} // namespace vornix
