#include "CMapLookAndFeel.h"

#include "FontFaces.h"

#include <algorithm>

namespace vornix {

namespace {

struct ColourSetting
{
    int colourId;
    juce::uint32 argb;
};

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

juce::Typeface::Ptr loadFace (vstgui_detail::FontData face)
{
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
    g.setColour (component.findColour (juce::ToggleButton::textColourId));
    g.drawRect (x, y, width, height, 1);

    if (ticked)
        g.fillRect (x + 3, y + 3, width - 6, height - 6);
}

void CMapLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool isMouseOver, bool isButtonDown)
{
    const int w = button.getWidth();
    const int h = button.getHeight();

    if (button.hasKeyboardFocus (true))
    {
        g.setColour (button.findColour (juce::TextEditor::focusedOutlineColourId));
        g.drawRect (0, 0, w, h, 1);
    }

    const int box = std::min (h - 12, 15);
    drawToggleBox (g, button, 4, (h - box) / 2, box, box, button.getToggleState(), button.isEnabled(), isMouseOver,
                   isButtonDown);

    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.setFont (std::min ((float) h * 0.6f, 15.0f));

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

    int right = width - 4;
    const auto h = (float) height;

    if ((columnFlags & (juce::TableHeaderComponent::sortedForwards | juce::TableHeaderComponent::sortedBackwards)) != 0)
    {
        const float top = (columnFlags & juce::TableHeaderComponent::sortedForwards) != 0 ? h * 0.35f : h * 0.65f;
        const float bottom = h - top;
        const float arrow = h * 0.5f;
        const float x = (float) right - arrow * 1.25f;
        juce::Path triangle;
        triangle.addTriangle (x, bottom, x + arrow * 0.5f, top, x + arrow, bottom);
        g.setColour (juce::Colour (0x99000000));
        g.fillPath (triangle);
        right = (int) x;
    }

    g.setColour (juce::Colour (light));
    g.setFont (juce::Font (h * 0.5f, juce::Font::bold));
    g.drawFittedText (columnName, 4, 0, right - 4, height, juce::Justification::centredLeft, 1, 0.7f);
}

juce::Typeface::Ptr CMapLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    if (font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName() && regular != nullptr && bold != nullptr)
        return font.isBold() ? bold : regular;

    return juce::LookAndFeel_V3::getTypefaceForFont (font);
}

} // namespace vornix
