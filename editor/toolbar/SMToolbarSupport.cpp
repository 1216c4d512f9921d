/*
 * Creates the preset browser's window on first use and afterwards only flips its visibility. The
 * toggle never sets the button itself: the window's visibility change comes back through
 * componentVisibilityChanged, so hiding it by its own close button is shown too. A preset id waits
 * in a single slot, where a newer one replaces it, until updateBrowserSelection finds the window
 * visible.
 */
#include "SMToolbarSupport.h"

#include "CPresetBrowserWindow.h"
#include "CControl.h"

namespace vornix {

namespace {

const juce::Point<int> kFirstPlace { 20, 50 };

} // namespace

SMToolbarSupport::SMToolbarSupport() = default;

SMToolbarSupport::~SMToolbarSupport()
{
    if (window != nullptr)
        window->removeComponentListener (this);
}

void SMToolbarSupport::toggleSoundMapWindow (ISoundMapSupport* support)
{
    if (window != nullptr)
    {
        window->setVisible (! window->isVisible());
        // support is used only when the window is made; later calls ignore it.
        return;
    }
    window = std::make_unique<CPresetBrowserWindow> (support);
    window->addToDesktop (window->getDesktopWindowStyleFlags());
    window->setTopLeftPosition (kFirstPlace);
    // Registered before setVisible, so the first showing already switches the button on.
    window->addComponentListener (this);
    window->setVisible (true);
}

void SMToolbarSupport::setPendingPreset (int id) noexcept
{
    pendingPresetId = id;
    presetPending = true;
}

void SMToolbarSupport::updateBrowserSelection()
{
    if (window == nullptr || ! window->isVisible() || ! presetPending)
        return;
    presetPending = false;
    window->selectPresetById (pendingPresetId);
}

void SMToolbarSupport::closeSoundMapWindow()
{
    if (window == nullptr)
        return;
    window->removeComponentListener (this);
    window = nullptr;
    // The listener is gone by now, so the button has to be switched off directly.
    showButton (false);
}

void SMToolbarSupport::componentVisibilityChanged (juce::Component& component)
{
    if (&component == window.get())
        showButton (window->isVisible());
}

void SMToolbarSupport::showButton (bool on)
{
    if (soundMapButton == nullptr)
        return;
    soundMapButton->setValue (on ? 1.0f : 0.0f);
    soundMapButton->setDirty();
}

} // namespace vornix
