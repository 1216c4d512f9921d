#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace standalone {

class Application;
class Toolbar;

/**
    The main window's content: the toolbar on top of the plug-in's editor. It always takes
    the editor's width and the editor's height plus the toolbar's, so that the window follows
    when the plug-in resizes its editor; without an editor it is the toolbar alone.
*/
class MainContainer : public juce::Component,
                      private juce::ComponentListener
{
public:
    static constexpr int toolbarHeight = 24;
    /** The width without an editor. */
    static constexpr int defaultWidth = 1000;

    MainContainer();

    /** Stops following the editor and deletes the toolbar; the editor belongs to the
        application. */
    ~MainContainer() override;

    /** Adds the toolbar that the application's toolbar factory makes (initialised, its
        settings restored) and the editor (not owned; may be null), then takes their size. */
    void setup (juce::Component* editor, Application* application);

    /**
        Puts the plug-in's own window where the editor lies. JUCE's VST 2 hosting on Linux
        hands the plug-in the main window itself, and the plug-in opens its window at the
        main window's top-left corner; the hosting moves it into the editor's place only when
        the editor moves after that, which may never happen. Called once the window shows.
    */
    void placeEditorWindow();

    void resized() override;
    void childBoundsChanged (juce::Component* child) override;

    Toolbar* getToolbar() const noexcept { return toolbar.get(); }
    juce::Component* getEditor() const noexcept { return editor; }

private:
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;
    void fitToEditor();

    std::unique_ptr<Toolbar> toolbar;
    juce::Component* editor = nullptr;

    JUCE_DECLARE_NON_COPYABLE (MainContainer)
};

} // namespace standalone
