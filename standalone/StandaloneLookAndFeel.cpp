/*
 * Paints the application's controls in a few flat shades and manages the one look-and-feel object
 * of the process. The constructor copies a table of shades into JUCE's colour settings, so that
 * parts JUCE paints itself match the drawing methods here, which use the same shades directly or
 * through findColour. getStandaloneLookAndFeel makes the object on first use and
 * deleteStandaloneLookAndFeel removes it; both reach the same pointer without a lock, so they
 * belong on one thread.
 */
#include "StandaloneLookAndFeel.h"

#include "WholeBox.h"

#include <algorithm>
#include <cmath>

namespace standalone {

namespace {

// Stands for a colour in the constexpr table below. The switch in the constructor maps it to a
// juce::Colour, so a new shade needs a case there.
enum class Shade { transparent, dark, mid, light, grey };

struct ColourSetting
{
    int colourId;
    Shade shade;
};

/** The colours the look and feel sets, in the order it sets them. */
constexpr ColourSetting colourSettings[] = {
    { juce::Label::backgroundColourId, Shade::transparent },
    { juce::Label::textColourId, Shade::light },
    { juce::Label::outlineColourId, Shade::transparent },
    { juce::ComboBox::backgroundColourId, Shade::dark },
    { juce::ComboBox::textColourId, Shade::light },
    { juce::ComboBox::outlineColourId, Shade::mid },
    { juce::ComboBox::buttonColourId, Shade::grey },
    { juce::ComboBox::arrowColourId, Shade::grey },
    { juce::ListBox::backgroundColourId, Shade::dark },
    { juce::ListBox::outlineColourId, Shade::dark },
    { juce::ListBox::textColourId, Shade::light },
    { juce::GroupComponent::outlineColourId, Shade::light },
    { juce::GroupComponent::textColourId, Shade::light },
    { juce::TextEditor::backgroundColourId, Shade::dark },
    { juce::TextEditor::textColourId, Shade::light },
    { juce::TextEditor::highlightColourId, Shade::grey },
    { juce::TextEditor::highlightedTextColourId, Shade::light },
    { juce::TextEditor::outlineColourId, Shade::mid },
    { juce::TextEditor::focusedOutlineColourId, Shade::light },
    { juce::PopupMenu::backgroundColourId, Shade::dark },
    { juce::PopupMenu::textColourId, Shade::light },
    { juce::PopupMenu::highlightedBackgroundColourId, Shade::grey },
    { juce::PopupMenu::highlightedTextColourId, Shade::light },
    { juce::PopupMenu::headerTextColourId, Shade::grey },
    { juce::AlertWindow::backgroundColourId, Shade::dark },
    { juce::AlertWindow::textColourId, Shade::light },
    { juce::TextButton::buttonColourId, Shade::grey },
    { juce::TextButton::textColourOffId, Shade::light },
};

/** A scroll bar button's arrow by direction (up, right, down, left): three corners as
    fractions of the button's width and height. */
constexpr float arrowCorners[4][6] = {
    { 0.5f, 0.2f, 0.1f, 0.7f, 0.9f, 0.7f },
    { 0.8f, 0.5f, 0.3f, 0.1f, 0.3f, 0.9f },
    { 0.5f, 0.8f, 0.1f, 0.3f, 0.9f, 0.3f },
    { 0.2f, 0.5f, 0.7f, 0.1f, 0.7f, 0.9f },
};

constexpr float cornerSize = 4.0f;

// Keeps one pixel free on each side, so that a one-pixel outline centred on this edge is not
// clipped: 100 by 20 gives a rectangle at (1, 1) of 98 by 18.
juce::Rectangle<float> insetBounds (int width, int height)
{
    return { 1.0f, 1.0f, (float) width - 2.0f, (float) height - 2.0f };
}

// Gives out a reference to the pointer itself, so that the two functions at the end of the file
// can fill and clear it.
StandaloneLookAndFeel*& processInstance()
{
    static StandaloneLookAndFeel* instance = nullptr;
    return instance;
}

} // namespace

StandaloneLookAndFeel::StandaloneLookAndFeel()
{
    // Pinned, so the application's texts look the same on every machine.
    setDefaultSansSerifTypefaceName ("DejaVu Sans");

    for (const auto& setting : colourSettings)
    {
        switch (setting.shade)
        {
            case Shade::transparent: setColour (setting.colourId, juce::Colours::transparentBlack); break;
            case Shade::dark:        setColour (setting.colourId, dark); break;
            case Shade::mid:         setColour (setting.colourId, mid); break;
            case Shade::light:       setColour (setting.colourId, light); break;
            case Shade::grey:        setColour (setting.colourId, grey); break;
        }
    }
}

void StandaloneLookAndFeel::drawScrollbarButton (juce::Graphics& g, juce::ScrollBar&, int width, int height,
                                                 int buttonDirection, bool isScrollbarVertical,
                                                 bool isMouseOverButton, bool isButtonDown)
{
    // The table has four rows, so any other direction would index past its end.
    if (buttonDirection < 0 || buttonDirection > 3)
        return;

    // Two pixels come off the bar's thickness, not its length. A vertical 20 by 20 button is drawn
    // as 18 by 20, which puts the tip of its up arrow at (9, 4) and the base at y = 14.
    const float w = (float) (isScrollbarVertical ? width - 2 : width);
    const float h = (float) (isScrollbarVertical ? height : height - 2);
    const auto* c = arrowCorners[buttonDirection];

    juce::Path arrow;
    arrow.addTriangle (c[0] * w, c[1] * h, c[2] * w, c[3] * h, c[4] * w, c[5] * h);

    g.setColour (isButtonDown ? mid : dark);
    g.fillPath (arrow);

    g.setColour (isButtonDown ? dark : mid);
    // The thick outline marks hovering only; a pressed button shows by its swapped fill and
    // outline colours instead.
    g.strokePath (arrow, juce::PathStrokeType (! isButtonDown && isMouseOverButton ? 2.0f : 0.5f));
}

void StandaloneLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height,
                                           bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                                           bool isMouseOver, bool isMouseDown)
{
    g.fillAll (dark);

    // Without a thumb the groove is left out too, and only the background remains.
    if (thumbSize <= 0)
        return;

    const bool active = isMouseOver || isMouseDown;

    g.setColour (mid.withAlpha (active ? 0.4f : 0.15f));

    // The groove takes the middle of the thickness less two pixels: a vertical bar 22 wide gives
    // 20, so the groove starts 7 pixels in and is 6 wide.
    if (isScrollbarVertical)
        g.fillRect (x + juce::roundToInt (0.35 * (width - 2)), y, juce::roundToInt (0.3 * (width - 2)), height);
    else
        g.fillRect (x, y + juce::roundToInt (0.35 * (height - 2)), width, juce::roundToInt (0.3 * (height - 2)));

    g.setColour (mid.brighter (active ? 0.2f : 0.1f));

    // thumbStartPosition is already a coordinate in the component, so x or y is added only across
    // the bar.
    if (isScrollbarVertical)
        g.fillRect (x + 1, thumbStartPosition, width - 4, thumbSize);
    else
        g.fillRect (thumbStartPosition, y + 1, thumbSize, height - 4);
}

int StandaloneLookAndFeel::getMinimumScrollbarThumbSize (juce::ScrollBar&)
{
    return 10;
}

// The colour passed in and the hover flag are ignored, so a background colour set on a single
// button does not show here.
void StandaloneLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                  bool, bool isButtonDown)
{
    const auto bounds = insetBounds (button.getWidth(), button.getHeight());

    g.setColour (isButtonDown ? dark.brighter (0.4f) : dark);
    g.fillRoundedRectangle (bounds, cornerSize);
    g.setColour (mid);
    g.drawRoundedRectangle (bounds, cornerSize, 1.0f);
}

void StandaloneLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                              bool isMouseOverButton, bool isButtonDown)
{
    const int width = button.getWidth();
    const int height = button.getHeight();

    // Passing true counts focus held by a child component as well.
    if (button.hasKeyboardFocus (true))
    {
        g.setColour (button.findColour (juce::TextEditor::focusedOutlineColourId));
        g.drawRect (0, 0, width, height);
    }

    // The box is four pixels less than the height, up to 20, and centred: a height of 22 gives 18
    // at y = 2, and a height of 40 gives 20 at y = 10.
    const float tick = std::min ((float) height - 4.0f, 20.0f);

    drawTickBox (g, button, 4.0f, 0.5f * ((float) height - tick), tick, tick,
                 button.getToggleState(), button.isEnabled(), isMouseOverButton, isButtonDown);

    g.setColour (mid);
    g.setFont (std::min (0.6f * (float) height, 15.0f));

    // setOpacity alters the colour in use, so it has to follow setColour, which would replace it.
    if (! button.isEnabled())
        g.setOpacity (0.5f);

    // A tick of 18 puts the text at x = 23, clear of the box, whose visible square ends near x =
    // 16. In a button 120 wide that leaves 95 for the text.
    const int textX = (int) tick + 5;
    g.drawFittedText (button.getButtonText(), textX, 4, width - textX - 2, height - 8,
                      juce::Justification::centredLeft, 10, 0.7f);
}

void StandaloneLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component&, float x, float y, float w, float h,
                                         bool ticked, bool isEnabled, bool, bool)
{
    // Drawn in a 9 x 9 unit square; the state shows as the fill, without a tick mark.
    juce::Path box;
    // The square spans 0 to 6 across and 2 to 8 down, so in an 18 by 18 area it is 12 pixels wide
    // and starts 4 below the top.
    box.addRoundedRectangle (0.0f, 2.0f, 6.0f, 6.0f, 1.0f);
    // Scaling comes before the move; in the other order x and y would be scaled as well.
    const auto toBox = juce::AffineTransform::scale (w / 9.0f, h / 9.0f).translated (x, y);

    // Disabled is tested first, so a disabled box is grey whether ticked or not.
    g.setColour (! isEnabled ? grey : ticked ? mid : dark);
    g.fillPath (box, toBox);
    g.setColour (mid);
    g.strokePath (box, juce::PathStrokeType (0.9f), toBox);
}

void StandaloneLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    // The outline is the same with and without focus; the focused outline colour from the table
    // serves drawToggleButton.
    g.setColour (mid);
    g.drawRoundedRectangle (insetBounds (width, height), cornerSize, 1.0f);
}

juce::Font StandaloneLookAndFeel::getPopupMenuFont()
{
    return juce::Font (11.0f);
}

void StandaloneLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown,
                                          int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox& box)
{
    // Asked of the box, so a background or button colour set on that box is respected. The button
    // area below is filled with the same colour and does not stand out.
    g.setColour (box.findColour (isButtonDown ? juce::ComboBox::buttonColourId : juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, cornerSize);
    g.fillRoundedRectangle ((float) buttonX, (float) buttonY, (float) buttonW, (float) buttonH, cornerSize);

    // The look and feel's own outline colour: one set on the box (as the toolbar sets its
    // arrow colour) does not change it.
    const auto outline = findColour (juce::ComboBox::outlineColourId);
    g.setColour (outline);
    // Passing true counts the box's children, so the outline stays thick while the mouse is over
    // its text label.
    g.drawRoundedRectangle (insetBounds (width, height), cornerSize, box.isMouseOver (true) ? 3.0f : 1.0f);

    if (! box.isEnabled())
        return;

    // The arrows are filled with the outline colour still set on g. In a 20 by 20 button at the
    // origin the upper one has its tip at (10, 3) and its base at y = 9, and the lower one runs
    // from y = 11 to its tip at y = 17.
    const float x = (float) buttonX, y = (float) buttonY, w = (float) buttonW, h = (float) buttonH;
    juce::Path arrows;
    arrows.addTriangle (x + 0.5f * w, y + 0.15f * h, x + 0.8f * w, y + 0.45f * h, x + 0.2f * w, y + 0.45f * h);
    arrows.addTriangle (x + 0.5f * w, y + 0.85f * h, x + 0.8f * w, y + 0.55f * h, x + 0.2f * w, y + 0.55f * h);
    g.fillPath (arrows);
}

juce::Font StandaloneLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    // The limit takes over at a height of 13: 12 gives 10.2, while 13 would give 11.05 and is held
    // at 11.
    return juce::Font (std::min (0.85f * (float) box.getHeight(), 11.0f));
}

juce::AlertWindow* StandaloneLookAndFeel::createAlertWindow (const juce::String& title, const juce::String& message,
                                                             const juce::String& button1, const juce::String& button2,
                                                             const juce::String& button3, juce::MessageBoxIconType iconType,
                                                             int numButtons, juce::Component* associatedComponent)
{
    juce::AlertWindow* box = LookAndFeel_V3::createAlertWindow (title, message, button1, button2, button3, iconType, numButtons,
                                                                associatedComponent);
    // Done after the base class has built the window, since its size depends on the text and
    // buttons it was given.
    vornix::os::keepWholeOnDesktop (*box);
    return box;
}

// The object stays owned by this file, so callers must not delete it. A call made after
// deleteStandaloneLookAndFeel creates a new one.
StandaloneLookAndFeel* getStandaloneLookAndFeel()
{
    auto& instance = processInstance();

    if (instance == nullptr)
        instance = new StandaloneLookAndFeel();

    return instance;
}

// Does nothing when the object was never made or is already gone. Only its role as JUCE's default
// is undone here; a component given it through setLookAndFeel is its owner's concern.
void deleteStandaloneLookAndFeel()
{
    auto& instance = processInstance();

    if (instance == nullptr)
        return;

    // Null sends JUCE back to its own default, which must happen while the object still exists.
    // Another look and feel set as the default is left in place.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == instance)
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

    delete instance;
    // Cleared so that a second call returns early and a later getStandaloneLookAndFeel does not
    // hand out the deleted object.
    instance = nullptr;
}

} // namespace standalone
