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

    The editor lies in a window of its own, inside the main window in the editor's place.
    JUCE's VST 2 hosting on Linux hands the plug-in the window of the editor's top-level
    component, and the plug-in opens its own window at that window's top-left corner: in a
    window of its own the editor's top-left corner is that corner, so the plug-in's window
    never covers the toolbar and nothing has to move it afterwards.
*/
class MainContainer : public juce::Component,
                      private juce::ComponentListener
{
public:
    static constexpr int toolbarHeight = 24;
    /** The width without an editor. */
    static constexpr int defaultWidth = 1000;

    MainContainer();

    /** Closes the editor's window, stops following the editor and deletes the toolbar; the
        editor belongs to the application. */
    ~MainContainer() override;

    /** Adds the toolbar that the application's toolbar factory makes (initialised, its
        settings restored) and the editor (not owned; may be null), then takes their size.
        The editor shows once the container is in a window on the desktop. */
    void setup (juce::Component* editor, Application* application);

    /** Lays the toolbar on top and the editor below it; a container that was given another
        size (a window manager may give its window one) takes the editor's size again. */
    void resized() override;

    /** Puts the editor's window into the window the container is in now, if any. */
    void parentHierarchyChanged() override;

    Toolbar* getToolbar() const noexcept { return toolbar.get(); }
    juce::Component* getEditor() const noexcept { return editor; }

private:
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;
    juce::Rectangle<int> getFittingBounds() const;
    void fitToEditor();
    void placeEditor();
    void takeEditorOffDesktop();

    std::unique_ptr<Toolbar> toolbar;
    juce::Component* editor = nullptr;
    void* editorParentWindow = nullptr;

    JUCE_DECLARE_NON_COPYABLE (MainContainer)
};

} // namespace standalone
