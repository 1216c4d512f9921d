// JUCE's X11 declarations, for placing the plug-in's window.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "MainContainer.h"

#include "Application.h"
#include "Toolbar.h"

namespace standalone {

MainContainer::MainContainer() = default;

MainContainer::~MainContainer()
{
    toolbar.reset();

    if (editor != nullptr)
        editor->removeComponentListener (this);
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
    {
        addAndMakeVisible (*editor);
        editor->addComponentListener (this);
    }

    fitToEditor();
    resized();
}

void MainContainer::placeEditorWindow()
{
    auto* peer = getPeer();
    auto* x11 = juce::XWindowSystem::getInstance();
    ::Display* display = x11 != nullptr ? x11->getDisplay() : nullptr;

    if (editor == nullptr || peer == nullptr || display == nullptr)
        return;

    auto* symbols = juce::X11Symbols::getInstance();
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;

    if (symbols->xQueryTree (display, (::Window) peer->getNativeHandle(), &root, &parent, &children, &count) != 0 && count > 0)
    {
        const auto place = peer->getComponent().getLocalArea (editor, editor->getLocalBounds());
        symbols->xMoveResizeWindow (display, children[0], place.getX(), place.getY(), (unsigned int) place.getWidth(),
                                    (unsigned int) place.getHeight());
        symbols->xFlush (display);
    }

    if (children != nullptr)
        symbols->xFree (children);
}

void MainContainer::resized()
{
    const int width = editor != nullptr ? editor->getWidth() : defaultWidth;

    if (toolbar != nullptr)
        toolbar->setBounds (0, 0, width, toolbarHeight);

    if (editor != nullptr)
        editor->setBounds (0, toolbarHeight, width, editor->getHeight());
}

void MainContainer::childBoundsChanged (juce::Component*)
{
    fitToEditor();
}

void MainContainer::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    if (&component == editor && wasResized)
        fitToEditor();
}

void MainContainer::fitToEditor()
{
    if (editor != nullptr)
        setSize (editor->getWidth(), editor->getHeight() + toolbarHeight);
    else
        setSize (defaultWidth, toolbarHeight);
}

} // namespace standalone
