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
    if (editor == nullptr || ! editor->isShowing())
        return;

    const auto place = editor->getBounds();
    editor->setTopLeftPosition (place.getX(), place.getY() + 1);
    editor->setBounds (place);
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
