#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vornix {

/** A slider with a tooltip whose value reads with two decimals ("1.00"). */
class SliderExt : public juce::Slider
{
public:
    explicit SliderExt (const juce::String& name = {});
    ~SliderExt() override;

    juce::String getTextFromValue (double value) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderExt)
};

} // namespace vornix
