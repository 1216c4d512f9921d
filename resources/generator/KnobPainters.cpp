// Knobs, the bend knob and the thumbwheels: 64 frames from the lowest value to the highest.

#include "Painters.h"

#include <cmath>

namespace vornix::resources {

namespace {

// Knobs sweep from 30 to 330 degrees, clockwise from straight down.
constexpr float startAngle = 30.0f;
constexpr float endAngle = 330.0f;

// All radii are in pixels from the centre (cx, cy). From the inside out come the body, the value
// arc and, on large knobs, the scale marks.
struct KnobShape
{
    float cx, cy;
    float body;
    float arc, arcWidth;
    bool scale;
    float markInner, markOuter;
};

/** Large knobs carry a scale of 11 marks outside their value arc. */
KnobShape shapeFor (int width, int height)
{
    // Zeroed first, because the mark radii are not set for a knob without a scale.
    KnobShape s {};
    s.cx = (float) width / 2.0f;
    s.cy = (float) height / 2.0f;
    const float room = (float) std::min (width, height) / 2.0f - 0.5f;
    // The width alone decides on the scale, while the room comes from the smaller side. A 48 by 48
    // picture has room 23.5: marks from 21 to 23.5, arc at 18.9, body 16.7. At 24 by 24 the room
    // is 11.5, the arc 10.5 and the body 8.6.
    s.scale = width >= 40;
    if (s.scale)
    {
        s.markOuter = room;
        s.markInner = room - 2.5f;
        s.arc = room - 4.6f;
        s.arcWidth = 2.0f;
        s.body = room - 6.8f;
    }
    else
    {
        s.arc = room - 1.0f;
        s.arcWidth = 1.6f;
        s.body = room - 2.9f;
    }
    return s;
}

// Position from 0 to 1, both ends included: of 64 frames, frame 0 gives 0 and frame 63 gives 1. A
// single frame would divide by zero, so it counts as 0.
float frameValue (int frame, int frames)
{
    return frames > 1 ? (float) frame / (float) (frames - 1) : 0.0f;
}

juce::Colour litBy (juce::Colour base, float facing)
{
    return base.withMultipliedBrightness (0.75f + 0.55f * facing);
}

/** How much a direction (degrees clockwise from down) looks to the light at the top left. */
float facingLight (float degrees)
{
    // (-0.6, -0.8) is a unit vector to the upper left, so the dot product lies between -1 and 1
    // and is mapped to 0 to 1. A direction to the left gives 0.8, straight up 0.9, straight down
    // 0.1.
    const auto p = pointAtAngle (0.0f, 0.0f, 1.0f, degrees);
    return juce::jlimit (0.0f, 1.0f, 0.5f + 0.5f * (p.x * -0.6f + p.y * -0.8f));
}

// Paints from the bottom layer up: cylinder, rim, cap, pointer. Only the ticks and the pointer
// follow angle; the gradients and highlights stay put, so the light seems fixed while the knob
// turns.
void drawBody (juce::Graphics& g, float cx, float cy, float r, float angle)
{
    // The cylinder, lit from the top left.
    juce::ColourGradient body (palette::knobLight, cx - 0.45f * r, cy - 0.55f * r, palette::knobDark, cx + 0.6f * r,
                               cy + 0.75f * r, true);
    g.setGradientFill (body);
    g.fillEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);

    // The knurled rim: 24 ticks that turn with the knob.
    for (int i = 0; i < 24; ++i)
    {
        // The tick's brightness follows its turned angle, so the bright side stays at the top
        // left. With 64 frames the knob turns about 4.8 degrees per frame, less than half the 15
        // degrees between ticks, so the rim does not seem to run backwards.
        const float a = angle + 15.0f * (float) i;
        const auto inner = pointAtAngle (cx, cy, r * 0.80f, a);
        const auto outer = pointAtAngle (cx, cy, r * 0.97f, a);
        g.setColour (litBy (juce::Colour (0xff555a62), facingLight (a)).withAlpha (0.9f));
        g.drawLine (inner.x, inner.y, outer.x, outer.y, r > 10.0f ? 1.1f : 0.8f);
    }
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r, 0.8f);
    g.setColour (juce::Colours::white.withAlpha (0.16f));
    g.strokePath (arcBetween (cx, cy, r - 0.5f, 105.0f, 215.0f), juce::PathStrokeType (0.8f));

    // The cap.
    const float cap = r * 0.72f;
    // The cap ends at 0.72 of the radius, inside the ticks that begin at 0.80, and leaves them
    // visible.
    juce::ColourGradient top (juce::Colour (0xff3d4148), cx - cap, cy - cap, juce::Colour (0xff202226), cx + cap, cy + cap, false);
    g.setGradientFill (top);
    g.fillEllipse (cx - cap, cy - cap, 2.0f * cap, 2.0f * cap);
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.drawEllipse (cx - cap, cy - cap, 2.0f * cap, 2.0f * cap, 0.7f);

    // The pointer, from 35 to 90 per cent of the radius.
    const auto from = pointAtAngle (cx, cy, r * 0.35f, angle);
    // The pointer reaches past the cap onto the rim, so it has to be drawn after both. Its shadow
    // has a fixed offset and does not turn with it.
    const auto to = pointAtAngle (cx, cy, r * 0.90f, angle);
    juce::Path pointer;
    pointer.startNewSubPath (from);
    pointer.lineTo (to);
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.strokePath (pointer, juce::PathStrokeType (2.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                  juce::AffineTransform::translation (0.3f, 0.5f));
    g.setColour (palette::pointer);
    g.strokePath (pointer, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void drawArcTrack (juce::Graphics& g, const KnobShape& s)
{
    g.setColour (juce::Colour (0xff111214));
    // The track is 0.6 wider than the value arc, which leaves a dark edge of 0.3 pixels on each
    // side. It has to be drawn before the arc.
    g.strokePath (arcBetween (s.cx, s.cy, s.arc, startAngle, endAngle),
                  juce::PathStrokeType (s.arcWidth + 0.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void drawScale (juce::Graphics& g, const KnobShape& s, bool centreMark)
{
    for (int i = 0; i <= 10; ++i)
    {
        // Ten steps of 30 degrees cover the sweep from startAngle to endAngle exactly. A change to
        // either angle needs a new step here, or the marks no longer agree with the pointer.
        const float a = startAngle + 30.0f * (float) i;
        const bool major = i == 0 || i == 10 || (centreMark && i == 5);
        const auto inner = pointAtAngle (s.cx, s.cy, major ? s.markInner - 0.8f : s.markInner, a);
        const auto outer = pointAtAngle (s.cx, s.cy, s.markOuter, a);
        g.setColour (major ? palette::silk : palette::secondary);
        g.drawLine (inner.x, inner.y, outer.x, outer.y, 1.0f);
    }
}

} // namespace

void paintKnob (juce::Graphics& g, const PictureEntry& entry, int frame, const PictureContext&)
{
    const KnobShape s = shapeFor (entry.width, entry.height);
    const float value = frameValue (frame, entry.frames);
    // The middle of the sweep is 180 degrees, straight up. Frame 32 of 64 has the value 0.508 and
    // points to about 182.4 degrees.
    const float angle = startAngle + value * (endAngle - startAngle);
    if (s.scale)
        drawScale (g, s, false);
    drawArcTrack (g, s);
    if (value > 0.0f)
    {
        g.setColour (palette::accent (entry.arguments.accent));
        // The flat end stops the arc at the pointer's angle, where a rounded one would run past
        // it.
        g.strokePath (arcBetween (s.cx, s.cy, s.arc, startAngle, angle),
                      juce::PathStrokeType (s.arcWidth, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    }
    drawBody (g, s.cx, s.cy, s.body, angle);
}

void paintKnobShadow (juce::Graphics& g, const PictureEntry& entry, int, const PictureContext&)
{
    // Uses the same shape as the knob itself, so the shadow fits only if its picture has the
    // knob's width and height. The frame is ignored, so all frames look alike.
    const KnobShape s = shapeFor (entry.width, entry.height);
    juce::Path body;
    body.addEllipse (s.cx - s.body, s.cy - s.body, 2.0f * s.body, 2.0f * s.body);
    drawSoftShadow (g, body, 1.5f, 2.5f, 2.5f, 0.9f);
}

void paintBendKnob (juce::Graphics& g, const PictureEntry& entry, int frame, const PictureContext&)
{
    const KnobShape s = shapeFor (entry.width, entry.height);
    const float value = frameValue (frame, entry.frames);
    const float angle = startAngle + value * (endAngle - startAngle);
    const float centre = (startAngle + endAngle) / 2.0f;
    // The scale is drawn without asking s.scale, so a bend knob's picture must be at least 40
    // wide; below that the mark radii stay 0.
    drawScale (g, s, true);
    drawArcTrack (g, s);
    // The arc grows from the centre to either side, so its ends are put in order first. With 64
    // frames the two middle ones stand about 2.4 degrees off centre and still get a short arc; an
    // odd count such as 65 has a frame exactly at the centre, which gets none.
    if (std::abs (angle - centre) > 0.5f)
    {
        g.setColour (palette::accent (entry.arguments.accent));
        g.strokePath (arcBetween (s.cx, s.cy, s.arc, std::min (angle, centre), std::max (angle, centre)),
                      juce::PathStrokeType (s.arcWidth, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    }
    juce::Path body;
    body.addEllipse (s.cx - s.body, s.cy - s.body, 2.0f * s.body, 2.0f * s.body);
    // Here the shadow is part of the picture, unlike in paintKnob(). It comes after the scale and
    // the arc so that it falls on them, and before the body that covers its middle.
    drawSoftShadow (g, body, 1.0f, 1.8f, 2.0f, 0.5f);
    drawBody (g, s.cx, s.cy, s.body, angle);
}

void paintThumbwheel (juce::Graphics& g, const PictureEntry& entry, int frame, const PictureContext& context)
{
    // A strip read from its end shows its first picture for the highest value.
    bool inverted = false;
    // Looks for the knob that uses this strip. Without a match the strip is not inverted; with
    // several, the last one decides.
    for (const auto& [row, knob] : context.descriptors.knobs)
        if (knob.strip == entry.number())
            inverted = knob.invertedStrip;
    float value = frameValue (frame, entry.frames);
    if (inverted)
        value = 1.0f - value;

    const float w = (float) entry.width;
    const float h = (float) entry.height;
    const juce::Rectangle<float> housing (0.5f, 0.5f, w - 1.0f, h - 1.0f);
    g.setColour (juce::Colour (0xff0c0d0f));
    g.fillRoundedRectangle (housing, 3.0f);
    g.setColour (juce::Colours::white.withAlpha (0.14f));
    g.drawLine (2.0f, h - 0.5f, w - 2.0f, h - 0.5f, 1.0f);

    const juce::Rectangle<float> wheel = housing.reduced (3.0f, 2.5f);
    const float radius = wheel.getHeight() / 2.0f;
    const float cy = wheel.getCentreY();
    juce::ColourGradient cylinder (juce::Colour (0xff15171a), 0.0f, wheel.getY(), juce::Colour (0xff15171a), 0.0f,
                                   wheel.getBottom(), false);
    // Dark at both edges and brightest at 35 per cent of the height, which makes the flat strip
    // look like a cylinder lit from above.
    cylinder.addColour (0.35, juce::Colour (0xff50555e));
    cylinder.addColour (0.5, juce::Colour (0xff464b53));
    cylinder.addColour (0.75, juce::Colour (0xff2a2d32));
    g.setGradientFill (cylinder);
    g.fillRoundedRectangle (wheel, 2.0f);

    // Ribs every 12 degrees turn with the wheel; a marker shows where it stands.
    const float turn = (value - 0.5f) * 140.0f;
    // turn runs from -70 to +70 degrees, so 20 ribs either way, 240 degrees, are enough to fill
    // the visible part at both ends. Ribs beyond 84 degrees are left out, as they would crowd at
    // the edge.
    for (int k = -20; k <= 20; ++k)
    {
        const float a = turn + 12.0f * (float) k;
        if (std::abs (a) > 84.0f)
            continue;
        // Seen from the front, a rib's height follows the sine: ribs draw together towards the
        // edges, and a higher value moves them up. The cosine fades them, from full strength in
        // the middle to about a tenth at 84 degrees.
        const float y = cy - radius * std::sin (a * 3.14159265f / 180.0f);
        const float depth = std::cos (a * 3.14159265f / 180.0f);
        g.setColour (juce::Colours::black.withAlpha (0.55f * depth));
        g.fillRect (wheel.getX() + 1.0f, y - 0.5f, wheel.getWidth() - 2.0f, 1.0f);
        g.setColour (juce::Colours::white.withAlpha (0.12f * depth));
        g.fillRect (wheel.getX() + 1.0f, y + 0.5f, wheel.getWidth() - 2.0f, 0.8f);
    }
    if (entry.arguments.marker)
    {
        // The marker sits at the angle of rib k = 0 and is drawn over it. At the end values it is
        // 0.94 of the radius from the middle, so it stays on the wheel.
        const float markerY = cy - radius * std::sin (turn * 3.14159265f / 180.0f);
        g.setColour (palette::accent (Family::sources));
        g.fillRoundedRectangle (wheel.getX() + 0.5f, markerY - 1.0f, wheel.getWidth() - 1.0f, 2.0f, 0.8f);
    }
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.drawRoundedRectangle (wheel, 2.0f, 0.8f);
}

void paintToggleBat (juce::Graphics& g, const PictureEntry& entry, int frame, const PictureContext&)
{
    const float cx = (float) entry.width / 2.0f;
    const float cy = (float) entry.height / 2.0f;
    // The nut, then the bat pointing down (off) or up (on).
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.fillEllipse (cx - 5.5f + 0.8f, cy - 5.5f + 1.2f, 11.0f, 11.0f);
    drawNut (g, cx, cy, 5.5f, 2.0f);
    const bool on = frame == 1;
    // The tip is 3 pixels from the top or the bottom: in a picture 30 high, at 3 when on and at 27
    // when off. Any frame but 1 counts as off.
    const float tipY = on ? 3.0f : (float) entry.height - 3.0f;
    juce::Path bat;
    bat.startNewSubPath (cx - 1.6f, cy);
    bat.lineTo (cx - 2.4f, tipY);
    bat.lineTo (cx + 2.4f, tipY);
    bat.lineTo (cx + 1.6f, cy);
    bat.closeSubPath();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe4e7ea), cx - 2.0f, 0.0f, juce::Colour (0xff6d727a), cx + 2.5f,
                                             0.0f, false));
    g.fillPath (bat);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff4f5f6), cx - 2.2f, tipY - 2.0f, juce::Colour (0xff7d828a),
                                             cx + 2.2f, tipY + 2.0f, false));
    // The rounded tip is 5.8 wide and covers the bat's flat end of 4.8. It reaches 2.6 up and down
    // from tipY, which just fits into the 3 pixels left there.
    g.fillEllipse (cx - 2.9f, tipY - 2.6f, 5.8f, 5.2f);
}

} // namespace vornix::resources
