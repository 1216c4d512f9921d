#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace vornix {

/**
    The strip along the top of the browser: back and forward through the history, the current
    preset's name, the four snapshot memories (numbered 1 West, 2 North, 3 South, 4 East, left
    to right) and the three views. Every click is sent to the browser as one of its commands;
    Shift on a memory sends the command that stores instead of the one that recalls.
*/
class CPresetBrowserBar : public juce::Component,
                          public juce::ActionBroadcaster,
                          public juce::Button::Listener
{
public:
    static constexpr int memoryCount = 4;

    CPresetBrowserBar();
    ~CPresetBrowserBar() override;

    /** Enables the button of a command: "<", ">", "SM", "SL", "SMo" or a memory's upper-case
        command (its save button); any other text is ignored. */
    void setButtonEnabled (const juce::String& command, bool enabled);
    /** Shows the load button of a memory by its upper-case command; other texts are ignored. */
    void showSnapshotButton (const juce::String& command, bool shown);
    void setPresetName (const juce::String& name);

    /** The command a click on the button sends, with Shift held or not; empty for none. */
    juce::String getCommand (const juce::Button* button, bool shift) const;

    /** The buttons by memory number 1 to 4 (West, North, South, East). */
    juce::ImageButton& getSaveButton (int memory) noexcept { return *saveButtons[(size_t) memory - 1]; }
    juce::ImageButton& getLoadButton (int memory) noexcept { return *loadButtons[(size_t) memory - 1]; }
    juce::ImageButton& getPreviousButton() noexcept { return previous; }
    juce::ImageButton& getNextButton() noexcept { return next; }
    juce::ImageButton& getShowMapButton() noexcept { return showMap; }
    juce::ImageButton& getShowListButton() noexcept { return showList; }
    juce::ImageButton& getShowMorpherButton() noexcept { return showMorpher; }
    juce::TextEditor& getNameField() noexcept { return nameField; }

    void buttonClicked (juce::Button* button) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    /** The button that a command names, or null. */
    juce::ImageButton* findButton (const juce::String& command) noexcept;

    std::array<std::unique_ptr<juce::ImageButton>, memoryCount> saveButtons;
    std::array<std::unique_ptr<juce::ImageButton>, memoryCount> loadButtons;
    juce::ImageButton previous { "new button" };
    juce::ImageButton next { "new button" };
    juce::TextEditor nameField;
    juce::ImageButton showMap { "new button" };
    juce::ImageButton showList { "new button" };
    juce::ImageButton showMorpher { "new button" };
    juce::Image background;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CPresetBrowserBar)
};

} // namespace vornix
