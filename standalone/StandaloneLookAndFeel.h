#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace standalone {

/**
    The dark grey appearance of the application's own components: the toolbar's label and
    combo box, the audio and MIDI settings dialog and the application's message boxes. The
    plug-in's editor draws itself and is not affected.

    One instance per process (getStandaloneLookAndFeel); message thread only.
*/
class StandaloneLookAndFeel : public juce::LookAndFeel_V3
{
public:
    StandaloneLookAndFeel();

    const juce::Colour dark { 27, 27, 27 };
    const juce::Colour mid { 155, 155, 155 };
    const juce::Colour light { 245, 245, 245 };
    /** Also the settings dialog's background. */
    const juce::Colour grey { 127, 127, 127 };

    void drawScrollbarButton (juce::Graphics&, juce::ScrollBar&, int width, int height, int buttonDirection,
                              bool isScrollbarVertical, bool isMouseOverButton, bool isButtonDown) override;
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                        bool isMouseOver, bool isMouseDown) override;
    int getMinimumScrollbarThumbSize (juce::ScrollBar&) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool isMouseOverButton, bool isButtonDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool isMouseOverButton, bool isButtonDown) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h,
                      bool ticked, bool isEnabled, bool isMouseOverButton, bool isButtonDown) override;

    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    juce::Font getPopupMenuFont() override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;

    /** JUCE's message box, kept whole on the desktop (vornix::os::keepWholeOnDesktop): the
        application's boxes (showMessageBoxAsync) come from here. */
    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message, const juce::String& button1,
                                          const juce::String& button2, const juce::String& button3, juce::MessageBoxIconType iconType,
                                          int numButtons, juce::Component* associatedComponent) override;

private:
    JUCE_DECLARE_NON_COPYABLE (StandaloneLookAndFeel)
};

/** The process's look and feel, created on first use. */
StandaloneLookAndFeel* getStandaloneLookAndFeel();

/** Deletes the process's look and feel, if any; the next getStandaloneLookAndFeel makes a new
    one. When it is the default look and feel, the default goes back to JUCE's own first, so
    nothing keeps a reference to it. Components that still use it fall back to the default;
    delete or detach them first. */
void deleteStandaloneLookAndFeel();

} // namespace standalone
