#include "CPresetBrowserWindow.h"

namespace vornix {

namespace {

//==============================================================================
// Where the preset browser goes. Until it is built into the product the window holds an
// empty place of the browser's size.

std::unique_ptr<juce::Component> makeBrowser (ISoundMapSupport*)
{
    auto place = std::make_unique<juce::Component>();
    place->setSize (CPresetBrowserWindow::browserWidth, CPresetBrowserWindow::browserHeight);
    return place;
}

void showPresetInBrowser (juce::Component&, int)
{
}

//==============================================================================

} // namespace

CPresetBrowserWindow::CPresetBrowserWindow (ISoundMapSupport* support)
    : juce::DocumentWindow ("Rorer URO", juce::Colours::white, juce::DocumentWindow::closeButton, false)
{
    setUsingNativeTitleBar (true);
    setOpaque (true);
    setContentOwned (makeBrowser (support).release(), true);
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
    if (juce::Component* browser = getContentComponent())
        showPresetInBrowser (*browser, id);
}

} // namespace vornix
