#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class CControl;

namespace vornix {

class CPresetBrowserWindow;
class ISoundMapSupport;

/**
    The toolbar's part that opens, hides and closes the preset browser's "Rorer URO" window,
    keeps the toolbar's button showing whether the window is visible, and keeps the
    browser's selection in step with the preset the toolbar shows.

    The window is made on its first opening, then only shown and hidden, and deleted with
    this object or by closeSoundMapWindow. Message thread only.
*/
class SMToolbarSupport : public juce::ComponentListener
{
public:
    SMToolbarSupport();
    /** Deletes the window, leaving the button alone (its owner may have let it go). */
    ~SMToolbarSupport() override;

    SMToolbarSupport (const SMToolbarSupport&) = delete;
    SMToolbarSupport& operator= (const SMToolbarSupport&) = delete;

    /** The toolbar's button (1 while the window is visible); it outlives the window. */
    void setSoundMapButton (CControl* button) noexcept { soundMapButton = button; }

    /** Shows the window when hidden, hides it when shown; the first call makes it, for the
        instrument given, at (20, 50) on the screen. */
    void toggleSoundMapWindow (ISoundMapSupport* support);
    /** The preset the toolbar shows, for the browser to mark at the next update. */
    void setPendingPreset (int id) noexcept;
    /** Marks the pending preset in the browser while its window is visible; a hidden
        window keeps it pending. */
    void updateBrowserSelection();

    /** Deletes the window (and the browser in it) for good; the next toggle makes a new
        one. The button goes off. */
    virtual void closeSoundMapWindow();

    CPresetBrowserWindow* getSoundMapWindow() const noexcept { return window.get(); }

    // juce::ComponentListener: the button follows the window's visibility.
    void componentVisibilityChanged (juce::Component& component) override;

private:
    void showButton (bool on);

    std::unique_ptr<CPresetBrowserWindow> window;
    CControl* soundMapButton = nullptr;
    int pendingPresetId = 0;
    bool presetPending = false;
};

} // namespace vornix
