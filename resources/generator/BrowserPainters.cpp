// The preset browser's pictures: its image buttons, its bar and the morph pad.

#include "Painters.h"

#include <cmath>

namespace vornix::resources {

namespace {

// The lens is a circle of radius 5 around (c.x - 1, c.y - 1), and both bars are centred on that
// point rather than on c. The handle starts at c + 2.5, about where the rim crosses the diagonal:
// -1 + 5 * 0.707 = 2.54.
void drawMagnifier (juce::Graphics& g, juce::Point<float> c, bool plus, bool minus)
{
    g.drawEllipse (c.x - 6.0f, c.y - 6.0f, 10.0f, 10.0f, 1.5f);
    g.drawLine (c.x + 2.5f, c.y + 2.5f, c.x + 6.5f, c.y + 6.5f, 2.0f);
    // A plus sign is the minus bar with an upright added, so the level bar is drawn for either
    // sign.
    if (plus || minus)
        g.fillRect (c.x - 3.5f, c.y - 1.6f, 5.0f, 1.2f);
    if (plus)
        g.fillRect (c.x - 1.6f, c.y - 3.5f, 1.2f, 5.0f);
}

/** The memory numbers, as the bar shows them: 1 West, 2 North, 3 South, 4 East. */
void drawCompass (juce::Graphics& g, juce::Point<float> c, int memory)
{
    // Indexed by the memory number itself, which must lie within 0 to 4. Row 0 only fills the
    // place before memory 1; its zero direction would flatten the needle to nothing.
    static const float directions[5][2] = { { 0, 0 }, { -1, 0 }, { 0, -1 }, { 0, 1 }, { 1, 0 } };
    g.drawEllipse (c.x - 5.5f, c.y - 5.5f, 11.0f, 11.0f, 1.0f);
    const float dx = directions[memory][0], dy = directions[memory][1];
    juce::Path p;
    // The tip lies 7 pixels out along the direction, 1.5 beyond the ring, and the base runs 2.5 to
    // each side of the centre at right angles to it. Memory 2 has (0, -1), which puts the tip at
    // (c.x, c.y - 7) and the base at c.x + 2.5 and c.x - 2.5.
    p.addTriangle (c.x + dx * 7.0f, c.y + dy * 7.0f, c.x - dy * 2.5f, c.y + dx * 2.5f, c.x + dy * 2.5f, c.y - dx * 2.5f);
    g.fillPath (p);
}

} // namespace

// The held-down look comes from the entry's arguments and not from the frame number, so each state
// is a table row of its own. The switch has a case for every BrowserIcon and no default; an icon
// added to the enum without a case would leave a bare cap.
void paintBrowserButton (juce::Graphics& g, const PictureEntry& entry, int, const PictureContext& context)
{
    const bool pressed = entry.arguments.pressed;
    const BrowserIcon icon = entry.arguments.browserIcon;
    // The cap ends 1.5 pixels above the picture's bottom edge, so the pressed position, one pixel
    // lower, still fits inside.
    const juce::Rectangle<float> unpressed (0.5f, 0.5f, (float) entry.width - 1.5f, (float) entry.height - 2.0f);
    drawButtonCap (g, unpressed, pressed, 3.0f);
    // drawButtonCap gets the unmoved rectangle and the flag, while the icon is laid out on this
    // moved one so that it goes down with the press.
    const juce::Rectangle<float> cap = unpressed.translated (0.0f, pressed ? 1.0f : 0.0f);

    const juce::Colour ink = pressed ? palette::accent (Family::sources) : palette::silk;
    g.setColour (ink);
    const auto c = cap.getCentre();
    const juce::Font label = context.fonts.label (9.0f);
    switch (icon)
    {
        case BrowserIcon::zoomIn:
        // minus is true for both icons, so plus alone tells zooming in from zooming out.
        case BrowserIcon::zoomOut: drawMagnifier (g, c.translated (-0.5f, -0.5f), icon == BrowserIcon::zoomIn, true); break;
        case BrowserIcon::actualSize: drawTextInBox (g, "1:1", label, cap); break;
        case BrowserIcon::fit:
            g.drawRect (juce::Rectangle<float> (16.0f, 11.0f).withCentre (c), 1.0f);
            g.drawLine (c.x - 5.0f, c.y, c.x + 5.0f, c.y, 1.0f);
            g.drawLine (c.x, c.y - 3.0f, c.x, c.y + 3.0f, 1.0f);
            break;
        case BrowserIcon::selectAll:
        case BrowserIcon::selectNone: drawTextInBox (g, icon == BrowserIcon::selectAll ? "ALL" : "NONE", label, cap); break;
        case BrowserIcon::save:
        case BrowserIcon::load:
        {
            const int memory = entry.arguments.memory;
            // The compass sits 7 pixels left of the centre and its needle is 7 long, so even
            // memory 4, pointing East, stops at c.x, 2 pixels short of the label.
            drawCompass (g, c.translated (-7.0f, 0.0f), memory);
            drawTextAt (g, (icon == BrowserIcon::save ? "S" : "L") + juce::String (memory), label, c.x + 2.0f, c.y + capHeight (label) / 2.0f);
            break;
        }
        case BrowserIcon::previous:
        case BrowserIcon::next:
        {
            juce::Path p;
            // The sign mirrors the triangle about the centre: next has its tip at c.x + 4 and its
            // base at c.x - 3.5, previous the reverse.
            const float s = icon == BrowserIcon::next ? 1.0f : -1.0f;
            p.addTriangle (c.x - 3.5f * s, c.y - 4.5f, c.x - 3.5f * s, c.y + 4.5f, c.x + 4.0f * s, c.y);
            g.fillPath (p);
            break;
        }
        case BrowserIcon::showMap:
        {
            const float dots[][2] = { { -8, -3 }, { -3, 3 }, { 1, -4 }, { 5, 2 }, { 9, -2 }, { -9, 4 } };
            for (const auto& d : dots)
                g.fillEllipse (c.x + d[0] - 1.5f, c.y + d[1] - 1.5f, 3.0f, 3.0f);
            break;
        }
        case BrowserIcon::showList:
            // Three bars 4 pixels apart; taking off 0.6, half a bar's thickness, centres the
            // middle one on c.y.
            for (int i = -1; i <= 1; ++i)
                g.fillRect (c.x - 8.0f, c.y + 4.0f * (float) i - 0.6f, 16.0f, 1.2f);
            break;
        case BrowserIcon::showMorpher:
            g.drawRect (juce::Rectangle<float> (14.0f, 14.0f).withCentre (c), 1.0f);
            g.fillEllipse (c.x - 2.0f, c.y - 2.0f, 4.0f, 4.0f);
            break;
    }
}

void paintBrowserBar (juce::Graphics& g, const PictureEntry& entry, int, const PictureContext&)
{
    const float w = (float) entry.width;
    const float h = (float) entry.height;
    // Both ends of the gradient share the same x, so the colour changes only from top to bottom
    // and every column of the bar is alike.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff24272c), 0.0f, 0.0f, juce::Colour (0xff16181b), 0.0f, h, false));
    g.fillAll();
    g.setColour (juce::Colour (0xff4a505a));
    g.fillRect (0.0f, 0.0f, w, 1.0f);
    g.setColour (juce::Colours::black);
    g.fillRect (0.0f, h - 1.0f, w, 1.0f);
}

void paintMorphPad (juce::Graphics& g, const PictureEntry& entry, int, const PictureContext&)
{
    const float w = (float) entry.width;
    const float h = (float) entry.height;
    // A radial gradient whose second point is the top left corner, so the darkest tone is reached
    // at the corners and not already at the sides.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2a2d33), w / 2.0f, h / 2.0f, juce::Colour (0xff16181b), 0.0f, 0.0f, true));
    g.fillAll();
    // Rings around the centre and the two axes between opposite memories.
    g.setColour (juce::Colour (0xff3b4048));
    // Five rings, of radius 48, 96, 144, 192 and 240.
    for (int r = 48; r <= 240; r += 48)
        g.drawEllipse (w / 2.0f - (float) r, h / 2.0f - (float) r, 2.0f * (float) r, 2.0f * (float) r, 1.0f);
    g.drawLine (w / 2.0f, 32.0f, w / 2.0f, h - 32.0f, 1.0f);
    g.drawLine (32.0f, h / 2.0f, w - 32.0f, h / 2.0f, 1.0f);
    g.setColour (palette::accent (Family::modulation));
    // These centres are fixed, while the axes above follow the picture's size. They meet the ends
    // of the axes at 512 by 512, where w / 2 is 256 and w - 32 is 480; another size in the table
    // needs other points here.
    for (const auto& p : { juce::Point<float> (256, 32), juce::Point<float> (480, 256), juce::Point<float> (256, 480),
                           juce::Point<float> (32, 256) })
        g.drawEllipse (p.x - 9.0f, p.y - 9.0f, 18.0f, 18.0f, 1.5f);
}

void paintMorphCursor (juce::Graphics& g, const PictureEntry&, int, const PictureContext&)
{
    // Four arrowheads pointing from the centre to the corners; the hot spot is (8, 8).
    const float c = 8.0f;
    for (int i = 0; i < 4; ++i)
    {
        // Bit 0 of i picks left or right and bit 1 top or bottom, so 0 to 3 go through the four
        // corners. For i = 3 the tip is at (15.5, 15.5) and the base runs from (10.5, 14.5) to
        // (14.5, 10.5).
        const float sx = (i & 1) != 0 ? 1.0f : -1.0f;
        const float sy = (i & 2) != 0 ? 1.0f : -1.0f;
        juce::Path head;
        head.addTriangle (c + sx * 7.5f, c + sy * 7.5f, c + sx * 2.5f, c + sy * 6.5f, c + sx * 6.5f, c + sy * 2.5f);
        g.setColour (juce::Colours::black);
        // The outline goes first: the white fill then covers its inner half and leaves about 0.75
        // pixels of black around the head, which keeps the cursor visible on light ground.
        g.strokePath (head, juce::PathStrokeType (1.5f));
        g.setColour (juce::Colours::white);
        g.fillPath (head);
    }
    g.setColour (juce::Colours::white);
    g.fillEllipse (c - 1.5f, c - 1.5f, 3.0f, 3.0f);
}

} // namespace vornix::resources
