#include "PresetMapButton.h"

#include "PresetMapEntry.h"
#include "PresetTypeColours.h"

#include <algorithm>

namespace vornix {

std::array<juce::Path, presetMapShapeCount> makePresetMapShapes()
{
    std::array<juce::Path, presetMapShapeCount> shapes;
    shapes[0].addEllipse (0.0f, 0.0f, 16.0f, 16.0f);
    shapes[1].addRectangle (0.0f, 0.0f, 16.0f, 16.0f);
    shapes[2].addTriangle (0.0f, 0.0f, 16.0f, 0.0f, 8.0f, 16.0f);
    shapes[3].addTriangle (0.0f, 16.0f, 16.0f, 16.0f, 8.0f, 0.0f);
    shapes[4].addQuadrilateral (8.0f, 0.0f, 16.0f, 8.0f, 8.0f, 16.0f, 0.0f, 8.0f);
    shapes[5].addRectangle (0.0f, 5.0f, 16.0f, 11.0f);
    return shapes;
}

const std::array<juce::Path, presetMapShapeCount>& presetMapShapes()
{
    static const auto shapes = makePresetMapShapes();
    return shapes;
}

PresetMapButton::PresetMapButton (const juce::String& name)
    : juce::ShapeButton (name, juce::Colours::black, juce::Colours::black, juce::Colours::black)
{
    applyEntry (nullptr);
}

PresetMapButton::PresetMapButton (const PresetMapEntry* e, int type)
    : juce::ShapeButton ({}, juce::Colours::black, juce::Colours::black, juce::Colours::black),
      fallbackType (type)
{
    applyEntry (e);
}

void PresetMapButton::applyEntry (const PresetMapEntry* e)
{
    entry = e;
    setSize (16, 16);

    // The dot draws inside its bounds (paintButton): JUCE need not clip to them. A clipped
    // child has JUCE look through every sibling painted after it for opaque ones to clip
    // away, so a map of n dots would cost some n * n / 8 looks at each paint of its view
    // and n * n / 2 at each overview; unclipped, a paint costs a look at each dot.
    setPaintingIsUnclipped (true);

    if (entry != nullptr)
        setTooltip (juce::String::fromUTF8 (entry->name));

    // The shape first, while there is no outline: the button becomes the shape's bounds
    // plus one pixel.
    setShape (getShape(), true, true, false);
    setOutline (juce::Colour (outlineColour), 2.0f);
    const auto colour = getPresetTypeColour (getType());
    setColours (colour, juce::Colours::white, colour);
}

PresetMapButton::~PresetMapButton() = default;

int PresetMapButton::getType() const noexcept
{
    return entry != nullptr ? entry->type : fallbackType;
}

void PresetMapButton::setFallbackType (int type)
{
    fallbackType = type;
    repaint();
}

const juce::Path& PresetMapButton::getShape() const noexcept
{
    const int type = getType();
    return presetMapShapes()[(size_t) (((type % presetMapShapeCount) + presetMapShapeCount) % presetMapShapeCount)];
}

void PresetMapButton::paintButton (juce::Graphics& g, bool hovered, bool pressed)
{
    if (! isEnabled())
        hovered = pressed = false;

    const float w = (float) getWidth();
    const float h = (float) getHeight();
    const int type = getType();

    if (hovered)
        g.setColour (juce::Colours::white);
    else if (w >= 1.0f)
        g.setGradientFill (juce::ColourGradient (getPresetTypeCentreColour (type), w * 0.5f, h * 0.5f,
                                                 getPresetTypeColour (type), w * 1.1f, h * 1.1f, true));
    else
        g.setColour (getPresetTypeColour (type));

    const float outline = std::min (w * 0.125f, 2.0f);
    const float inset = outline * 0.5f + (pressed ? 1.5f : 0.0f);
    const auto& shape = getShape();
    const auto fit = shape.getTransformToScaleToFit (inset, inset, w - inset - outline, h - inset - outline, true);
    g.fillPath (shape, fit);

    if (outline > 0.0f)
    {
        g.setColour (getToggleState() ? juce::Colours::red : juce::Colour (outlineColour));
        g.strokePath (shape, juce::PathStrokeType (outline, juce::PathStrokeType::beveled, juce::PathStrokeType::butt), fit);
    }
}

} // namespace vornix
