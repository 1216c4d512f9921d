#pragma once

#include "WindowPlacement.h"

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
    /** The dialog, not yet on the desktop. */
    TempDialogWindow (const juce::String& title, juce::Colour backgroundColour, bool escapeKeyCloses);

    /** Hides the dialog, which ends its modal state; it is then deleted. */
    void closeButtonPressed() override;

    /**
        Shows the content in a new dialog with the native title bar, centred over the parent
        window and modal, and returns at once. The dialog owns the content and takes its
        size; it deletes itself when it is closed.

        The window goes on the desktop only once it has its title bar, its size and its place,
        so the window manager never sees it at another size; should it still move the dialog
        by its frame as it first shows it, the dialog goes back to the centre.
    */
    static TempDialogWindow* showAsync (const juce::String& title, std::unique_ptr<juce::Component> content,
                                        juce::Component* parent, juce::Colour backgroundColour,
                                        bool escapeKeyCloses, bool resizable, bool useCornerResizer);

private:
    WindowPlacement placement { *this };

    JUCE_DECLARE_NON_COPYABLE (TempDialogWindow)
};

} // namespace standalone
