#pragma once

#include "AudioFilterStreamingDeviceManager.h"
#include "CommandEvent.h"
#include "CpuUsageEvent.h"
#include "FixedTempoPlayHead.h"
#include "ListenerFramework.h"
#include "ProductBase.h"
#include "SettingsFile.h"
#include "ToolbarFactory.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

namespace standalone {

class MainWindow;
class Toolbar;

/** The box the application shows when its plug-in does not load. */
namespace loadFailureBox {
/** What follows the application's name in its title. */
inline constexpr const char* titleAfterName = " - Unable to load Plug-In";
inline constexpr const char* message = "An error occurred when trying to load the plug-in.\nPlease check installation.";
} // namespace loadFailureBox

/**
    The standalone application: loads the product's plug-in, plays it through the audio and
    MIDI devices, shows its editor under the toolbar in one window, and keeps the device
    setup, the plug-in's state, the knob mode and the window position between runs.

    A product binds it by overriding the ProductBase operations (and, for its own toolbar,
    getToolbarFactory). It is the plug-in's play head, the subject of the CPU load that
    the toolbar's meter shows, and the listener of the toolbar's commands.

    Everything here runs on the message thread.
*/
class Application : public juce::JUCEApplication,
                    private juce::Timer,
                    private juce::ChangeListener,
                    public ProductBase,
                    public utilities::listener::Subject<CpuUsageEvent>,
                    public utilities::listener::Listener<CommandEvent>,
                    public FixedTempoPlayHead
{
public:
    static constexpr double initialSampleRate = 44100.0;
    static constexpr int initialBlockSize = 512;
    static constexpr int cpuUsageIntervalMilliseconds = 500;

    Application();

    /** Deletes what shutdown left and saves the settings that are still unsaved. */
    ~Application() override;

    /** The product's name; empty without a product description. The plug-in is told this
        name as its host's vendor and product. */
    const juce::String getApplicationName() override;

    /** The product's version text; empty without a product description. */
    const juce::String getApplicationVersion() override;

    /** Loads the plug-in and, when it loads, restores the stored device setup and plug-in
        state and shows the main window. When it does not, shows a message box and quits
        once the box is closed; no settings are written then. The command line is ignored.

        While no audio output plays (none chosen yet, or none could be opened), the toolbar
        and the log say so and point to the settings. The log also says where MIDI comes
        from when no MIDI input exists, or while it comes through JACK. */
    void initialise (const juce::String& commandLine) override;

    /** Stores the device setup, the plug-in state and the knob mode, then takes everything
        down in order: devices, window, editor, plug-in, look and feel, and saves the
        settings if any of them changed since the quit saved them (or no quit did, as when
        the program is interrupted). When they cannot be saved, the program ends with 1
        instead of 0; with no window left to show a box in, the log alone says why. */
    void shutdown() override;

    /** Another copy of the program runs independently; nothing to do. */
    void anotherInstanceStarted (const juce::String&) override {}

    /** The factory of the toolbar above the editor; the shell's own by default. */
    virtual ToolbarFactory* getToolbarFactory();

    /** Stores everything the application keeps between runs (the device setup, the plug-in
        state, the toolbar's settings, and the window's position only when asked: the close
        button stores it, the framework's quit command does not), saves the settings at
        once, while the window still shows, then quits. When that save fails, a box over
        the window says so, whether or not an earlier save of the run was told, and the
        application quits once it is closed, ending with 1. */
    void quitAfterSaving (bool withWindowPosition);

    /** The framework's quit command: quitAfterSaving without the window's position. */
    void systemRequestedQuit() override;

    /** Handles the toolbar's settings and panic commands; other ids are ignored. */
    void onEvent (const CommandEvent& event) override;

    /** The hosted plug-in's VST 2 effect, or null when no VST 2 plug-in is loaded. */
    AEffect* getPluginEffect() const;

    SettingsFile* getSettingsFile() const noexcept                          { return settingsFile.get(); }
    AudioFilterStreamingDeviceManager* getDeviceManager() const noexcept    { return deviceManager.get(); }
    juce::AudioPluginInstance* getProcessor() const noexcept                { return processor.get(); }
    juce::AudioProcessorEditor* getEditor() const noexcept                  { return editor.get(); }
    MainWindow* getMainWindow() const noexcept                              { return mainWindow.get(); }

protected:
    /** The device manager that will play the plug-in, with no device open; its JACK MIDI
        port takes the application's name. */
    virtual std::unique_ptr<AudioFilterStreamingDeviceManager> createDeviceManager();

private:
    void timerCallback() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void showLoadFailure();
    /** Tells the user, in a box over the main window titled "Cannot save the settings: "
        and the system's reason (error, an errno value), that the settings could not be
        saved in the folder; the run's first failed save calls it, and a quit's failed save.
        Quits once it is closed when a quit waits for it. */
    void showSaveFailure (const std::string& folder, int error);
    /** Tells the toolbar (and the log, when it changes) whether and why no audio output plays. */
    void updateAudioOutputMessage();
    /** Tells the log, when it changes, where MIDI comes from (see describeMidiInput). */
    void updateMidiInputMessage();
    /** The main window's toolbar, or null while there is none. */
    Toolbar* getToolbar() const;

    // Declared in the order that tears them down safely, should shutdown not have run: the
    // window before the editor it shows, the devices before the plug-in they play.
    std::unique_ptr<DefaultToolbarFactory> defaultToolbarFactory;
    std::unique_ptr<SettingsFile> settingsFile;
    std::unique_ptr<juce::AudioPluginInstance> processor;
    std::unique_ptr<AudioFilterStreamingDeviceManager> deviceManager;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<MainWindow> mainWindow;

    juce::String audioOpenError;        // why the last device the application opened did not open
    juce::String audioOutputMessage;    // what the toolbar says about the audio output now
    juce::String midiInputMessage;      // what the log last said about the MIDI inputs
    bool quitWhenBoxCloses = false;     // a quit waits for the box of a failed save to close

    JUCE_DECLARE_NON_COPYABLE (Application)
};

} // namespace standalone
