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

void CPresetBrowserWindow::selectPresetById (int id)
{
    if (auto* browser = dynamic_cast<CPresetBrowser*> (getContentComponent()))
        browser->selectPresetById (id);
}

} // namespace vornix
