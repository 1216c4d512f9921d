/*
 * Paints a toolbar button as a rounded face, an outline and one line of text, with no change when
 * the mouse is merely over it.
 */
#include "ToolbarButton.h"

namespace standalone {

namespace {

const juce::Colour faceColour (40, 40, 40);
const juce::Colour outlineColour (110, 110, 110);
constexpr float cornerSize = 3.0f;
constexpr float minimumTextScale = 0.7f;

} // namespace

ToolbarButton::ToolbarButton (const juce::String& name, const juce::String& tooltip, juce::Colour pressed)
    : juce::TextButton (name, tooltip),
      pressedColour (pressed)
{
}

void ToolbarButton::paintButton (juce::Graphics& g, bool, bool isButtonDown)
{
    // Inset by 3 at the left and top and by 1 at the right and bottom: a button 60 by 23 gets a
    // face from 3 to 59 and from 3 to 22.
    const juce::Rectangle<int> face (3, 3, getWidth() - 4, getHeight() - 4);

    g.setColour (isButtonDown ? pressedColour : faceColour);
    g.fillRoundedRectangle (face.toFloat(), cornerSize);
    g.setColour (outlineColour);
    g.drawRoundedRectangle (face.toFloat(), cornerSize, 1.0f);

    g.setColour (juce::Colours::white);
    g.setFont (getLookAndFeel().getTextButtonFont (*this, getHeight()));
    g.drawFittedText (getButtonText(), face, juce::Justification::centred, 1, minimumTextScale);
}

} // namespace standalone
