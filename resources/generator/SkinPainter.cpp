// The skins: the toolbar strip and the whole instrument panel behind the widgets, with its
// brushed ground, side cheeks, module frames, printed jacks and slots, and labels.

#include "SkinParts.h"

namespace vornix::resources {

namespace {

// Drawing here relies on this fixed width and not on the entry's; only the height is taken from
// the entry.
constexpr int skinWidth = 920;

/** The ground with a faint vertical grain, within three levels of its colour. */
void drawGround (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour ground, std::uint32_t seed)
{
    // Left uncleared, since the loops below write every pixel.
    juce::Image grain (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    juce::Image::BitmapData pixels (grain, juce::Image::BitmapData::writeOnly);
    Seeded random (seed);
    std::vector<float> column ((std::size_t) area.getWidth());
    float drift = 0.0f;
    for (float& c : column)
    {
        // Each column keeps four fifths of the previous drift, so neighbouring columns have
        // related shades and the grain forms soft bands instead of noise. Only the stored value is
        // limited to 2, not the running drift.
        drift = 0.8f * drift + 0.9f * random.signedNext();
        c = juce::jlimit (-2.0f, 2.0f, drift);
    }
    for (int x = 0; x < area.getWidth(); ++x)
    {
        float streak = 0.0f;
        int run = 0;
        for (int y = 0; y < area.getHeight(); ++y)
        {
            // A streak covers one row more than run says: the row that sets run to 6 is followed
            // by six that count it down, seven in all. As run starts at 0, the first row of each
            // column draws a new streak.
            if (run-- <= 0)
            {
                streak = random.signedNext();
                run = 6 + (int) (random.next() * 30.0f);
            }
            // The same level goes to red, green and blue, which keeps the tint. Limiting each
            // channel to 0 to 255 stops a dark one from wrapping: 1 - 3 would turn into 254 as a
            // byte.
            const int level = juce::roundToInt (juce::jlimit (-3.0f, 3.0f, column[(std::size_t) x] + streak));
            pixels.setPixelColour (x, y, juce::Colour ((juce::uint8) juce::jlimit (0, 255, (int) ground.getRed() + level),
                                                       (juce::uint8) juce::jlimit (0, 255, (int) ground.getGreen() + level),
                                                       (juce::uint8) juce::jlimit (0, 255, (int) ground.getBlue() + level)));
        }
    }
    g.drawImageAt (grain, area.getX(), area.getY());
}

// Paints both side strips over the ground, in wood or in metal depending on the skin. The seed is
// offset by the side, so the two wooden cheeks differ from each other but come out the same on
// each run.
void drawCheeks (juce::Graphics& g, const SkinColours& colours, int top, int height, std::uint32_t seed)
{
    constexpr int cheek = 22;
    for (int side = 0; side < 2; ++side)
    {
        const juce::Rectangle<int> r (side == 0 ? 0 : skinWidth - cheek, top, cheek, height);
        if (colours.woodCheeks)
        {
            // Walnut: warm grain running down the cheek.
            g.setColour (colours.cheek);
            g.fillRect (r);
            Seeded random (seed + (std::uint32_t) side);
            for (int line = 0; line < 26; ++line)
            {
                const float x = (float) r.getX() + random.next() * (float) cheek;
                juce::Path grain;
                grain.startNewSubPath (x, (float) top);
                float wander = x;
                for (int y = top; y <= top + height; y += 40)
                {
                    // Each line wanders a little every 40 rows, held within the cheek so that its
                    // course can't stray onto the panel.
                    wander = juce::jlimit ((float) r.getX(), (float) r.getRight(), wander + random.signedNext() * 1.6f);
                    grain.lineTo (wander, (float) y);
                }
                g.setColour ((random.next() < 0.5f ? juce::Colours::black : juce::Colour (0xffc8905a)).withAlpha (0.10f + 0.12f * random.next()));
                g.strokePath (grain, juce::PathStrokeType (0.6f + random.next() * 1.4f));
            }
        }
        else
        {
            g.setGradientFill (juce::ColourGradient (colours.cheek.brighter (0.25f), (float) r.getX(), 0.0f, colours.cheek.darker (0.3f),
                                                     (float) r.getRight(), 0.0f, false));
            g.fillRect (r);
            // The last argument changes from screw to screw so that neighbours don't look alike.
            // With top at 27 the screws fall at 67, 307 and 547, giving 0.6, 0.9 and 1.2 before
            // the cycle repeats.
            for (int y = top + 40; y < top + height - 20; y += 240)
                drawScrew (g, (float) r.getCentreX(), (float) y, 4.0f, 0.6f + 0.3f * (float) ((y / 240) % 3));
        }
        // The edge toward the panel: lit on the left cheek's inner side, shaded on the right.
        g.setColour (side == 0 ? juce::Colours::black.withAlpha (0.6f) : juce::Colours::white.withAlpha (0.08f));
        // One column just inside the cheek: 21 on the left, 898 on the right.
        g.fillRect (side == 0 ? r.getRight() - 1 : r.getX(), top, 1, height);
    }
}

void drawToolbarStrip (juce::Graphics& g, const Fonts& fonts)
{
    drawToolbarGround (g, (float) skinWidth, 0.0f);

    // Rules between the toolbar's groups of controls.
    for (const float x : { 73.5f, 407.5f, 478.5f, 655.5f, 732.5f, 783.5f })
    {
        // A dark line with a faint light one beside it reads as a groove cut into the strip.
        g.setColour (juce::Colours::black.withAlpha (0.8f));
        g.fillRect (x, 4.0f, 1.0f, 19.0f);
        g.setColour (juce::Colours::white.withAlpha (0.08f));
        g.fillRect (x + 1.0f, 4.0f, 1.0f, 19.0f);
    }
    g.setColour (palette::silk);
    const juce::Font label = fonts.label (9.0f);
    const float baseline = 15.0f;
    // Subtracting the measured width aligns each label to the right, so it ends at a fixed x (504,
    // 572 and 624) whatever the font.
    drawTextAt (g, "CHAN", label, 504.0f - textWidth ("CHAN", label), baseline);
    drawTextAt (g, "POLY", label, 572.0f - textWidth ("POLY", label), baseline);
    drawTextAt (g, "SKIN", label, 624.0f - textWidth ("SKIN", label), baseline);
}

/** The strip above the synthesizer panel, mostly scrolled out of sight: the maker and the
    instrument's name. */
void drawHeader (juce::Graphics& g, const SkinColours& colours, const Fonts& fonts)
{
    const float y = (float) toolbarHeight;
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillRect (28.0f, y + 50.0f, 864.0f, 1.0f);
    g.setColour (colours.frameHighlight.withAlpha (0.6f));
    g.fillRect (28.0f, y + 51.0f, 864.0f, 1.0f);
    g.setColour (palette::silk);
    drawTextAt (g, "VORNAK", fonts.title (12.0f), 30.0f, y + 46.0f);
    const juce::Font maker = fonts.label (9.0f);
    drawTextAt (g, "QUARVEL", maker, 890.0f - textWidth ("QUARVEL", maker), y + 46.0f);
    g.setColour (palette::accent (Family::sources));
    // The underline is measured with the title's own font and size; change both together or it no
    // longer matches the text.
    g.fillRect (30.0f, y + 48.0f, textWidth ("VORNAK", fonts.title (12.0f)), 1.0f);
}

} // namespace

// Moving the drawing up by y makes a small picture show the slice of the strip it will cover: with
// y = 5, its top row gets the gradient's row 5, so picture and skin join without a seam. The saved
// state undoes the shift for whatever the caller draws next.
void drawToolbarGround (juce::Graphics& g, float width, float y)
{
    juce::Graphics::ScopedSaveState state (g);
    g.addTransform (juce::AffineTransform::translation (0.0f, -y));
    const float h = (float) toolbarHeight;
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1d2024), 0.0f, 0.0f, juce::Colour (0xff121316), 0.0f, h, false));
    g.fillRect (0.0f, 0.0f, width, h);
    g.setColour (juce::Colour (0xff4a505a));
    g.fillRect (0.0f, 0.0f, width, 1.0f);
    g.setColour (juce::Colours::black);
    g.fillRect (0.0f, h - 1.0f, width, 1.0f);
}

// Works from back to front. The opaque ground has to come before the cheeks and header, which lie
// on it, and the panels' printing goes last. The seeds depend only on the skin number, so painting
// a skin again gives the same grain.
void paintSkin (juce::Graphics& g, const PictureEntry& entry, int, const PictureContext& context)
{
    const int skin = entry.arguments.skin;
    const SkinColours colours = skinColours (skin);
    const int panelHeight = entry.height - toolbarHeight;

    drawToolbarStrip (g, context.fonts);
    drawGround (g, { 0, toolbarHeight, skinWidth, panelHeight }, colours.ground, 0x5eed0000u + (std::uint32_t) skin);
    drawCheeks (g, colours, toolbarHeight, panelHeight, 0xc4eec000u + (std::uint32_t) skin);
    drawHeader (g, colours, context.fonts);

    for (const Panel panel : allPanels)
    {
        // Restores the origin after each panel; otherwise the offsets would add up and push later
        // panels too far down.
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (0, toolbarHeight + panelTop (panel));
        // Frames go before the widgets' marks, so slots and labels end up on top of them.
        printModuleFrames (g, panel, colours, context);
        printPanelWidgets (g, panel, colours, context);
    }
}

} // namespace vornix::resources
