#pragma once

#include "HostedVornix.h"

#include "MainContainer.h"
#include "MainWindow.h"
#include "PluginEffect.h"
#include "VornixApp.h"
#include "VornixToolbar.h"
#include "VstConstants.h"

#include "support/MachineNeeds.h"
#include "support/TestFolders.h"
#include "support/MessagePump.h"
#include "support/VirtualDisplay.h"
#include "support/WaitUntil.h"

#include <atomic>
#include <vector>

namespace standalone::test {

using vornix::test::pumpMessagesUntil;
using vornix::test::runQueuedMessages;
using vornix::test::VirtualDisplay;
using vornix::test::WindowInfo;

/** One knob-mode request (effSetEditKnobMode) as the plug-in received it. */
struct KnobModeRequest
{
    VstInt32 index = 0;
    VstIntPtr value = 0;

    bool operator== (const KnobModeRequest& other) const { return index == other.index && value == other.value; }
};

/** The index of Vornix2's vendor-specific requests, 'QvrX'. */
inline constexpr VstInt32 vornixRequestIndex = vst2::fourCC ('Q', 'v', 'r', 'X');

/**
    Loads Vornix2 as the application's factory does (the same checks), from a file of the
    test's choice, and records every knob-mode request that the plug-in then receives: the
    plug-in's dispatcher is wrapped, so what is recorded is what reached the plug-in.
*/
class RecordingVornixFactory final : public AudioProcessorFactory
{
public:
    explicit RecordingVornixFactory (const juce::File& pluginFile) : factory (pluginFile) {}

    ~RecordingVornixFactory() override { active = nullptr; }

    std::unique_ptr<juce::AudioPluginInstance> createAudioProcessor (double sampleRate, int blockSize) override
    {
        auto instance = factory.createAudioProcessor (sampleRate, blockSize);

        if (instance != nullptr)
        {
            auto* effect = getVstEffect (*instance);
            original = effect->dispatcher;
            active = this;
            effect->dispatcher = &recordingDispatcher;
        }

        return instance;
    }

    /** Message thread only. */
    std::vector<KnobModeRequest> requests;

private:
    static VstIntPtr recordingDispatcher (AEffect* effect, int opcode, int index, VstIntPtr value, void* ptr, float opt)
    {
        if (opcode == vst2::kEffSetEditKnobMode)
            if (auto* recorder = active.load())
                recorder->requests.push_back ({ index, value });

        return original (effect, opcode, index, value, ptr, opt);
    }

    vornix::VornixAudioProcessorFactory factory;

    // The plug-in calls back without a context of ours; one plug-in is loaded at a time.
    static inline std::atomic<RecordingVornixFactory*> active { nullptr };
    static inline AEffectDispatcherProc original = nullptr;
};

/** Vornix2's application with the plug-in factory of the test's choice, playing through the
    manual device (the only device type it offers). */
class TestVornixApp final : public vornix::VornixApp
{
public:
    explicit TestVornixApp (std::unique_ptr<AudioProcessorFactory> f) : factory (std::move (f)) {}

    AudioProcessorFactory* getAudioProcessorFactory() override { return factory.get(); }

protected:
    std::unique_ptr<AudioFilterStreamingDeviceManager> createDeviceManager() override
    {
        auto manager = vornix::VornixApp::createDeviceManager();
        manager->addAudioDeviceType (std::make_unique<ManualAudioDeviceType>());
        return manager;
    }

private:
    std::unique_ptr<AudioProcessorFactory> factory;
};

/**
    One start of the program, in the test's process: JUCE initialised, the application
    created and initialised through the framework's own calls; finish() ends it as the end of
    the message loop does (shut down, then deleted), and JUCE goes with the object, so the
    next run starts afresh, as the next start of the program would.
*/
class ApplicationRun
{
public:
    explicit ApplicationRun (std::unique_ptr<AudioProcessorFactory> factory)
    {
        // The framework asks this to know that it runs an application; it is never called here.
        juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };
        app = std::make_unique<TestVornixApp> (std::move (factory));
        framework().initialiseApp();
    }

    ~ApplicationRun() { finish(); }

    void finish()
    {
        if (app == nullptr)
            return;

        framework().shutdownApp();
        app.reset();
        juce::JUCEApplicationBase::createInstance = nullptr;
    }

    /** Whether the application asked the message loop to end. */
    static bool quitRequested() { return juce::MessageManager::getInstance()->hasStopMessageBeenSent(); }

    TestVornixApp* operator->() const { return app.get(); }

    vornix::VornixToolbar* toolbar() const
    {
        auto* window = app->getMainWindow();
        auto* container = window != nullptr ? window->getContainer() : nullptr;
        return container != nullptr ? dynamic_cast<vornix::VornixToolbar*> (container->getToolbar()) : nullptr;
    }

private:
    juce::JUCEApplicationBase& framework() { return *app; }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    std::unique_ptr<TestVornixApp> app;
};

/** A fresh user (no settings, no data) on a display of the test's own with a window manager. */
class ApplicationTest : public vornix::test::FreshXdgFolders
{
protected:
    void SetUp() override { VORNIX_NEEDS_FROM_MACHINE (display.whyNot()); }

    static juce::File settingsFile() { return standalone::getSettingsFile ("Vornix2"); }

    /** The settings as a later start of the program reads them. */
    static std::unique_ptr<juce::PropertiesFile> storedSettings()
    {
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        return std::make_unique<juce::PropertiesFile> (settingsFile(), options);
    }

    static std::unique_ptr<RecordingVornixFactory> vornixFactory (const juce::File& file = juce::File (VORNIX_PLUGIN_FILE))
    {
        return std::make_unique<RecordingVornixFactory> (file);
    }

    /** Runs the message loop until done holds, for as long as a machine loaded far past its
        cores may take (the time is spent only when the test fails anyway). */
    static bool pumpUntil (const std::function<bool()>& done,
                           int timeoutMilliseconds = (int) std::chrono::milliseconds (vornix::test::patientWait).count())
    {
        return pumpMessagesUntil (done, timeoutMilliseconds);
    }

    /** Runs the message loop until the window of that title shows (with the bounds given,
        when given: the window manager may still be placing it); the window as last seen. */
    std::optional<WindowInfo> shownWindow (const juce::String& title, std::optional<juce::Rectangle<int>> bounds = {})
    {
        std::optional<WindowInfo> window;
        pumpUntil ([&] {
            window = display.findWindow (title);
            return window && (! bounds || window->bounds == *bounds);
        });
        return window;
    }

    /** Moves the window as the user would, by its title bar, once the window manager
        manages it (it ignores a request before, while it places the window itself), and runs
        the message loop until the window and the component both show it there. */
    bool moveWindow (const WindowInfo& window, juce::Component& component, juce::Point<int> position)
    {
        if (! pumpUntil ([&] { return display.isManaged (window.id); }))
            return false;

        display.moveWindow (window.id, position.x, position.y);
        return pumpUntil ([&] {
            const auto now = display.getWindow (window.id);
            return now && now->bounds.getPosition() == position && component.getScreenPosition() == position;
        });
    }

    VirtualDisplay display;
};

} // namespace standalone::test
