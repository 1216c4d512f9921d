/*
 * Loads the lettering faces, measures and places text, and paints small metal and plastic parts
 * from plain JUCE shapes. Text runs through one chain: a box gives a baseline, a centre gives a
 * left edge, and drawTextAt rounds both to whole pixels and draws in the colour the caller has set
 * on g. The parts are painted from back to front, so the order of the fills within a method
 * matters. They leave their last colour set on g, so a caller sets its own before it draws on.
 */
#include "PaintKit.h"

#include <cmath>
#include <stdexcept>

namespace vornix::resources {

namespace {

// A missing, unreadable or empty font file throws here. The Fonts constructor calls this from its
// initialiser list, so the exception leaves it and no half-loaded Fonts exists.
juce::Typeface::Ptr loadFace (const std::string& folder, const char* file)
{
    const juce::File path = juce::File (folder).getChildFile (file);
    juce::MemoryBlock data;
    if (! path.loadFileAsData (data) || data.getSize() == 0)
        throw std::runtime_error ("cannot read the font " + path.getFullPathName().toStdString());
    // JUCE takes its own copy of the font data, so the local block may go when this returns.
    return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
}

constexpr float pi = 3.14159265358979f;

/** DejaVu's line (ascent and descent) is 1.164 of its em: a face of size px has an em of
    size px, as text sizes are meant everywhere in the editor. */
juce::Font ofSize (juce::Typeface::Ptr face, float size)
{
    // JUCE's font height means ascent plus descent, not the em, hence the factor: a size of 11
    // asks for a height of 12.804.
    return juce::Font (face).withHeight (size * 1.164f);
}

} // namespace

Fonts::Fonts (const std::string& folder)
    : regular (loadFace (folder, "DejaVuSans.ttf")),
      boldFace (loadFace (folder, "DejaVuSans-Bold.ttf")),
      condensedBold (loadFace (folder, "DejaVuSansCondensed-Bold.ttf"))
{
}

juce::Font Fonts::title (float size) const
{
    juce::Font font = ofSize (condensedBold, size);
    // JUCE takes extra kerning as a share of the font's height, so dividing by the height gives a
    // fixed 1 px at any size.
    font.setExtraKerningFactor (1.0f / font.getHeight());
    return font;
}

juce::Font Fonts::label (float size) const
{
    juce::Font font = ofSize (condensedBold, size);
    // The same conversion as in title, for 0.4 px between letters.
    font.setExtraKerningFactor (0.4f / font.getHeight());
    return font;
}

juce::Font Fonts::value (float size) const
{
    return ofSize (regular, size);
}

juce::Font Fonts::bold (float size) const
{
    return ofSize (boldFace, size);
}

// Measures the drawn outlines from the pen's start at 0 to the right edge of the last ink, so the
// advance and letter spacing after the last glyph are left out. Text without ink gives 0.
float textWidth (const juce::String& text, const juce::Font& font)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    juce::Path ink;
    glyphs.createPath (ink);
    return ink.getBounds().getRight();
}

float capHeight (const juce::Font& font)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, "H", 0.0f, 0.0f);
    juce::Path ink;
    glyphs.createPath (ink);
    // The baseline lies at 0 and y grows downwards, so the top of the H is negative and the sign
    // is turned.
    return -ink.getBounds().getY();
}

void drawTextAt (juce::Graphics& g, const juce::String& text, const juce::Font& font, float x, float baseline)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, std::round (x), std::round (baseline));
    glyphs.draw (g);
}

void drawTextCentred (juce::Graphics& g, const juce::String& text, const juce::Font& font, float cx, float baseline)
{
    // The rounding comes last, in drawTextAt: with cx 50 and a width of 21 the left end is 39.5
    // and lands on 40, so the centre may be off by up to half a pixel.
    drawTextAt (g, text, font, cx - textWidth (text, font) / 2.0f, baseline);
}

void drawTextInBox (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Rectangle<float> box)
{
    // The baseline lies half a capital below the middle: for a centre at 20 and capitals 8 px high
    // it is 24, and they fill 16 to 24.
    drawTextCentred (g, text, font, box.getCentreX(), box.getCentreY() + capHeight (font) / 2.0f);
}

void drawNut (juce::Graphics& g, float cx, float cy, float nutRadius, float holeRadius)
{
    // The hexagon, a flat face on top, each face lit by how much it looks to the top left.
    juce::Point<float> corners[6];
    for (int i = 0; i < 6; ++i)
    {
        const float a = pi / 3.0f * (float) i;
        // Corners lie at 0, 60, 120 degrees and so on, which puts the flat faces at the top and
        // bottom. nutRadius must be above zero, as facing below is divided by a length that
        // shrinks with it.
        corners[i] = { cx + nutRadius * std::cos (a), cy + nutRadius * std::sin (a) };
    }
    const juce::Point<float> centre (cx, cy);
    const juce::Point<float> light (-0.6f, -0.8f);
    for (int i = 0; i < 6; ++i)
    {
        const auto& a = corners[i];
        const auto& b = corners[(i + 1) % 6];
        const juce::Point<float> middle ((a.x + b.x) / 2.0f - cx, (a.y + b.y) / 2.0f - cy);
        // The light vector has length 1, so this is the cosine between face and light, from -1 to
        // 1. The top face gets 0.8 and a brightness factor of 1.036, the bottom one -0.8 and
        // 0.524.
        const float facing = (middle.x * light.x + middle.y * light.y) / middle.getDistanceFromOrigin();
        juce::Path face;
        face.startNewSubPath (centre);
        face.lineTo (a);
        face.lineTo (b);
        face.closeSubPath();
        g.setColour (palette::nut.withMultipliedBrightness (0.78f + 0.32f * facing));
        g.fillPath (face);
    }
    // The collar and the hole.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff7d838c), cx - holeRadius, cy - holeRadius,
                                             juce::Colour (0xff3c4047), cx + holeRadius, cy + holeRadius, false));
    // The collar is a full disc 1.6 px wider than the hole; the hole painted over it leaves the
    // ring.
    g.fillEllipse (cx - holeRadius - 1.6f, cy - holeRadius - 1.6f, (holeRadius + 1.6f) * 2.0f, (holeRadius + 1.6f) * 2.0f);
    g.setColour (palette::hole);
    g.fillEllipse (cx - holeRadius, cy - holeRadius, holeRadius * 2.0f, holeRadius * 2.0f);
    g.setColour (juce::Colours::white.withAlpha (0.10f));
    g.drawEllipse (cx - holeRadius + 0.5f, cy - holeRadius + 0.5f, holeRadius * 2.0f - 1.0f, holeRadius * 2.0f - 1.0f, 0.6f);
}

void drawSlot (juce::Graphics& g, juce::Rectangle<float> slot)
{
    // Half the shorter side as the radius makes the ends of the slot fully round, whichever way it
    // lies.
    const float corner = std::min (slot.getWidth(), slot.getHeight()) / 2.0f;
    g.setColour (juce::Colours::white.withAlpha (0.10f));
    // The light copy goes first and 1 px lower, so that the track painted over it leaves only its
    // lower edge in sight.
    g.fillRoundedRectangle (slot.translated (0.0f, 1.0f), corner);
    g.setColour (palette::track);
    g.fillRoundedRectangle (slot, corner);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillRoundedRectangle (slot.withHeight (std::min (1.5f, slot.getHeight())), corner / 2.0f);
}

// Stacks steps + 1 faint layers, widest first, so that the dark builds up towards the shape. A
// radius of 3 with opacity 0.4 gives four layers of 0.1 whose strokes reach 3.25, 2.25, 1.25 and
// 0.25 px beyond the outline. Deep inside, where only the fills add up, the result is about 0.34.
void drawSoftShadow (juce::Graphics& g, const juce::Path& shape, float offsetX, float offsetY, float radius, float opacity)
{
    const int steps = std::max (1, (int) std::ceil (radius));
    for (int i = steps; i >= 0; --i)
    {
        const float grow = (float) i;
        juce::Path layer (shape);
        layer.applyTransform (juce::AffineTransform::translation (offsetX, offsetY));
        g.setColour (juce::Colours::black.withAlpha (opacity / (float) (steps + 1)));
        g.strokePath (layer, juce::PathStrokeType (grow * 2.0f + 0.5f, juce::PathStrokeType::curved));
        g.fillPath (layer);
    }
}

void drawButtonCap (juce::Graphics& g, juce::Rectangle<float> cap, bool pressed, float corner)
{
    const juce::Rectangle<float> face = cap.translated (0.0f, pressed ? 1.0f : 0.0f);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    // The shadow is placed from cap, not from face, so it stays where it is when the pressed face
    // moves down onto it.
    g.fillRoundedRectangle (cap.translated (0.5f, 1.0f), corner);
    const juce::Colour base = pressed ? juce::Colour (0xff24272c) : palette::buttonCap;
    g.setGradientFill (juce::ColourGradient (base.brighter (0.15f), 0.0f, face.getY(), base.darker (0.25f), 0.0f, face.getBottom(), false));
    g.fillRoundedRectangle (face, corner);
    g.setColour (juce::Colours::white.withAlpha (pressed ? 0.06f : 0.18f));
    // The highlight stops one corner radius short of each end, to stay on the straight part of the
    // edge.
    g.fillRect (face.getX() + corner, face.getY() + 0.5f, face.getWidth() - 2.0f * corner, 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawRoundedRectangle (face, corner, 0.7f);
}

void drawScrew (juce::Graphics& g, float cx, float cy, float radius, float angle)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffa7adb5), cx - radius, cy - radius, juce::Colour (0xff4b5058),
                                             cx + radius, cy + radius, false));
    g.fillEllipse (cx - radius, cy - radius, radius * 2.0f, radius * 2.0f);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawEllipse (cx - radius, cy - radius, radius * 2.0f, radius * 2.0f, 0.7f);
    // The angle is in radians, 0 being a level slot, and the slot reaches three quarters of the
    // radius to either side.
    const float dx = std::cos (angle) * radius * 0.75f;
    const float dy = std::sin (angle) * radius * 0.75f;
    g.setColour (juce::Colour (0xff24272c));
    g.drawLine (cx - dx, cy - dy, cx + dx, cy + dy, 1.2f);
}

juce::Point<float> pointAtAngle (float cx, float cy, float radius, float degrees)
{
    const float a = degrees * pi / 180.0f;
    // With y growing downwards, 0 degrees gives the point below the centre, 90 the one to its left
    // and 180 the one above.
    return { cx - radius * std::sin (a), cy + radius * std::cos (a) };
}

juce::Path arcBetween (float cx, float cy, float radius, float fromDegrees, float toDegrees)
{
    // JUCE's arcs run clockwise from twelve o'clock; ours from six o'clock.
    juce::Path arc;
    // The angles are not wrapped: 45 to 315 becomes 225 to 495, one clockwise sweep of 270 degrees
    // over the top. The last argument starts a new sub-path, so no line leads into the arc.
    arc.addCentredArc (cx, cy, radius, radius, 0.0f, (fromDegrees + 180.0f) * pi / 180.0f, (toDegrees + 180.0f) * pi / 180.0f, true);
    return arc;
}

} // namespace vornix::resources
