/*
 * Sets the colours of JUCE's popup menus, text editors, carets and tooltips, and works out the
 * sizes of menu items and tooltips. The constructor registers the palette under JUCE's colour ids,
 * and the tooltip drawing reads it back through findColour. Menu and tooltip text share one size
 * and the regular face from makeFont. A tooltip is laid out twice by the same helper, once to
 * measure it and once to draw it, so the two must agree.
 */
#include "PinnedLookAndFeel.h"

#include "FontFaces.h"

namespace vstgui_detail {

namespace {

// The editor's palette: the window ground, its frame line, silk-screen and secondary text,
// and the warm accent for what the pointer is on.
const juce::Colour ground (0xff16181b);
const juce::Colour frameLine (0xff3b4048);
const juce::Colour text (0xffe9e4d4);
const juce::Colour secondary (0xffa9a496);
const juce::Colour accent (0xffe0a030);
constexpr CCoord menuTextSize = 11;

} // namespace

PinnedLookAndFeel::PinnedLookAndFeel()
{
    setColour (juce::PopupMenu::backgroundColourId, ground);
    setColour (juce::PopupMenu::textColourId, text);
    setColour (juce::PopupMenu::headerTextColourId, secondary);
    // Partly transparent, so the ground darkens the accent a little; the near-black text set next
    // stands out on it.
    setColour (juce::PopupMenu::highlightedBackgroundColourId, accent.withAlpha (0.85f));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xff101114));
    setColour (juce::TextEditor::backgroundColourId, ground);
    setColour (juce::TextEditor::textColourId, text);
    setColour (juce::TextEditor::highlightColourId, accent.withAlpha (0.4f));
    setColour (juce::TextEditor::highlightedTextColourId, text);
    setColour (juce::TextEditor::outlineColourId, frameLine);
    setColour (juce::TextEditor::focusedOutlineColourId, accent);
    setColour (juce::CaretComponent::caretColourId, accent);
    setColour (juce::TooltipWindow::backgroundColourId, ground);
    setColour (juce::TooltipWindow::textColourId, text);
    setColour (juce::TooltipWindow::outlineColourId, frameLine);
}

juce::Font PinnedLookAndFeel::getPopupMenuFont()
{
    return makeFont (menuTextSize, kNormalFace);
}

void PinnedLookAndFeel::getIdealPopupMenuItemSize (const juce::String& itemText, bool isSeparator, int, int& idealWidth,
                                                   int& idealHeight)
{
    // A separator has no text to measure, so its size is fixed.
    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = 7;
        return;
    }
    const juce::Font font = getPopupMenuFont();
    // At text size 11 the font is 11 * 1.164 = 12.8 high, so a row is 19 pixels high and 38 wider
    // than its text. The standard height passed in is ignored.
    idealHeight = juce::roundToInt (font.getHeight() * 1.5f);
    idealWidth = font.getStringWidth (itemText) + idealHeight * 2;
}

juce::TextLayout PinnedLookAndFeel::layoutTooltipText (const juce::String& tip, juce::Colour colour)
{
    juce::AttributedString s;
    s.setJustification (juce::Justification::centred);
    s.append (tip, makeFont (menuTextSize, kNormalFace), colour);
    juce::TextLayout layout;
    // Lines wrap at 400 pixels at most, with their lengths evened out.
    layout.createLayoutWithBalancedLineLengths (s, 400.0f);
    return layout;
}

juce::Rectangle<int> PinnedLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                          juce::Rectangle<int> parentArea)
{
    // Colour does not affect the measurement, so any would do here.
    const juce::TextLayout layout = layoutTooltipText (tipText, juce::Colours::black);
    // The 14 and 8 are twice the 7 and 4 by which drawTooltip insets the text; change them
    // together.
    const int w = (int) (layout.getWidth() + 14.0f);
    const int h = (int) (layout.getHeight() + 8.0f);
    // The tip opens towards the middle of the area. With a centre at x = 500, a pointer at 800 and
    // w = 100, it starts at 688 and ends 12 pixels left of the pointer. The last step moves it
    // inside the area if it still sticks out.
    return juce::Rectangle<int> (screenPos.x > parentArea.getCentreX() ? screenPos.x - (w + 12) : screenPos.x + 24,
                                 screenPos.y > parentArea.getCentreY() ? screenPos.y - (h + 6) : screenPos.y + 6, w, h)
        .constrainedWithin (parentArea);
}

void PinnedLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& tip, int width, int height)
{
    const juce::Rectangle<float> bounds (0.0f, 0.0f, (float) width, (float) height);
    g.setColour (findColour (juce::TooltipWindow::backgroundColourId));
    g.fillRoundedRectangle (bounds, 3.0f);
    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    // Half a pixel in, the one-pixel outline falls wholly inside the bounds instead of being cut
    // at the edge.
    g.drawRoundedRectangle (bounds.reduced (0.5f), 3.0f, 1.0f);
    layoutTooltipText (tip, findColour (juce::TooltipWindow::textColourId)).draw (g, bounds.reduced (7.0f, 4.0f));
}

} // namespace vstgui_detail
