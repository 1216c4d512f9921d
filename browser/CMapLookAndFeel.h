#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vornix {

/**
    The look of every JUCE window the plug-in shows (the preset browser with its map, list and
    morph pad, the map's boxes and progress window, menus, message boxes, tooltips): dark grey
    grounds with light grey text, and the pinned DejaVu faces for every text. One instance is
    JUCE's default look and feel while any plug-in instance lives. The editor itself is drawn
    by its own toolkit and does not use it.
*/
class CMapLookAndFeel : public juce::LookAndFeel_V3
{
public:
    static constexpr juce::uint32 dark = 0xff292b2a;
    static constexpr juce::uint32 light = 0xffdce0df;
    /** dark and light brightened by 0.4. */
    static constexpr juce::uint32 darkBrighter = 0xff666766;
    static constexpr juce::uint32 lightBrighter = 0xffe6e8e8;

    CMapLookAndFeel();
    ~CMapLookAndFeel() override;

    int getDefaultScrollbarWidth() override;

    /** The box of a toggle button: an outline in the button's text colour, filled inside
        (3 pixels in) while ticked. */
    virtual void drawToggleBox (juce::Graphics& g, juce::Component& component, int x, int y, int width, int height,
                                bool ticked, bool isEnabled, bool isMouseOver, bool isButtonDown);

    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool isMouseOver, bool isButtonDown) override;
    void drawTableHeaderBackground (juce::Graphics& g, juce::TableHeaderComponent& header) override;
    void drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent& header, const juce::String& columnName,
                                int columnId, int width, int height, bool isMouseOver, bool isMouseDown,
                                int columnFlags) override;

    /** The side of a message box's icon, drawn whole inside the box. */
    static constexpr int alertIconSize = 48;

    /** A message box: its ground, its icon whole at alertIconSize in the strip that the box
        keeps for it left of the text, its text and its outline. */
    void drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                       juce::TextLayout& textLayout) override;
    /** The icon of a message box (a warning, a question or an information) inside area,
        which it fills as a square of its smaller side. */
    virtual void drawAlertIcon (juce::Graphics& g, juce::MessageBoxIconType type, juce::Rectangle<float> area);

    /** JUCE's message box, kept whole on the desktop (os::keepWholeOnDesktop): the boxes JUCE
        shows itself (showMessageBoxAsync, showOkCancelBox) come from here. */
    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message, const juce::String& button1,
                                          const juce::String& button2, const juce::String& button3, juce::MessageBoxIconType iconType,
                                          int numButtons, juce::Component* associatedComponent) override;

    /** DejaVu Sans (bold for bold fonts) for every font that names no face of its own. */
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

private:
    juce::Typeface::Ptr regular, bold;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CMapLookAndFeel)
};

} // namespace vornix
