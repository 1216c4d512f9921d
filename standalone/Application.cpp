/*
 * Carries the host from start to quit. The initialise method builds the processor, device manager,
 * settings, editor and window in an order where later steps use earlier ones, and shutdown takes
 * them down so that no part outlives what it points to. In between, device changes refresh the
 * status messages, toolbar commands arrive as events and a timer drives the CPU load broadcast.
 * Settings are saved on two occasions: quitAfterSaving writes them while a window can still show a
 * failure, and shutdown stores and writes again what changed since. Loading can stop early and
 * leave members null, so the quitting code tests them.
 */
#include "Application.h"

#include "AudioOutputStatus.h"
#include "AudioProcessorFactory.h"
#include "CpuUsageBroadcast.h"
#include "LogMessage.h"
#include "MainContainer.h"
#include "MainWindow.h"
#include "MidiInputStatus.h"
#include "PluginEffect.h"
#include "ProductDescription.h"
#include "SavedState.h"
#include "StandaloneLookAndFeel.h"
#include "Toolbar.h"

#include "OwnFiles.h"

namespace standalone {

Application::Application()
    : defaultToolbarFactory (std::make_unique<DefaultToolbarFactory>())
{
}

// Defaulted here and not in the header, where MainWindow is only declared: deleting it through its
// unique_ptr needs the full type.
Application::~Application() = default;

const juce::String Application::getApplicationName()
{
    auto* description = getProductDescription();
    return description != nullptr ? description->getName() : juce::String();
}

const juce::String Application::getApplicationVersion()
{
    auto* description = getProductDescription();
    return description != nullptr ? description->getVersionString() : juce::String();
}

ToolbarFactory* Application::getToolbarFactory()
{
    return defaultToolbarFactory.get();
}

std::unique_ptr<AudioFilterStreamingDeviceManager> Application::createDeviceManager()
{
    return std::make_unique<AudioFilterStreamingDeviceManager> (getApplicationName());
}

void Application::initialise (const juce::String&)
{
    // Set before any component exists, so the load failure box is drawn with it too.
    juce::LookAndFeel::setDefaultLookAndFeel (getStandaloneLookAndFeel());

    // The product names the settings folder and the state its plug-in keeps; without a
    // product there is nothing to host.
    auto* factory = getAudioProcessorFactory();
    auto* description = getProductDescription();

    if (factory == nullptr || description == nullptr)
        logMessage (logKinds::error, "initialisation", "Could not create audio processor.");
    else
        processor = factory->createAudioProcessor (initialSampleRate, initialBlockSize);

    // Also catches a factory that returned null. A processor is made only when description is not
    // null, so the uses of description below rely on this test.
    if (processor == nullptr)
    {
        showLoadFailure();
        // Leaves settingsFile null, which is what keeps quitAfterSaving and shutdown from writing
        // anything after a failed load.
        return;
    }

    processor->setPlayHead (this);
    processor->setPlayConfigDetails (processor->getTotalNumInputChannels(), processor->getTotalNumOutputChannels(),
                                     initialSampleRate, initialBlockSize);

    deviceManager = createDeviceManager();
    // Comes before the stored setup is restored, so a device that opens there finds the processor
    // already in the player. The device manager does not own it.
    deviceManager->setFilter (processor.get());

    settingsFile = std::make_unique<SettingsFile> (standalone::getSettingsFile (description->getFolderName()));
    // The callback captures this and puts its box over the main window, so shutdown clears it
    // before the last save.
    settingsFile->setFailureBox ([this] (const std::string& folder, int error) {
        showSaveFailure (folder, error);
    });

    // The device may already be running while the plug-in takes its state.
    audioOpenError = restoreAudioSetup (*settingsFile, *processor, *deviceManager);
    restoreFilterState (*settingsFile, *processor, description->getStateFormat());

    // The editor is owned here, while the window gets a plain pointer; it must be deleted before
    // the processor that made it.
    if (processor->hasEditor())
        editor.reset (processor->createEditorIfNeeded());

    mainWindow = std::make_unique<MainWindow> (this, getApplicationName(), juce::Colours::white);
    mainWindow->setEditor (editor.get());
    mainWindow->setVisible (true);

    // Changes made while the setup was restored had no listener here, so both messages are brought
    // up to date by hand once the toolbar can show them.
    deviceManager->addChangeListener (this);
    updateAudioOutputMessage();
    updateMidiInputMessage();
    startTimer (cpuUsageIntervalMilliseconds);
}

void Application::changeListenerCallback (juce::ChangeBroadcaster*)
{
    updateAudioOutputMessage();
    updateMidiInputMessage();
}

void Application::updateMidiInputMessage()
{
    // Opening or closing the port broadcasts a further change that leads back here; that pass
    // finds the port as wanted and the message the same, and ends.
    deviceManager->followAudioDeviceType();
    const auto message = describeMidiInput (*deviceManager);

    if (message == midiInputMessage)
        return;

    // An empty message is remembered too, so a text that goes away and later returns is logged
    // again.
    midiInputMessage = message;

    if (message.isNotEmpty())
        logMessage (logKinds::info, "midi", message);
}

void Application::updateAudioOutputMessage()
{
    // A device that opens (in the settings dialog) answers any earlier failure.
    if (deviceManager->getCurrentAudioDevice() != nullptr)
        audioOpenError.clear();

    // After a failed start this gives the failed text, logged as an error with its reason. Once a
    // device opens the text is empty, and if that device closes later the text is the plain none
    // message, logged as information, because the old error was cleared.
    const auto message = describeAudioOutput (*deviceManager, audioOpenError);

    if (message == audioOutputMessage)
        return;

    audioOutputMessage = message;

    if (audioOpenError.isNotEmpty())
        logMessage (logKinds::error, "audio", message + " (" + audioOpenError + ")");
    else if (message.isNotEmpty())
        logMessage (logKinds::info, "audio", message);

    if (auto* toolbar = getToolbar())
        toolbar->setStatusMessage (message);
}

Toolbar* Application::getToolbar() const
{
    auto* container = mainWindow != nullptr ? mainWindow->getContainer() : nullptr;
    return container != nullptr ? container->getToolbar() : nullptr;
}

void Application::showLoadFailure()
{
    // The box does not block: initialise returns while it is open, and closing it ends the
    // program. It has no parent, as no window exists yet.
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, getApplicationName() + loadFailureBox::titleAfterName,
                                            loadFailureBox::message, {}, nullptr,
                                            juce::ModalCallbackFunction::create ([] (int) { quit(); }));
}

void Application::showSaveFailure (const std::string& folderPath, int error)
{
    const auto folder = juce::String::fromUTF8 (folderPath.c_str());
    const auto reason = juce::String::fromUTF8 (vornix::os::describeSystemError (error).c_str());
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Cannot save the settings: " + reason,
                                            "The settings (audio and MIDI devices, window position, knob mode, the instrument's state) could not be "
                                            "saved in the folder\n" + folder + "\n(" + reason + ").\n\nThe next start uses the settings saved before.",
                                            {}, mainWindow.get(),
                                            juce::ModalCallbackFunction::create ([this] (int) {
                                                // Read when the box closes, not when it opens: if a
                                                // box from an earlier failed save is still open when
                                                // a quit's save fails, closing either one quits.
                                                if (quitWhenBoxCloses)
                                                    quit();
                                            }));
}

void Application::quitAfterSaving (bool withWindowPosition)
{
    // A quit already waits for the box that tells why its save failed.
    if (quitWhenBoxCloses)
        return;

    if (settingsFile != nullptr)
    {
        if (mainWindow != nullptr && withWindowPosition)
            mainWindow->saveWindowPosition (*settingsFile);

        if (deviceManager != nullptr)
            saveAudioSetup (*settingsFile, *deviceManager);

        if (processor != nullptr)
            saveFilterState (*settingsFile, *processor);

        if (auto* toolbar = getToolbar())
            toolbar->storeSettings();

        // Everything the user can change is in this save, which the quit makes while the
        // window still shows: its failure is told now, over the window, even when an
        // earlier save of the run was told already, for what changed since is lost too.
        vornix::os::WriteFailureNotice::Failure failure;

        if (! settingsFile->flush (failure) && mainWindow != nullptr)
        {
            // Set before the box is made and left set, so further quit requests return at the top
            // of this method until the box is closed.
            quitWhenBoxCloses = true;
            // The box names a folder, so the last part of the failed path is dropped: /a/b/c gives
            // /a/b.
            showSaveFailure (juce::File (juce::String::fromUTF8 (failure.path.c_str())).getParentDirectory().getFullPathName().toStdString(),
                             failure.error);
            return;
        }
    }

    quit();
}

void Application::systemRequestedQuit()
{
    quitAfterSaving (false);
}

void Application::shutdown()
{
    stopTimer();

    // The settings dialog works on the device manager: it goes first.
    if (mainWindow != nullptr)
        mainWindow->closeAudioSettings();

    if (deviceManager != nullptr)
    {
        deviceManager->removeChangeListener (this);

        if (settingsFile != nullptr)
            saveAudioSetup (*settingsFile, *deviceManager);

        // Its destructor detaches the player from the audio device, so the state below is read,
        // and the processor deleted, with no audio callback still playing it.
        deviceManager.reset();
    }

    if (processor != nullptr)
    {
        if (settingsFile != nullptr)
            saveFilterState (*settingsFile, *processor);

        if (mainWindow != nullptr)
        {
            // The window goes before the editor it shows, and the editor before its processor.
            mainWindow->prepareForShutdown();
            mainWindow->clearContentComponent();
            mainWindow.reset();
        }

        editor.reset();
        processor.reset();
    }

    // Waits until the window and the editor, which may draw with it, are gone.
    deleteStandaloneLookAndFeel();

    // The quit saved everything while the window showed; what changed since (everything,
    // when no quit saved it, as after an interrupt) is saved now, with no window left to
    // show a box in: the program's result says when it could not be, besides the log line.
    if (settingsFile != nullptr)
    {
        settingsFile->setFailureBox ({});

        if (! settingsFile->flush())
            setApplicationReturnValue (1);
    }
}

void Application::onEvent (const CommandEvent& event)
{
    switch (event.id)
    {
        case commandIds::openAudioSettings:
            if (mainWindow != nullptr)
                mainWindow->showAudioSettings();
            break;

        case commandIds::panic:
            if (deviceManager != nullptr)
                deviceManager->panic();
            break;

        default:
            break;
    }
}

AEffect* Application::getPluginEffect() const
{
    return processor != nullptr ? getVstEffect (*processor) : nullptr;
}

void Application::timerCallback()
{
    // The timer starts at the end of initialise and stops first in shutdown, so the device manager
    // exists at every tick.
    broadcastCpuUsage (deviceManager.get(), *this);
}

} // namespace standalone
