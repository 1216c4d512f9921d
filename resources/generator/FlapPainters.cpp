// The two flaps of the synthesizer panel: a lid hinged at its top edge that swings up over
// eight pictures (0 closed); what it no longer covers is transparent, so the controls
// beneath show.

#include "SkinParts.h"

#include <cmath>

namespace vornix::resources {

namespace {

void paintFlap (juce::Graphics& g, const PictureEntry& entry, const PictureContext& context, const juce::String& title, Family family)
{
    const int frame = entry.arguments.frame;
    const SkinColours colours = skinColours (entry.arguments.skin);
    const float w = (float) entry.width;
    const float h = (float) entry.height;
    // The lid turns about its top edge: its face shrinks by the cosine of its angle and
    // darkens as it turns away from the light.
    const float angle = (float) frame / 8.0f * 1.5707963f;
    const float visible = std::max (4.0f, std::round (h * std::cos (angle)));
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (0, 0, (int) w, (int) visible + 3);
    g.setColour (juce::Colours::black.withAlpha (0.45f * std::cos (angle)));
    g.fillRoundedRectangle (1.5f, 2.5f, w - 2.0f, visible, 5.0f);
    g.addTransform (juce::AffineTransform::scale (1.0f, visible / h));
    drawLid (g, { 0.5f, 0.5f, w - 2.0f, h - 2.0f }, colours, title, family, context.fonts);
    g.setColour (juce::Colours::black.withAlpha (0.55f * std::sin (angle)));
    g.fillRoundedRectangle (0.5f, 0.5f, w - 2.0f, h - 2.0f, 5.0f);
}

} // namespace

void drawLid (juce::Graphics& g, juce::Rectangle<float> lid, const SkinColours& colours, const juce::String& title, Family family,
              const Fonts& fonts)
{
    g.setGradientFill (juce::ColourGradient (colours.frameFill.brighter (0.12f), lid.getX(), lid.getY(), colours.frameFill.darker (0.15f),
                                             lid.getRight(), lid.getBottom(), false));
    g.fillRoundedRectangle (lid, 5.0f);
    g.setColour (colours.frameLine);
    g.drawRoundedRectangle (lid, 5.0f, 1.0f);
    g.setColour (colours.frameHighlight);
    g.fillRect (lid.getX() + 5.0f, lid.getY() + 0.5f, lid.getWidth() - 10.0f, 1.0f);
    for (const auto& corner : { lid.getTopLeft().translated (8.0f, 8.0f), lid.getTopRight().translated (-8.0f, 8.0f),
                                lid.getBottomLeft().translated (8.0f, -8.0f), lid.getBottomRight().translated (-8.0f, -8.0f) })
        drawScrew (g, corner.x, corner.y, 3.5f, 0.7f);

    const juce::Font font = fonts.title (13.0f);
    const float cx = lid.getCentreX();
    const float baseline = lid.getCentreY() + 2.0f;
    g.setColour (palette::silk);
    drawTextCentred (g, title, font, cx, baseline);
    const float width = textWidth (title, font);
    g.setColour (palette::accent (family));
    g.fillRect (std::round (cx - width / 2.0f), baseline + 3.0f, std::round (width), 3.0f);
}

void paintEffectsFlap (juce::Graphics& g, const PictureEntry& entry, int, const PictureContext& context)
{
    paintFlap (g, entry, context, juce::String::fromUTF8 ("CHORUS \xc2\xb7 DELAY"), Family::effects);
}

void paintTrackingFlap (juce::Graphics& g, const PictureEntry& entry, int, const PictureContext& context)
{
    paintFlap (g, entry, context, "TRACKING", Family::modulation);
}

} // namespace vornix::resources
