// The buttons of the tracking panel and of the curve window: dark caps with a highlight,
// lit when selected.

#include "IconPainter.h"
#include "Painters.h"

namespace vornix::resources {

void paintCurveButton (juce::Graphics& g, const PictureEntry& entry, int frame, const PictureContext&)
{
    const bool down = frame == 1;
    const juce::Rectangle<float> cap (0.5f, 0.5f, (float) entry.width - 2.0f, (float) entry.height - 2.5f);
    drawButtonCap (g, cap, down);
    drawIcon (g, CurveIcon::curve, cap.reduced (4.0f, 4.0f).translated (0.0f, down ? 1.0f : 0.0f), palette::silk);
}

void paintChoiceButton (juce::Graphics& g, const PictureEntry& entry, int frame, const PictureContext&)
{
    const bool disabled = entry.arguments.disabled;
    const bool down = ! disabled && frame == 1;
    const juce::Colour iconColour = palette::curve (entry.arguments.colour);

    if (disabled)
    {
        // Drawn without a transparent colour, over the curve window's ground.
        g.fillAll (palette::darkGround);
        g.beginTransparencyLayer (0.4f);
    }
    const juce::Rectangle<float> cap (0.5f, 0.5f, (float) entry.width - 2.0f, (float) entry.height - 2.0f);
    drawButtonCap (g, cap, down);
    const auto face = cap.translated (0.0f, down ? 1.0f : 0.0f);
    if (down)
    {
        // Selected: a warm ring and a brighter icon.
        g.setColour (palette::accent (Family::sources));
        g.drawRoundedRectangle (face.reduced (0.8f), 2.0f, 1.2f);
    }
    drawIcon (g, entry.arguments.curveIcon, face.reduced (4.5f, 5.0f), down ? iconColour.brighter (0.3f) : iconColour.withMultipliedBrightness (0.85f));
    if (disabled)
        g.endTransparencyLayer();
}

} // namespace vornix::resources
