#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vstgui_detail {

/**
    The look of what the toolkit opens over the editor through JUCE (menus, text fields,
    tooltips): the editor's dark palette and the pinned DejaVu faces for every text.
*/
class PinnedLookAndFeel final : public juce::LookAndFeel_V4
{
public:
    PinnedLookAndFeel();

    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height) override;

private:
    static juce::TextLayout layoutTooltipText (const juce::String& text, juce::Colour colour);
};

} // namespace vstgui_detail
