#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace standalone {

/**
    A toolbar button: white text on a dark rounded face that takes the pressed colour while
    held down. Its text is its name.
*/
class ToolbarButton : public juce::TextButton
{
public:
    ToolbarButton (const juce::String& name, const juce::String& tooltip, juce::Colour pressedColour);

    void paintButton (juce::Graphics& g, bool isMouseOverButton, bool isButtonDown) override;

    juce::Colour getPressedColour() const noexcept { return pressedColour; }

private:
    juce::Colour pressedColour;

    JUCE_DECLARE_NON_COPYABLE (ToolbarButton)
};

} // namespace standalone
