#include "CPresetBrowserWindow.h"

#include "CPresetBrowser.h"

namespace vornix {

CPresetBrowserWindow::CPresetBrowserWindow (ISoundMapSupport* support)
    : juce::DocumentWindow ("Rorer URO", juce::Colours::white, juce::DocumentWindow::closeButton, false)
{
    setUsingNativeTitleBar (true);
    setOpaque (true);
    setContentOwned (new CPresetBrowser (support), true);
}

CPresetBrowserWindow::~CPresetBrowserWindow()
{
    // The browser goes first, while its window still stands.
    clearContentComponent();
}

void CPresetBrowserWindow::closeButtonPressed()
{
    setVisible (false);
}

void CPresetBrowserWindow::focusOfChildComponentChanged (FocusChangeType cause)
{
    juce::DocumentWindow::focusOfChildComponentChanged (cause);
    if (hasKeyboardFocus (true))
        return;
    // JUCE knows which modifier keys are down only from the key events that reach its own
    // windows. Once the keyboard has left this one (the window hidden, closed by the window
    // manager's Alt+F4, left with Alt+Tab), the keys held meanwhile are let go of elsewhere,
    // and JUCE would go on believing them down until the pointer next moves over a window of
    // ours: the editor's window, which hands the keys it does not use on to the host, would
    // hand on Ctrl+Alt+Q for the Ctrl+Q typed next, and the host would not quit. A key
    // pressed or a mouse event from now on tells JUCE again which are down.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withOnlyMouseButtons();
}

void CPresetBrowserWindow::selectPresetById (int id)
{
    if (auto* browser = dynamic_cast<CPresetBrowser*> (getContentComponent()))
        browser->selectPresetById (id);
}

} // namespace vornix
