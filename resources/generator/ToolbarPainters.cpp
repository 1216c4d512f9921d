// The toolbar's buttons, menu buttons, fields and lamp: flat dark caps on the toolbar strip,
// icons in silk-screen colour; a lit button carries the warm accent.

#include "Painters.h"
#include "SkinParts.h"

namespace vornix::resources {

namespace {

// The accent for page buttons held down, open menus and dropdowns, and toggles that are on; the
// learn toggle takes palette::lampOn instead.
const juce::Colour lit = palette::accent (Family::sources);

// Fills with whatever colour the caller has set last. The sign s mirrors the shape about the
// centre: with size 3.2 and up false, the base lies 1.76 above the centre and the apex 1.92 below
// it; with up true the two swap sides.
void drawTriangle (juce::Graphics& g, juce::Point<float> centre, float size, bool up)
{
    juce::Path p;
    const float s = up ? -1.0f : 1.0f;
    p.addTriangle (centre.x - size, centre.y - s * size * 0.55f, centre.x + size, centre.y - s * size * 0.55f, centre.x,
                   centre.y + s * size * 0.6f);
    g.fillPath (p);
}

// Draws a disk as an outline with its top right corner cut by 2.5, a filled shutter at the top and
// a framed label at the bottom. The insets are fixed, so in the 10 x 10 box used here the shutter
// is 4 wide and the label 6; a box 6 wide or less would leave no shutter.
void drawFloppy (juce::Graphics& g, juce::Rectangle<float> b, juce::Colour colour)
{
    g.setColour (colour);
    juce::Path body;
    body.startNewSubPath (b.getX(), b.getY());
    body.lineTo (b.getRight() - 2.5f, b.getY());
    body.lineTo (b.getRight(), b.getY() + 2.5f);
    body.lineTo (b.getRight(), b.getBottom());
    body.lineTo (b.getX(), b.getBottom());
    body.closeSubPath();
    g.strokePath (body, juce::PathStrokeType (1.2f));
    g.fillRect (b.getX() + 2.5f, b.getY() + 0.5f, b.getWidth() - 6.0f, 3.0f);
    g.drawRect (b.getX() + 2.0f, b.getBottom() - 4.5f, b.getWidth() - 4.0f, 4.5f, 1.0f);
}

// An open tray with an arrow into it or out of it. The tray's sides start just below the middle,
// which leaves the upper half free for the arrow.
void drawTray (juce::Graphics& g, juce::Rectangle<float> b, juce::Colour colour, bool in)
{
    g.setColour (colour);
    juce::Path tray;
    tray.startNewSubPath (b.getX(), b.getCentreY() + 1.0f);
    tray.lineTo (b.getX(), b.getBottom());
    tray.lineTo (b.getRight(), b.getBottom());
    tray.lineTo (b.getRight(), b.getCentreY() + 1.0f);
    g.strokePath (tray, juce::PathStrokeType (1.3f));
    const float cx = b.getCentreX();
    // The shaft gives way to the arrowhead at one end. In an 11 px box it is 5.5 long: for in it
    // runs from 0 to 5.5 with the head centred at 7.5, for out from 3.5 to 9 with the head centred
    // at 2.
    g.fillRect (cx - 0.7f, b.getY() + (in ? 0.0f : 3.5f), 1.4f, b.getHeight() - 5.5f);
    drawTriangle (g, { cx, in ? b.getBottom() - 3.5f : b.getY() + 2.0f }, 3.0f, ! in);
}

// Tells apart the icons that paintToolKick colours with the accent while the button is down; the
// other kick icons keep the silk colour.
bool isPage (ToolIcon icon)
{
    return icon == ToolIcon::pageTop || icon == ToolIcon::pageBottom || icon == ToolIcon::pageAll;
}

/** A page layout: the page in three parts, those shown filled. */
void drawPage (juce::Graphics& g, ToolIcon page, juce::Rectangle<float> box)
{
    g.drawRect (box, 1.0f);
    // The parts are fractions of a pixel high: a box 11 high gives 3.67, so the dividers start at
    // 3.67 and 7.33 below its top.
    const float third = box.getHeight() / 3.0f;
    g.fillRect (box.getX(), box.getY() + third, box.getWidth(), 1.0f);
    g.fillRect (box.getX(), box.getY() + 2.0f * third, box.getWidth(), 1.0f);
    // The extra pixel makes the top fill cover its divider line as well. The bottom fill starts at
    // its divider's upper edge and so covers it without one. Any value but these two fills the
    // whole page.
    if (page == ToolIcon::pageTop)
        g.fillRect (box.withHeight (third + 1.0f));
    else if (page == ToolIcon::pageBottom)
        g.fillRect (box.withTrimmedTop (2.0f * third));
    else
        g.fillRect (box);
}

// Icons have fixed sizes and are placed from the centre of face alone, so a larger cap does not
// enlarge them, and a caller shows a pressed button by passing a shifted face. The fonts serve
// only the learn icon.
void drawToolIcon (juce::Graphics& g, ToolIcon icon, juce::Rectangle<float> face, juce::Colour colour, const Fonts& fonts)
{
    const auto centre = face.getCentre();
    g.setColour (colour);
    switch (icon)
    {
        case ToolIcon::save: drawFloppy (g, juce::Rectangle<float> (10.0f, 10.0f).withCentre (centre), colour); break;
        case ToolIcon::saveAs:
            // The disk moves 4 px left to make room for the small down arrow: it spans -9 to 1
            // about the centre, the arrow 6 to 11.
            drawFloppy (g, juce::Rectangle<float> (10.0f, 10.0f).withCentre (centre.translated (-4.0f, 0.0f)), colour);
            drawTriangle (g, centre.translated (8.5f, 1.0f), 2.5f, false);
            break;
        case ToolIcon::importFile: drawTray (g, juce::Rectangle<float> (11.0f, 11.0f).withCentre (centre), colour, true); break;
        case ToolIcon::exportFile:
            // As with saveAs, the tray shifts left for the arrow: it spans -8.5 to 2.5 and the
            // arrow 5.5 to 10.5.
            drawTray (g, juce::Rectangle<float> (11.0f, 11.0f).withCentre (centre.translated (-3.0f, 0.0f)), colour, false);
            drawTriangle (g, centre.translated (8.0f, 1.0f), 2.5f, false);
            break;
        case ToolIcon::next:
        case ToolIcon::previous: drawTriangle (g, centre, 3.2f, icon == ToolIcon::previous); break;
        case ToolIcon::grow:
        case ToolIcon::shrink:
            // Both icons share the horizontal bar; grow adds the upright one to make a plus.
            g.fillRect (centre.x - 3.5f, centre.y - 0.6f, 7.0f, 1.2f);
            if (icon == ToolIcon::grow)
                g.fillRect (centre.x - 0.6f, centre.y - 3.5f, 1.2f, 7.0f);
            break;
        case ToolIcon::pageTop:
        case ToolIcon::pageBottom:
        case ToolIcon::pageAll: drawPage (g, icon, juce::Rectangle<float> (14.0f, 11.0f).withCentre (centre).translated (0.5f, 0.5f)); break;
        case ToolIcon::cable:
        {
            juce::Path cable;
            cable.startNewSubPath (centre.x - 7.0f, centre.y - 3.0f);
            // Both control points lie 7 below the centre, but the curve sags less: at its middle
            // it is 0.25 * -3 + 0.75 * 7 = 4.5 below. The two discs are centred on its ends, at
            // (-7, -3) and (7, -3), so the three must move together.
            cable.cubicTo (centre.x - 4.0f, centre.y + 7.0f, centre.x + 4.0f, centre.y + 7.0f, centre.x + 7.0f, centre.y - 3.0f);
            g.strokePath (cable, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            g.fillEllipse (centre.x - 9.0f, centre.y - 5.0f, 4.0f, 4.0f);
            g.fillEllipse (centre.x + 5.0f, centre.y - 5.0f, 4.0f, 4.0f);
            break;
        }
        case ToolIcon::map:
        {
            // Offsets of the dots' centres from the icon's centre; the 1.2 taken off below is the
            // dot's radius.
            const float dots[][2] = { { -8, -2 }, { -4, 3 }, { -1, -4 }, { 3, 1 }, { 6, -3 }, { 8, 4 }, { -7, 5 } };
            for (const auto& d : dots)
                g.fillEllipse (centre.x + d[0] - 1.2f, centre.y + d[1] - 1.2f, 2.4f, 2.4f);
            break;
        }
        case ToolIcon::learn:
            drawTextCentred (g, "MIDI", fonts.label (9.0f), centre.x, centre.y - 1.0f);
            drawTextCentred (g, "LEARN", fonts.label (9.0f), centre.x, centre.y + 8.0f);
            break;
    }
}

} // namespace

// Frame 1 is the pressed picture. The ground goes first because the cap leaves a margin around
// itself where the toolbar must show.
void paintToolKick (juce::Graphics& g, const PictureEntry& entry, int frame, const PictureContext& context)
{
    drawToolbarGround (g, (float) entry.width, (float) entry.arguments.toolbarY);
    // A button a row taller than its picture shows the first row of the next picture under
    // it: that row is the toolbar's strip in both.
    const bool down = frame == 1;
    const ToolIcon icon = entry.arguments.toolIcon;
    const bool page = isPage (icon);
    const juce::Rectangle<float> cap (0.5f, 1.0f, (float) entry.width - 1.0f, (float) entry.height - 2.0f);
    drawButtonCap (g, cap, down);
    // The icon sinks one pixel with the press, while the cap's rectangle stays where it is.
    const auto face = cap.translated (0.0f, down ? 1.0f : 0.0f);
    drawToolIcon (g, icon, face, page && down ? lit : palette::silk, context.fonts);
}

// The open state comes from the entry's pressed argument and the frame is ignored, so the open and
// the closed picture need an entry each.
void paintToolMenu (juce::Graphics& g, const PictureEntry& entry, int, const PictureContext& context)
{
    drawToolbarGround (g, (float) entry.width, (float) entry.arguments.toolbarY);
    const bool open = entry.arguments.pressed;
    // One row shorter than the kick button's cap: one row of ground stays above it and two below.
    const juce::Rectangle<float> cap (0.5f, 1.0f, (float) entry.width - 1.0f, (float) entry.height - 3.0f);
    drawButtonCap (g, cap, open);
    drawToolIcon (g, entry.arguments.toolIcon, cap.translated (0.0f, open ? 1.0f : 0.0f), open ? lit : palette::silk, context.fonts);
}

// The cap fills the whole picture, so the ground shows only at its rounded corners. Open is shown
// by a darker cap, a fainter top highlight and the accent on the arrow, which does not move.
void paintToolDropdown (juce::Graphics& g, const PictureEntry& entry, int, const PictureContext&)
{
    drawToolbarGround (g, (float) entry.width, (float) entry.arguments.toolbarY);
    const bool open = entry.arguments.pressed;
    const juce::Rectangle<float> cap (0.0f, 0.0f, (float) entry.width, (float) entry.height);
    g.setColour (open ? juce::Colour (0xff24272c) : palette::buttonCap);
    g.fillRoundedRectangle (cap, 2.0f);
    g.setColour (juce::Colours::white.withAlpha (open ? 0.05f : 0.14f));
    g.fillRect (1.5f, 0.5f, cap.getWidth() - 3.0f, 1.0f);
    g.setColour (open ? lit : palette::silk);
    drawTriangle (g, cap.getCentre().translated (0.0f, 0.5f), 2.6f, false);
}

void paintToolField (juce::Graphics& g, const PictureEntry& entry, int, const PictureContext&)
{
    const float w = (float) entry.width;
    const float h = (float) entry.height;
    g.fillAll (juce::Colour (0xff16181b));
    g.setColour (juce::Colour (0xff0b0c0e));
    g.fillRect (0.0f, 0.0f, w, h - 1.0f);
    // The shadow under the top edge fades from 60 % black to nothing over 4 px. The setColour
    // after it is needed, since the gradient would otherwise stay the fill for the edge lines.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.6f), 0.0f, 0.0f, juce::Colours::transparentBlack, 0.0f,
                                             4.0f, false));
    g.fillRect (0.0f, 0.0f, w, 4.0f);
    g.setColour (juce::Colour (0xff2c3036));
    g.fillRect (0.0f, h - 1.0f, w, 1.0f);
    // Drawn last and over the full height, so the light left edge lies on top of the shadow.
    g.fillRect (0.0f, 0.0f, 1.0f, h);
}

// The ground has to come first, since the lamp is painted over it.
void paintToolLamp (juce::Graphics& g, const PictureEntry& entry, int frame, const PictureContext& context)
{
    drawToolbarGround (g, (float) entry.width, (float) entry.arguments.toolbarY);
    paintLamp (g, entry, frame, context);
}

void paintToolToggle (juce::Graphics& g, const PictureEntry& entry, int frame, const PictureContext& context)
{
    drawToolbarGround (g, (float) entry.width, (float) entry.arguments.toolbarY);
    const ToolIcon icon = entry.arguments.toolIcon;
    // The cable animation runs at the button's first picture; the others light when on.
    const bool on = icon == ToolIcon::cable ? frame == 0 : frame == 1;
    const juce::Rectangle<float> cap (0.5f, 1.0f, (float) entry.width - 1.0f, (float) entry.height - 2.0f);
    drawButtonCap (g, cap, on);
    const auto face = cap.translated (0.0f, on ? 1.0f : 0.0f);
    // An icon that is off is dimmed to 80 % of the silk's brightness, so that the two states
    // differ in more than hue.
    const juce::Colour colour = on ? (icon == ToolIcon::learn ? palette::lampOn : lit) : palette::silk.withMultipliedBrightness (0.8f);
    drawToolIcon (g, icon, face, colour, context.fonts);
}

} // namespace vornix::resources
