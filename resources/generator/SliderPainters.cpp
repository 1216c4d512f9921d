// Slider handles and their shadows: cream blocks with one dark grip line, lit from the top
// left; the shadow falls down and to the right of the block.

#include "Painters.h"

namespace vornix::resources {

namespace {

/** The block inside the handle's rectangle, leaving room on the right and below for its
    shadow. */
juce::Rectangle<float> blockOf (const PictureEntry& entry)
{
    const float w = (float) entry.width;
    const float h = (float) entry.height;
    const bool small = entry.width < 12 || entry.height < 12;
    return small ? juce::Rectangle<float> (0.5f, 0.5f, w - 1.5f, h - 1.5f) : juce::Rectangle<float> (0.5f, 0.5f, w - 2.0f, h - 2.5f);
}

struct HandleColours
{
    juce::Colour light, dark, grip;
};

HandleColours coloursOf (HandleStyle style)
{
    switch (style)
    {
        case HandleStyle::cream: return { juce::Colour (0xfff6f2e7), juce::Colour (0xffc9c2ae), juce::Colour (0xff2e2c27) };
        case HandleStyle::steel: return { juce::Colour (0xffdfe4ea), juce::Colour (0xff98a0ab), juce::Colour (0xff262a30) };
        case HandleStyle::selector: return { juce::Colour (0xffe2e4e7), juce::Colour (0xff858a92), juce::Colour (0xff23262b) };
    }
    return {};
}

} // namespace

void paintSliderHandle (juce::Graphics& g, const PictureEntry& entry, int, const PictureContext&)
{
    const juce::Rectangle<float> block = blockOf (entry);
    const HandleColours c = coloursOf (entry.arguments.style);
    const bool horizontal = entry.arguments.orientation == Orientation::horizontal;
    const float corner = block.getWidth() < 10.0f || block.getHeight() < 10.0f ? 1.2f : 2.0f;

    g.setGradientFill (juce::ColourGradient (c.light, block.getX(), block.getY(), c.dark, block.getRight(), block.getBottom(), false));
    g.fillRoundedRectangle (block, corner);
    // The edge that faces the light, and the one that faces away.
    g.setColour (juce::Colours::white.withAlpha (0.7f));
    g.fillRect (block.getX() + corner, block.getY(), block.getWidth() - 2.0f * corner, 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillRect (block.getX() + corner, block.getBottom() - 1.0f, block.getWidth() - 2.0f * corner, 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawRoundedRectangle (block, corner, 0.6f);

    // One grip line across the middle, engraved: dark with a light line after it.
    const float inset = block.getWidth() < 10.0f || block.getHeight() < 10.0f ? 1.5f : 2.5f;
    if (horizontal)
    {
        const float x = std::floor (block.getCentreX());
        g.setColour (c.grip);
        g.fillRect (x, block.getY() + inset, 1.0f, block.getHeight() - 2.0f * inset);
        g.setColour (juce::Colours::white.withAlpha (0.5f));
        g.fillRect (x + 1.0f, block.getY() + inset, 1.0f, block.getHeight() - 2.0f * inset);
    }
    else
    {
        const float y = std::floor (block.getCentreY());
        g.setColour (c.grip);
        g.fillRect (block.getX() + inset, y, block.getWidth() - 2.0f * inset, 1.0f);
        g.setColour (juce::Colours::white.withAlpha (0.5f));
        g.fillRect (block.getX() + inset, y + 1.0f, block.getWidth() - 2.0f * inset, 1.0f);
    }
}

void paintSliderShadow (juce::Graphics& g, const PictureEntry& entry, int, const PictureContext&)
{
    juce::Path block;
    block.addRoundedRectangle (blockOf (entry), 2.0f);
    drawSoftShadow (g, block, 1.0f, 1.5f, 1.5f, 1.0f);
}

} // namespace vornix::resources
