/*
 * Gives the JUCE widgets a dark look with its own colours and its own regular and bold sans-serif
 * faces, and draws toggles, table headers and message boxes itself. The constructor loads the
 * faces and sets the colours; afterwards JUCE calls the drawing methods as it paints. Most widget
 * colours are looked up through the component, so a component can override them, while the table
 * header uses the fixed palette. Whatever is not overridden here falls back to LookAndFeel_V3, as
 * do fonts that ask for another typeface.
 */
#include "CMapLookAndFeel.h"

#include "FontFaces.h"
#include "WholeBox.h"

#include <algorithm>

namespace vornix {

namespace {

struct ColourSetting
{
    int colourId;
    juce::uint32 argb;
};

// Colours are written as alpha, red, green, blue, so the first entry is fully transparent. The
// constructor applies the rows in order, and a second row for the same id would replace the first.
constexpr ColourSetting colourTable[] = {
    { juce::TextButton::buttonColourId, 0x00000000 },
    { juce::TextButton::buttonOnColourId, CMapLookAndFeel::darkBrighter },
    { juce::TextButton::textColourOnId, CMapLookAndFeel::lightBrighter },
    { juce::TextButton::textColourOffId, CMapLookAndFeel::light },
    { juce::TextEditor::highlightColourId, CMapLookAndFeel::darkBrighter },
    { juce::TooltipWindow::backgroundColourId, 0xff777779 },
    { juce::TooltipWindow::textColourId, CMapLookAndFeel::light },
    { juce::ScrollBar::thumbColourId, CMapLookAndFeel::light },
    { juce::ScrollBar::backgroundColourId, CMapLookAndFeel::dark },
    { juce::ComboBox::backgroundColourId, CMapLookAndFeel::dark },
    { juce::ComboBox::outlineColourId, CMapLookAndFeel::light },
    { juce::ComboBox::buttonColourId, CMapLookAndFeel::light },
    { juce::ComboBox::textColourId, CMapLookAndFeel::light },
    { juce::ListBox::backgroundColourId, CMapLookAndFeel::dark },
    { juce::ListBox::outlineColourId, CMapLookAndFeel::light },
    { juce::ListBox::textColourId, CMapLookAndFeel::light },
    { juce::PopupMenu::textColourId, CMapLookAndFeel::light },
    { juce::PopupMenu::backgroundColourId, CMapLookAndFeel::dark },
    { juce::PopupMenu::highlightedTextColourId, CMapLookAndFeel::light },
    { juce::PopupMenu::highlightedBackgroundColourId, CMapLookAndFeel::darkBrighter },
    { juce::AlertWindow::backgroundColourId, CMapLookAndFeel::dark },
    { juce::AlertWindow::textColourId, CMapLookAndFeel::light },
    { juce::AlertWindow::outlineColourId, CMapLookAndFeel::light },
    { juce::Slider::trackColourId, 0xff808080 },
};

/** The strip that a message box keeps left of its text for the icon. */
constexpr int alertIconStrip = 80;

/** The icons' colours: the warning amber, the question and the information blue, a
    lighter tone where the light falls (top left), and the sign in the window's ground. */
struct IconColours
{
    // The gradient runs from lit at the top left to body at the bottom, and edge draws the
    // outline.
    juce::uint32 lit, body, edge;
};
constexpr IconColours warningColours { 0xfff0bc5a, 0xffe0a030, 0xff9c6a14 };
constexpr IconColours questionColours { 0xff7aaae6, 0xff4f8fd9, 0xff2f5f9c };
constexpr juce::uint32 iconSign = 0xff16181b;

juce::Typeface::Ptr loadFace (vstgui_detail::FontData face)
{
    // The result can be null when a face cannot be loaded, so the code that uses the faces checks
    // them first.
    return juce::Typeface::createSystemTypefaceFor (face.data, face.size);
}

} // namespace

CMapLookAndFeel::CMapLookAndFeel()
    : regular (loadFace (vstgui_detail::dejaVuSans())),
      bold (loadFace (vstgui_detail::dejaVuSansBold()))
{
    for (const auto& setting : colourTable)
        setColour (setting.colourId, juce::Colour (setting.argb));

    // Faces found for earlier defaults are forgotten, so that every font asks this look.
    juce::Typeface::clearTypefaceCache();
}

CMapLookAndFeel::~CMapLookAndFeel() = default;

int CMapLookAndFeel::getDefaultScrollbarWidth()
{
    return 14;
}

void CMapLookAndFeel::drawToggleBox (juce::Graphics& g, juce::Component& component, int x, int y, int width, int height,
                                     bool ticked, bool, bool, bool)
{
    // The frame and the tick share the button's text colour, so a component that sets its own text
    // colour recolours the box as well. The mark keeps 3 pixels free on each side: a box of 15
    // holds a square of 9.
    g.setColour (component.findColour (juce::ToggleButton::textColourId));
    g.drawRect (x, y, width, height, 1);

    if (ticked)
        g.fillRect (x + 3, y + 3, width - 6, height - 6);
}

void CMapLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool isMouseOver, bool isButtonDown)
{
    const int w = button.getWidth();
    const int h = button.getHeight();

    // Passing true counts focus held by a child component as the button's own.
    if (button.hasKeyboardFocus (true))
    {
        g.setColour (button.findColour (juce::TextEditor::focusedOutlineColourId));
        g.drawRect (0, 0, w, h, 1);
    }

    // The box leaves 6 pixels above and below until it reaches its limit of 15. A toggle 24 high
    // gets a box of 12 at y = 6, and its text starts at x = 21 in a font 14.4 high.
    const int box = std::min (h - 12, 15);
    drawToggleBox (g, button, 4, (h - box) / 2, box, box, button.getToggleState(), button.isEnabled(), isMouseOver,
                   isButtonDown);

    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.setFont (std::min ((float) h * 0.6f, 15.0f));

    // The opacity has to follow setColour, which would otherwise replace it. It fades only the
    // text; the box is already drawn.
    if (! button.isEnabled())
        g.setOpacity (0.5f);

    g.drawFittedText (button.getButtonText(), box + 9, 4, w - (box + 9) - 2, h - 8, juce::Justification::centredLeft, 10, 0.7f);
}

void CMapLookAndFeel::drawTableHeaderBackground (juce::Graphics& g, juce::TableHeaderComponent& header)
{
    const int w = header.getWidth();
    const int h = header.getHeight();
    g.fillAll (juce::Colour (dark));
    g.setColour (juce::Colour (0x33ffffff));
    g.fillRect (0, h - 1, w, 1);

    // The count covers visible columns only, and the index passed to getColumnPosition is among
    // those as well. The separators stop one pixel short of the bottom, because the line there is
    // translucent and would look brighter where the two overlapped.
    for (int i = header.getNumColumns (true); --i >= 0;)
        g.fillRect (header.getColumnPosition (i).getRight() - 1, 0, 1, h - 1);
}

void CMapLookAndFeel::drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent&, const juce::String& columnName,
                                             int, int width, int height, bool isMouseOver, bool isMouseDown, int columnFlags)
{
    if (isMouseDown)
        g.fillAll (juce::Colour (dark));
    else if (isMouseOver)
        g.fillAll (juce::Colour (darkBrighter));

    // This is where the text must end; a sort arrow moves it further left.
    int right = width - 4;
    const auto h = (float) height;

    if ((columnFlags & (juce::TableHeaderComponent::sortedForwards | juce::TableHeaderComponent::sortedBackwards)) != 0)
    {
        // Swapping top and bottom turns the arrow over. In a header 20 high, forwards puts the tip
        // at y = 7 and the base at 13, pointing up; backwards puts the tip at 13 and the base at
        // 7, pointing down.
        const float top = (columnFlags & juce::TableHeaderComponent::sortedForwards) != 0 ? h * 0.35f : h * 0.65f;
        const float bottom = h - top;
        const float arrow = h * 0.5f;
        const float x = (float) right - arrow * 1.25f;
        juce::Path triangle;
        triangle.addTriangle (x, bottom, x + arrow * 0.5f, top, x + arrow, bottom);
        g.setColour (juce::Colour (0x99000000));
        g.fillPath (triangle);
        // The title now ends where the arrow begins. For a column 100 wide and 20 high, the arrow
        // starts at x = 83.5, so the text gets the 79 pixels from 4 to 83.
        right = (int) x;
    }

    g.setColour (juce::Colour (light));
    g.setFont (juce::Font (h * 0.5f, juce::Font::bold));
    // A long title is squeezed to 70 percent of its width at most and then shortened with an
    // ellipsis, since only one line is allowed.
    g.drawFittedText (columnName, 4, 0, right - 4, height, juce::Justification::centredLeft, 1, 0.7f);
}

juce::AlertWindow* CMapLookAndFeel::createAlertWindow (const juce::String& title, const juce::String& message, const juce::String& button1,
                                                      const juce::String& button2, const juce::String& button3,
                                                      juce::MessageBoxIconType iconType, int numButtons, juce::Component* associatedComponent)
{
    // The base class builds and sizes the box first, so that the next call works on its final
    // bounds. The caller receives the pointer and has to delete the box.
    juce::AlertWindow* box = LookAndFeel_V3::createAlertWindow (title, message, button1, button2, button3, iconType, numButtons, associatedComponent);
    os::keepWholeOnDesktop (*box);
    return box;
}

void CMapLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                                    juce::TextLayout& textLayout)
{
    g.fillAll (alert.findColour (juce::AlertWindow::backgroundColourId));

    // The box lays its text out beside a strip of its own for the icon; the icon stands
    // whole in it, level with the title, however small the box.
    int iconSpace = 0;
    if (alert.getAlertType() != juce::MessageBoxIconType::NoIcon)
    {
        iconSpace = alertIconStrip;
        // The icon shrinks with the box: a height of 100 with the text area 20 from the top allows
        // at most 60 pixels, which would leave 10 on each side of the 80-pixel strip. A result of
        // 0 or less makes an empty area, for which drawAlertIcon draws nothing.
        const int size = std::min (alertIconSize, alert.getHeight() - 2 * textArea.getY());
        const juce::Rectangle<int> icon (textArea.getX() + (alertIconStrip - size) / 2, textArea.getY() + 4, size, size);
        drawAlertIcon (g, alert.getAlertType(), icon.toFloat());
    }

    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    textLayout.draw (g, textArea.withTrimmedLeft (iconSpace).toFloat());

    // The frame comes last so that neither the background nor the text covers it.
    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    g.drawRect (0, 0, alert.getWidth(), alert.getHeight());
}

void CMapLookAndFeel::drawAlertIcon (juce::Graphics& g, juce::MessageBoxIconType type, juce::Rectangle<float> area)
{
    if (type == juce::MessageBoxIconType::NoIcon || area.isEmpty())
        return;
    const float side = std::min (area.getWidth(), area.getHeight());
    // Whole pixels, with the edge's one-pixel line on pixel centres.
    const juce::Rectangle<float> square = area.withSizeKeepingCentre (side, side).toNearestInt().toFloat().reduced (0.5f);

    const bool warning = type == juce::MessageBoxIconType::WarningIcon;
    const IconColours colours = warning ? warningColours : questionColours;
    juce::Path shape;
    juce::Rectangle<float> signArea;
    if (warning)
    {
        shape.addTriangle (square.getCentreX(), square.getY(), square.getRight(), square.getBottom(), square.getX(),
                           square.getBottom());
        // The radius follows the icon's size, so the corners keep their look at every scale.
        shape = shape.createPathWithRoundedCorners (side * 0.08f);
        // The sign sits in the wide lower part of the triangle.
        signArea = square.withTrimmedTop (side * 0.3f).withTrimmedBottom (side * 0.06f);
    }
    else
    {
        shape.addEllipse (square);
        signArea = square;
    }

    // The gradient is anchored to the square and not to the shape, so both kinds of icon are lit
    // from the same corner.
    g.setGradientFill (juce::ColourGradient (juce::Colour (colours.lit), square.getX(), square.getY(), juce::Colour (colours.body),
                                             square.getCentreX(), square.getBottom(), false));
    g.fillPath (shape);
    g.setColour (juce::Colour (colours.edge));
    g.strokePath (shape, juce::PathStrokeType (1.0f));

    // Any type other than warning and information gets the question mark, in the same blue as the
    // information icon.
    const char* sign = warning ? "!" : type == juce::MessageBoxIconType::InfoIcon ? "i" : "?";
    g.setColour (juce::Colour (iconSign));
    // The sign in the triangle is smaller because it has less room: an icon of 50 gets a sign 27.5
    // high there and 31 in the circle.
    const float signHeight = side * (warning ? 0.55f : 0.62f);
    // Building the font from the loaded face skips the lookup by name; without that face, JUCE's
    // default bold font takes its place.
    g.setFont (bold != nullptr ? juce::Font (bold).withHeight (signHeight) : juce::Font (signHeight, juce::Font::bold));
    g.drawText (sign, signArea, juce::Justification::centred, false);
}

juce::Typeface::Ptr CMapLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    // The default sans-serif name is a placeholder that JUCE resolves through the look and feel.
    // Both faces must have loaded before either is used, so regular and bold text do not end up in
    // different families.
    if (font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName() && regular != nullptr && bold != nullptr)
        return font.isBold() ? bold : regular;

    return juce::LookAndFeel_V3::getTypefaceForFont (font);
}

} // namespace vornix
