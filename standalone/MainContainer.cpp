/*
 * Ties the container's size to the editor's and moves the editor's own window along when the
 * container changes windows. A resize of the editor arrives in componentMovedOrResized, which sets
 * the container's size; resized then lays out the toolbar and the editor. editorParentWindow holds
 * the native handle the editor was last put into, so parentHierarchyChanged acts only when that
 * handle differs.
 */
#include "MainContainer.h"

#include "Application.h"
#include "Toolbar.h"

namespace standalone {

MainContainer::MainContainer() = default;

MainContainer::~MainContainer()
{
    toolbar.reset();

    if (editor != nullptr)
    {
        editor->removeComponentListener (this);
        takeEditorOffDesktop();
    }
}

void MainContainer::setup (juce::Component* newEditor, Application* application)
{
    if (auto* factory = application != nullptr ? application->getToolbarFactory() : nullptr)
        toolbar = factory->createToolbar (application);

    if (toolbar != nullptr)
    {
        addAndMakeVisible (*toolbar);
        toolbar->initialise();
        toolbar->restoreSettings();
    }

    editor = newEditor;

    if (editor != nullptr)
        editor->addComponentListener (this);

    fitToEditor();
    // Both are called by hand: setSize calls resized only when the size changes, and the container
    // may already be in a window.
    resized();
    parentHierarchyChanged();
}

void MainContainer::parentHierarchyChanged()
{
    if (editor == nullptr)
        return;

    auto* peer = getPeer();
    void* window = peer != nullptr ? peer->getNativeHandle() : nullptr;

    if (window == editorParentWindow)
        return;

    takeEditorOffDesktop();
    editorParentWindow = window;

    if (window != nullptr)
    {
        // Placed before it goes on the desktop, so its window opens below the toolbar.
        placeEditor();
        editor->setVisible (true);
        editor->addToDesktop (0, window);
    }
}

void MainContainer::takeEditorOffDesktop()
{
    if (editor == nullptr || ! editor->isOnDesktop())
        return;

    // Hidden first: JUCE's hosting closes the plug-in's window when the editor hides, so the
    // plug-in closes it while the window it lies in still exists.
    editor->setVisible (false);
    editor->removeFromDesktop();
}

juce::Rectangle<int> MainContainer::getFittingBounds() const
{
    return editor != nullptr ? juce::Rectangle<int> (editor->getWidth(), editor->getHeight() + toolbarHeight)
                             : juce::Rectangle<int> (defaultWidth, toolbarHeight);
}

void MainContainer::resized()
{
    const auto fitting = getFittingBounds();

    // Setting the size enters resized again, and that call does the layout: with an 800 by 600
    // editor, 900 by 700 becomes 800 by 624.
    if (getLocalBounds() != fitting)
    {
        setSize (fitting.getWidth(), fitting.getHeight());
        return;
    }

    if (toolbar != nullptr)
        toolbar->setBounds (0, 0, fitting.getWidth(), toolbarHeight);

    placeEditor();
}

void MainContainer::placeEditor()
{
    if (editor == nullptr)
        return;

    // In the coordinates of the window the editor's own window lies in.
    const juce::Point<int> place (0, toolbarHeight);
    auto* peer = getPeer();
    editor->setTopLeftPosition (peer != nullptr ? peer->getComponent().getLocalPoint (this, place) : place);
}

void MainContainer::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    // A move alone is ignored: placeEditor itself moves the editor, and the fitting size does not
    // depend on its position.
    if (&component == editor && wasResized)
        fitToEditor();
}

void MainContainer::fitToEditor()
{
    const auto fitting = getFittingBounds();
    setSize (fitting.getWidth(), fitting.getHeight());
}

} // namespace standalone
