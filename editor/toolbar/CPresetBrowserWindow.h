#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vornix {

class ISoundMapSupport;

/**
    The "Rorer URO" window: a white desktop window with a native title bar and a close
    button only, holding the preset browser of the instrument given (which outlives the
    window) and sized to it. Closing it only hides it; deleting it deletes the browser.
    Message thread only.
*/
class CPresetBrowserWindow : public juce::DocumentWindow
{
public:
    explicit CPresetBrowserWindow (ISoundMapSupport* support);
    ~CPresetBrowserWindow() override;

    /** Hides the window; it stays for the next opening. */
    void closeButtonPressed() override;

    /** Marks the preset of that id as the current one in the browser, without loading it. */
    void selectPresetById (int id);

protected:
    /** When the keyboard leaves the window, forgets the modifier keys held (see the note in
        the implementation). */
    void focusOfChildComponentChanged (FocusChangeType cause) override;
};

} // namespace vornix
