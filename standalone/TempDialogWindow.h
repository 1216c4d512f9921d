#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace standalone {

/**
    A modal dialog that exists only while it is shown: closing it (its close button, or
    Escape when allowed) hides it, which ends its modal state and deletes it with its content.
*/
class TempDialogWindow : public juce::DialogWindow
{
public:
    TempDialogWindow (const juce::String& title, juce::Colour backgroundColour, bool escapeKeyCloses);

    /** Hides the dialog, which ends its modal state; it is then deleted. */
    void closeButtonPressed() override;

    /** Shows the content in a new dialog with the native title bar, centred over the parent
        window and modal, and returns at once. The dialog owns the content and sizes itself
        to it; it deletes itself when it is closed. */
    static TempDialogWindow* showAsync (const juce::String& title, std::unique_ptr<juce::Component> content,
                                        juce::Component* parent, juce::Colour backgroundColour,
                                        bool escapeKeyCloses, bool resizable, bool useCornerResizer);

private:
    JUCE_DECLARE_NON_COPYABLE (TempDialogWindow)
};

} // namespace standalone
