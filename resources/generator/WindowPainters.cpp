// The editor's windows and their parts: the curve window and the MIDI Control Setup window.

#include "IconPainter.h"
#include "Painters.h"

namespace vornix::resources {

namespace {

/** A window's ground: the panel ground one step darker, a frame line and a lit top edge. */
void drawWindowGround (juce::Graphics& g, float w, float h)
{
    // The order counts: the fill covers the whole picture, so the frame must follow it. The
    // highlight is inset by one pixel and leaves the frame whole.
    g.fillAll (palette::darkGround);
    g.setColour (juce::Colour (0xff3b4048));
    g.drawRect (0.0f, 0.0f, w, h, 1.0f);
    g.setColour (juce::Colour (0xff4a505a));
    g.fillRect (1.0f, 1.0f, w - 2.0f, 1.0f);
}

// The light lines lie just outside the rectangle, on its right and below it, so a caller must
// leave one pixel free there. The lower line is one pixel wider to close the corner.
void drawWell (juce::Graphics& g, juce::Rectangle<float> well)
{
    g.setColour (juce::Colour (0xff0b0c0e));
    g.fillRect (well);
    g.setColour (juce::Colours::white.withAlpha (0.10f));
    g.fillRect (well.getX(), well.getBottom(), well.getWidth() + 1.0f, 1.0f);
    g.fillRect (well.getRight(), well.getY(), 1.0f, well.getHeight());
}

} // namespace

void paintCurveWindow (juce::Graphics& g, const PictureEntry& entry, int, const PictureContext& context)
{
    const float w = (float) entry.width;
    const float h = (float) entry.height;
    drawWindowGround (g, w, h);
    // The pane's well (the pane at 39, 49, 401 x 241 paints over it) and the group legends.
    drawWell (g, { 38.0f, 48.0f, 403.0f, 243.0f });
    g.setColour (palette::silk);
    const juce::Font title = context.fonts.title (11.0f);
    drawTextAt (g, "TRACKING CURVES", title, 290.0f, 15.0f);
    const juce::Font label = context.fonts.label (9.0f);
    // One legend over the two history buttons: two words would run into "TOOLS".
    drawTextAt (g, "EDIT", label, 40.0f, 15.0f);
    drawTextAt (g, "TOOLS", label, 100.0f, 15.0f);
    drawTextAt (g, "CURVE", label, 7.0f, 44.0f);
    g.setColour (palette::accent (Family::modulation));
    // The underline is measured with the title's own text and font; change either in both calls,
    // or its length no longer fits.
    g.fillRect (290.0f, 18.0f, textWidth ("TRACKING CURVES", title), 3.0f);
}

void paintLearnWindow (juce::Graphics& g, const PictureEntry& entry, int, const PictureContext&)
{
    const float w = (float) entry.width;
    const float h = (float) entry.height;
    drawWindowGround (g, w, h);
    // The title bar behind "MIDI Control Setup", which the window writes itself.
    g.setColour (juce::Colour (0xff24272d));
    // Starts at row 2 to keep the frame and the highlight that drawWindowGround put in rows 0 and
    // 1. It ends at 16, so the accent line at 15 covers its last row.
    g.fillRect (1.0f, 2.0f, w - 2.0f, 14.0f);
    g.setColour (palette::accent (Family::modulation));
    g.fillRect (1.0f, 15.0f, w - 2.0f, 1.0f);
}

void paintLearnSlot (juce::Graphics& g, const PictureEntry& entry, int, const PictureContext&)
{
    // Drawn opaquely behind the range slider: the handle travels 52 px from y 1.
    const float w = (float) entry.width;
    g.fillAll (palette::darkGround);
    // The slot is centred on the picture's width, but its height is fixed: it runs from 3 to 57
    // whatever the entry's height.
    drawSlot (g, { w / 2.0f - 1.5f, 3.0f, 3.0f, 54.0f });
    g.setColour (palette::secondary);
    for (int i = 0; i <= 4; ++i)
    {
        // Five marks 13 px apart, at 4.5, 17.5, 30.5, 43.5 and 56.5, span the handle's 52 px of
        // travel. If the travel changes, the spacing must change with it.
        const float y = 4.5f + 13.0f * (float) i;
        g.fillRect (1.0f, y, 3.0f, 1.0f);
        g.fillRect (w - 4.0f, y, 3.0f, 1.0f);
    }
}

void paintLearnHandle (juce::Graphics& g, const PictureEntry& entry, int, const PictureContext&)
{
    const juce::Rectangle<float> block (0.5f, 0.5f, (float) entry.width - 1.0f, (float) entry.height - 1.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff6f2e7), 0.0f, 0.0f, juce::Colour (0xffc9c2ae), 0.0f, block.getBottom(),
                                             false));
    g.fillRoundedRectangle (block, 1.2f);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawRoundedRectangle (block, 1.2f, 0.6f);
    g.setColour (juce::Colour (0xff2e2c27));
    // Rounding down puts the grip line on a whole pixel row: a handle 9 high has its centre at
    // 4.5, and the line fills row 4 instead of blurring over two.
    g.fillRect (2.0f, std::floor (block.getCentreY()), block.getWidth() - 3.0f, 1.0f);
}

// Frame 1 is the pressed picture, in which the text moves down one pixel. No ground is filled here
// before the cap.
void paintTextButton (juce::Graphics& g, const PictureEntry& entry, int frame, const PictureContext& context)
{
    const bool down = frame == 1;
    const juce::Rectangle<float> cap (0.5f, 0.5f, (float) entry.width - 1.5f, (float) entry.height - 2.0f);
    drawButtonCap (g, cap, down);
    g.setColour (palette::silk);
    drawTextInBox (g, entry.arguments.text, context.fonts.label (10.0f), cap.translated (0.0f, down ? 1.0f : 0.0f));
}

void paintCheckBox (juce::Graphics& g, const PictureEntry& entry, int frame, const PictureContext&)
{
    const juce::Rectangle<float> box (1.0f, 1.0f, (float) entry.width - 2.0f, (float) entry.height - 2.0f);
    g.setColour (juce::Colour (0xff0b0c0e));
    g.fillRoundedRectangle (box, 1.5f);
    g.setColour (juce::Colour (0xff4a505a));
    g.drawRoundedRectangle (box, 1.5f, 1.0f);
    // The box is the same in both states; the tick is added on frame 1 only.
    if (frame == 1)
    {
        juce::Path tick;
        // The tick's points hang on the box's edges and centre, so it follows the entry's size. In
        // a 13 x 13 picture it goes from (3.5, 6.5) down to (6, 9.5) and up to (10, 3.5).
        tick.startNewSubPath (box.getX() + 2.5f, box.getCentreY());
        tick.lineTo (box.getCentreX() - 0.5f, box.getBottom() - 2.5f);
        tick.lineTo (box.getRight() - 2.0f, box.getY() + 2.5f);
        g.setColour (palette::accent (Family::sources));
        g.strokePath (tick, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

void paintCloseBox (juce::Graphics& g, const PictureEntry& entry, int frame, const PictureContext&)
{
    const bool down = frame == 1;
    const juce::Rectangle<float> box (0.5f, 0.5f, (float) entry.width - 1.0f, (float) entry.height - 1.0f);
    g.setColour (down ? juce::Colour (0xff24272c) : palette::buttonCap);
    g.fillRoundedRectangle (box, 2.0f);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawRoundedRectangle (box, 2.0f, 0.7f);
    g.setColour (down ? palette::lampOn : palette::silk);
    // The cross is the two diagonals of this inner box. In a 13 x 13 picture it spans 4 to 9 both
    // ways, and moves down half a pixel when pressed.
    const auto c = box.reduced (3.5f).translated (0.0f, down ? 0.5f : 0.0f);
    g.drawLine (c.getX(), c.getY(), c.getRight(), c.getBottom(), 1.4f);
    g.drawLine (c.getRight(), c.getY(), c.getX(), c.getBottom(), 1.4f);
}

// A dark framed field with an arrow strip at its right end; the text is not part of the picture.
void paintListField (juce::Graphics& g, const PictureEntry& entry, int, const PictureContext&)
{
    const float w = (float) entry.width;
    const float h = (float) entry.height;
    g.fillAll (juce::Colour (0xff0b0c0e));
    g.setColour (juce::Colour (0xff3b4048));
    g.drawRect (0.0f, 0.0f, w, h, 1.0f);
    g.setColour (juce::Colour (0xff30343b));
    // The strip keeps clear of the frame by one pixel at the top, right and bottom. It runs from w
    // - 13 to w - 1, which puts its middle at w - 7, where the arrow's tip is.
    g.fillRect (w - 13.0f, 1.0f, 12.0f, h - 2.0f);
    g.setColour (palette::silk);
    juce::Path arrow;
    arrow.addTriangle (w - 10.0f, h / 2.0f - 1.5f, w - 4.0f, h / 2.0f - 1.5f, w - 7.0f, h / 2.0f + 2.0f);
    g.fillPath (arrow);
}

} // namespace vornix::resources
