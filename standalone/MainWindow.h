#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace standalone {

class Application;
class MainContainer;
class TempDialogWindow;

/**
    The application's one window: the toolbar above the plug-in's editor. It always takes
    the size of its content, remembers its position when its close button quits the
    application, and opens the audio and MIDI settings dialog.

    Message thread only.
*/
class MainWindow : public juce::DocumentWindow,
                   private juce::ComponentListener,
                   private juce::Timer
{
public:
    /** Stored coordinates of this value mean "no position": the window centres itself. */
    static constexpr int noPosition = -100;

    /** A window on the desktop with minimise and close buttons, not yet visible. The
        application (not owned) may be null. */
    MainWindow (Application* application, const juce::String& title, juce::Colour backgroundColour);
    ~MainWindow() override;

    /** Fills the window: native title bar, the application's commands (quit: Ctrl+Q), the
        stored position, the toolbar above the editor (which may be null), and the
        toolbar's commands and CPU meter connected to the application. Call once. */
    void setEditor (juce::Component* editor);

    /** Moves the window to the position stored in the file, or centres it once the content
        gives it its size when no position is stored. */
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

    /** Stores the position, saves the settings at once and asks the application to quit. */
    void closeButtonPressed() override;

    void resized() override;
    /** Once the window shows, the plug-in's own window is put in the editor's place. */
    void visibilityChanged() override;

    MainContainer* getContainer() const noexcept { return container.get(); }

private:
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;
    void timerCallback() override;
    void keepPlacement (juce::Point<int> position);

    Application* application;
    std::unique_ptr<juce::ApplicationCommandManager> commandManager;
    std::unique_ptr<MainContainer> container;
    juce::Component::SafePointer<TempDialogWindow> audioSettingsDialog;
    bool centrePending = false;
    bool resizeGuard = false;
    juce::Point<int> placement;
    int placementChecks = 0;

    JUCE_DECLARE_NON_COPYABLE (MainWindow)
};

} // namespace standalone
