/*
 * Builds a dialog off the desktop, then shows it modally and leaves its deletion to JUCE's modal
 * handling.
 */
#include "TempDialogWindow.h"

namespace standalone {

TempDialogWindow::TempDialogWindow (const juce::String& title, juce::Colour backgroundColour, bool escapeKeyCloses)
    : juce::DialogWindow (title, backgroundColour, escapeKeyCloses, false)
{
}

void TempDialogWindow::closeButtonPressed()
{
    // Hiding is enough: JUCE ends the modal state of a component that stops showing, and the
    // dialog was entered with deletion on dismissal.
    setVisible (false);
}

TempDialogWindow* TempDialogWindow::showAsync (const juce::String& title, std::unique_ptr<juce::Component> content,
                                               juce::Component* parent, juce::Colour backgroundColour,
                                               bool escapeKeyCloses, bool resizable, bool useCornerResizer)
{
    auto* dialog = new TempDialogWindow (title, backgroundColour, escapeKeyCloses);
    // The title bar first: the window then fits the content as it will be shown.
    dialog->setUsingNativeTitleBar (true);
    // The dialog takes ownership here and resizes itself to the content, so the content must
    // already have its size.
    dialog->setContentOwned (content.release(), true);
    dialog->setResizable (resizable, useCornerResizer);
    dialog->centreAroundComponent (parent, dialog->getWidth(), dialog->getHeight());
    dialog->addToDesktop();
    dialog->placement.place (dialog->getPosition());
    // The last argument makes JUCE delete the dialog when its modal state ends, so the returned
    // pointer is valid only until then.
    dialog->enterModalState (true, nullptr, true);
    return dialog;
}

} // namespace standalone
