// Push buttons, lamps, latching buttons and switches: two positions that differ in shape,
// not in colour alone.

#include "Painters.h"

namespace vornix::resources {

namespace {

// The cap's outline in fixed pixels, independent of the entry's size; a press moves it down by
// one. Button and shadow both take their shape from here, so they stay aligned in either position.
juce::Rectangle<float> pushCap (const PictureEntry& entry, bool pressed)
{
    if (entry.arguments.size == ButtonSize::small)
        return juce::Rectangle<float> (1.5f, 1.0f, 9.5f, 9.5f).translated (0.0f, pressed ? 1.0f : 0.0f);
    return juce::Rectangle<float> (2.0f, 1.5f, 19.5f, 27.5f).translated (0.0f, pressed ? 1.0f : 0.0f);
}

// Shared by the push and latching buttons. It leaves its last colour set in the graphics context,
// so callers must set their own before drawing more.
void drawCap (juce::Graphics& g, juce::Rectangle<float> cap, bool pressed, bool round)
{
    // A press darkens the face in addition to the shift the caller has already applied to cap.
    const juce::Colour face = pressed ? juce::Colour (0xff272a30) : palette::buttonCap;
    g.setGradientFill (juce::ColourGradient (face.brighter (0.25f), cap.getX(), cap.getY(), face.darker (0.35f), cap.getRight(),
                                             cap.getBottom(), false));
    if (round)
        g.fillEllipse (cap);
    else
        g.fillRoundedRectangle (cap, 3.0f);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    if (round)
        g.drawEllipse (cap, 0.8f);
    else
        g.drawRoundedRectangle (cap, 3.0f, 0.8f);
    // The highlight on the upper edge, weaker once pressed.
    g.setColour (juce::Colours::white.withAlpha (pressed ? 0.10f : 0.22f));
    // A round cap needs an arc that follows its rim, 0.8 pixels inside it. The straight line for
    // the other shape stops 2.5 pixels short of each side to keep clear of the rounded corners.
    if (round)
        g.strokePath (arcBetween (cap.getCentreX(), cap.getCentreY(), cap.getWidth() / 2.0f - 0.8f, 110.0f, 230.0f),
                      juce::PathStrokeType (0.9f));
    else
        g.fillRect (cap.getX() + 2.5f, cap.getY() + 0.8f, cap.getWidth() - 5.0f, 1.0f);
}

} // namespace

void paintPushButton (juce::Graphics& g, const PictureEntry& entry, int frame, const PictureContext&)
{
    const bool pressed = frame == 1;
    const bool small = entry.arguments.size == ButtonSize::small;
    // Small also means round: the small cap is 9.5 by 9.5, so its ellipse is a circle.
    drawCap (g, pushCap (entry, pressed), pressed, small);
    if (! small)
    {
        // A concave finger rest.
        const auto cap = pushCap (entry, pressed);
        // Dark at the top and faintly light at the bottom, the reverse of a raised surface under
        // light from above, which makes the rest look hollow.
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.30f), cap.getX(), cap.getY() + 4.0f,
                                                 juce::Colours::white.withAlpha (0.06f), cap.getX(), cap.getBottom() - 4.0f, false));
        g.fillRoundedRectangle (cap.reduced (3.5f, 4.5f), 2.0f);
    }
}

void paintPushButtonShadow (juce::Graphics& g, const PictureEntry& entry, int frame, const PictureContext&)
{
    const bool pressed = frame == 1;
    juce::Path cap;
    if (entry.arguments.size == ButtonSize::small)
        cap.addEllipse (pushCap (entry, pressed));
    else
        cap.addRoundedRectangle (pushCap (entry, pressed), 3.0f);
    // Frame 1 uses smaller values for the first three numbers, so the shadow draws in as the cap
    // sinks toward the panel.
    drawSoftShadow (g, cap, pressed ? 0.6f : 1.2f, pressed ? 0.8f : 2.0f, pressed ? 1.0f : 2.0f, 0.9f);
}

// Frame 0 is the dark lamp and any other frame the lit one. The bezel may be round or square, but
// the lens is a circle in both cases.
void paintLamp (juce::Graphics& g, const PictureEntry& entry, int frame, const PictureContext&)
{
    const float w = (float) entry.width;
    const float h = (float) entry.height;
    const float cx = w / 2.0f;
    const float cy = h / 2.0f;
    const bool round = entry.arguments.bezel == Bezel::round;
    const juce::Rectangle<float> bezel (0.5f, 0.5f, w - 1.0f, h - 1.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff6a7079), 0.0f, 0.0f, juce::Colour (0xff141518), w, h, false));
    if (round)
        g.fillEllipse (bezel);
    else
        g.fillRoundedRectangle (bezel, 2.0f);

    // Taken from the width alone, so the lens stays a circle in a picture that isn't square. A
    // width of 12 gives 6 - 1.8 = 4.2.
    const float r = w / 2.0f - 1.8f;
    const juce::Rectangle<float> lens (cx - r, cy - r, 2.0f * r, 2.0f * r);
    if (frame == 0)
    {
        g.setGradientFill (juce::ColourGradient (palette::lampOff.brighter (0.35f), cx - r, cy - r, palette::lampOff.darker (0.5f),
                                                 cx + r, cy + r, false));
        g.fillEllipse (lens);
    }
    else
    {
        // A radial glow, centred slightly up and to the left. It runs out to full transparency
        // beyond the lens, so the light fades over the bezel instead of ending in a hard edge.
        juce::ColourGradient glow (juce::Colour (0xffffe2d6), cx - 0.8f, cy - 0.8f, palette::lampOn.withAlpha (0.0f), cx + r + 2.0f,
                                   cy, true);
        glow.addColour (0.35, juce::Colour (0xffff8a70));
        glow.addColour (0.7, palette::lampOn);
        g.setGradientFill (glow);
        // Larger than the lens so that light spills onto the bezel: at width 12 the radius is 4.2
        // + 1.4 = 5.6, still inside the picture's half width of 6.
        g.fillEllipse (lens.expanded (1.4f));
    }
    g.setColour (juce::Colours::white.withAlpha (frame == 0 ? 0.30f : 0.6f));
    // The reflection lies above and left of the centre and is drawn over both states, stronger
    // when lit so that it still shows against the glow.
    g.fillEllipse (cx - r * 0.55f, cy - r * 0.7f, r * 0.6f, r * 0.45f);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawEllipse (lens, 0.6f);
}

// Frame 0 is off and frame 1 is on. Frame 2 is the off look at 40 percent opacity, since on is
// true for frame 1 alone.
void paintLatchButton (juce::Graphics& g, const PictureEntry& entry, int frame, const PictureContext&)
{
    const juce::Colour led = palette::curve (entry.arguments.colour);
    const bool on = frame == 1;
    // Fading the finished button as one layer keeps the cap from showing through the window, as it
    // would if each shape were made transparent. The layer must be closed by the matching call at
    // the end, under the same condition.
    if (frame == 2)
        g.beginTransparencyLayer (0.4f);
    const juce::Rectangle<float> cap = juce::Rectangle<float> (1.0f, 1.0f, 9.5f, 10.0f).translated (0.0f, on ? 1.0f : 0.0f);
    drawCap (g, cap, on, false);
    // The coloured window on the cap: dim when off, lit when on.
    const juce::Rectangle<float> window (cap.getX() + 2.0f, cap.getY() + 2.0f, cap.getWidth() - 4.0f, 2.5f);
    // The off colour is a darker, greyer version of the led colour, so the button can still be
    // told by its hue.
    g.setColour (on ? led : led.withMultipliedBrightness (0.35f).withMultipliedSaturation (0.7f));
    g.fillRoundedRectangle (window, 0.8f);
    if (on)
    {
        // A translucent patch one pixel larger on each side, laid over the window as a halo.
        g.setColour (led.withAlpha (0.35f));
        g.fillRoundedRectangle (window.expanded (1.0f), 1.2f);
    }
    if (frame == 2)
        g.endTransparencyLayer();
}

void paintSlideSwitch (juce::Graphics& g, const PictureEntry& entry, int frame, const PictureContext&)
{
    const float w = (float) entry.width;
    g.setColour (palette::track);
    g.fillRoundedRectangle (0.5f, 1.0f, w - 1.0f, 3.0f, 1.5f);
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    g.fillRect (1.5f, 4.0f, w - 3.0f, 0.8f);
    // The knob sits at the left for one mode and at the right for the other.
    const float x = frame == 0 ? 0.5f : w - 8.5f;
    g.setGradientFill (juce::ColourGradient (palette::handle, x, 0.0f, palette::handle.darker (0.35f), x, 5.0f, false));
    g.fillRoundedRectangle (x, 0.0f, 8.0f, 5.0f, 1.2f);
    g.setColour (juce::Colour (0xff2e2c27));
    // Half a pixel either side of the knob's middle, so the grip stays centred wherever the knob
    // sits.
    g.fillRect (x + 3.5f, 1.0f, 1.0f, 3.0f);
}

void paintInverterSwitch (juce::Graphics& g, const PictureEntry& entry, int frame, const PictureContext&)
{
    // The bezel takes its colour from the skin named in the entry, so each skin needs its own
    // picture of this switch.
    const SkinColours skinColour = skinColours (entry.arguments.skin);
    const float w = (float) entry.width;
    const float h = (float) entry.height;
    const juce::Rectangle<float> bezel (1.5f, 0.5f, w - 3.0f, h - 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillRoundedRectangle (bezel.translated (0.8f, 1.0f), 2.5f);
    g.setColour (skinColour.frameLine.darker (0.4f));
    g.fillRoundedRectangle (bezel, 2.5f);
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    g.drawRoundedRectangle (bezel.reduced (0.5f), 2.2f, 0.7f);

    // A rocker: the half that is pressed in lies dark and low, the other stands out lit.
    const juce::Rectangle<float> rocker = bezel.reduced (2.0f, 2.0f);
    // The rocker is split exactly in half, without gap or overlap. A 20 by 30 picture has a 17 by
    // 29 bezel and a 13 by 25 rocker, so each half is 12.5 high.
    const auto upper = rocker.withHeight (rocker.getHeight() / 2.0f);
    const auto lower = rocker.withTrimmedTop (rocker.getHeight() / 2.0f);
    // Frame 1 pushes the upper half in and raises the lower; any other frame does the opposite.
    // Light and mark both follow the raised half.
    const bool upperIn = frame == 1;
    const auto raised = upperIn ? lower : upper;
    const auto sunk = upperIn ? upper : lower;
    g.setColour (juce::Colour (0xff16181b));
    g.fillRoundedRectangle (sunk, 1.5f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4d525a), raised.getX(), raised.getY(), juce::Colour (0xff24272c),
                                             raised.getRight(), raised.getBottom(), false));
    g.fillRoundedRectangle (raised, 1.5f);
    g.setColour (juce::Colours::white.withAlpha (0.25f));
    g.fillRect (raised.getX() + 1.5f, raised.getY() + 0.6f, raised.getWidth() - 3.0f, 0.9f);
    // The raised half carries the mark of its position: a plus for normal, a minus inverted.
    const float cx = raised.getCentreX();
    const float cy = raised.getCentreY();
    g.setColour (palette::silk);
    // The horizontal bar is common to both marks and is the whole minus; frame 0 adds the upright
    // that turns it into a plus.
    g.fillRect (cx - 2.5f, cy - 0.5f, 5.0f, 1.2f);
    if (frame == 0)
        g.fillRect (cx - 0.6f, cy - 2.9f, 1.2f, 5.0f);
}

} // namespace vornix::resources
