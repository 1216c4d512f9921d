#pragma once

#include "WindowPlacement.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace standalone {

class Application;
class MainContainer;
class TempDialogWindow;

/**
    The application's one window: the toolbar above the plug-in's editor. It always takes
    the size of its content, remembers its position when its close button quits the
    application, and opens the audio and MIDI settings dialog. The application's commands
    (quit: Ctrl+Q) answer in it wherever the keyboard focus is: the toolbar, the plug-in's
    editor or the settings dialog.

    Message thread only.
*/
class MainWindow : public juce::DocumentWindow
{
public:
    /** Stored coordinates of this value mean "no position": the window centres itself. */
    static constexpr int noPosition = -100;
    /** How far into a screen a stored position must lie, in both directions, for the window
        to open there: the user then reaches its title bar and drags it. */
    static constexpr int reachableCorner = 16;

    /** A window with minimise and close buttons, not yet on the desktop: it goes there once
        setEditor has given it its content. The application (not owned) may be null. */
    MainWindow (Application* application, const juce::String& title, juce::Colour backgroundColour);
    ~MainWindow() override;

    /** Fills the window: native title bar, the application's commands (quit: Ctrl+Q), the
        stored position, the toolbar above the editor (which may be null), and the
        toolbar's commands and CPU meter connected to the application; then puts the window
        on the desktop at its size and place, not yet visible. Call once. */
    void setEditor (juce::Component* editor);

    /** Moves the window to the position stored in the file, or centres it once the content
        gives it its size when no position is stored, or the stored one lies off every
        screen. */
    void restoreWindowPosition (juce::PropertiesFile& file);

    /** Stores the window's position on the desktop. */
    void saveWindowPosition (juce::PropertiesFile& file);

    /** Opens the "Audio Settings" dialog over the window, unless it is open already. Every
        choice made in it acts on the device manager at once. Does nothing without the
        application's device manager and plug-in. */
    void showAudioSettings();

    /** Closes the settings dialog, if open; the choices made in it stay in effect. */
    void closeAudioSettings();

    /** The settings dialog while it is open, else null. */
    TempDialogWindow* getAudioSettingsDialog() const noexcept;

    /** Hides the window, disconnects the toolbar from the application and deletes the
        content (the toolbar stores its settings as it goes). */
    void prepareForShutdown();

    /** Has the application store the position with its other settings, save them at once
        and quit (Application::quitAfterSaving). */
    void closeButtonPressed() override;

    void resized() override;

    MainContainer* getContainer() const noexcept { return container.get(); }

private:
    /** Takes the content's size, in one step, where the window belongs: where it was put
        while it is on its way there, else where the X server shows it. ResizableWindow's own
        step would keep the place JUCE last heard of, which lags behind while the window
        manager places the window or the user moves it: the window would jump back there. */
    void childBoundsChanged (juce::Component* child) override;
    /** The application's key mappings answer in the component (and, unless it uses a key
        itself, in its children). */
    void listenForCommands (juce::Component& component);
    void stopListeningForCommands();

    Application* application;
    std::unique_ptr<juce::ApplicationCommandManager> commandManager;
    std::unique_ptr<MainContainer> container;
    juce::Component::SafePointer<TempDialogWindow> audioSettingsDialog;
    juce::Array<juce::Component::SafePointer<juce::Component>> commandListeners;
    WindowPlacement placement { *this };
    bool centrePending = false;

    JUCE_DECLARE_NON_COPYABLE (MainWindow)
};

} // namespace standalone
