// Vornix2.so played through the device manager's road as the application plays it: a stored
// device setup opens the (manual) device, notes arrive where MIDI inputs deliver them, the
// plug-in sounds, panic silences it on whatever channel it listens to, the play head's tempo
// reaches it, and the load is broadcast to the meter.

#include "HostedVornix.h"
#include "Recording.h"
#include "TestPluginInstance.h"

#include "CpuUsageBroadcast.h"
#include "ParameterIndex.h"
#include "SavedState.h"
#include "VornixStateFormat.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace standalone;
using namespace standalone::test;

namespace {

/** A play head at a tempo of the test's choosing, with the transport a VST 2 host must give. */
struct TempoPlayHead final : juce::AudioPlayHead
{
    explicit TempoPlayHead (double bpm) : tempo (bpm) {}

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (tempo);
        info.setTimeInSamples (0);
        return info;
    }

    double tempo;
};

/** Records the MIDI it is given and when it is released. */
struct MidiRecorder final : TestPluginInstance
{
    MidiRecorder() : TestPluginInstance ("MidiRecorder") {}

    void releaseResources() override { ++releases; }
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer& midi) override
    {
        ++blocks;
        for (const auto event : midi)
            received.push_back ({ blocks, event.samplePosition, event.getMessage() });
    }

    struct Event
    {
        int block;
        int position;
        juce::MidiMessage message;
    };
    std::vector<Event> received;
    int blocks = 0;
    int releases = 0;
};

struct LoadListener final : utilities::listener::Listener<CpuUsageEvent>
{
    void onEvent (const CpuUsageEvent& e) override { loads.push_back (e.load); }
    std::vector<double> loads;
};

} // namespace

using DevicePath = HostedVornix;

TEST_F (DevicePath, APedalledChordOnChannelTwoPlaysThroughTheStoredDeviceAndPanicSilencesItWithinOneBuffer)
{
    constexpr int buffer = 256;
    auto plugin = createPlugin();
    ASSERT_NE (nullptr, plugin);
    auto manager = createDeviceManager (plugin.get());
    SettingsFile settings (getSettingsFile ("Vornix2"));
    settings.setValue (settingsKeys::audioSetup, manualSetup (48000.0, buffer).get());
    // The instrument listens to channel 2 alone; its releases are long.
    storeProgram (settings, { keyboardPatch, { { vornix::param::kMidiChannel, 2.0f }, { vornix::param::kAdsrRelease, 0.9f } } });

    restoreAudioSetup (settings, *plugin, *manager);
    ASSERT_TRUE (restoreFilterState (settings, *plugin, vornixStateFormat));
    auto* device = manualDevice (*manager);
    ASSERT_NE (nullptr, device);
    EXPECT_EQ (48000.0, device->getCurrentSampleRate());
    EXPECT_EQ (buffer, device->getCurrentBufferSizeSamples());
    EXPECT_EQ (2, device->getActiveOutputChannels().countNumberOfSetBits());

    // Where the device manager's MIDI inputs deliver: the player's input callback.
    const auto midiIn = [&] (const juce::MidiMessage& message) {
        manager->getPlayer().handleIncomingMidiMessage (nullptr, stamped (message));
    };
    Recording out;
    out.render (*device, 0.2);
    midiIn (juce::MidiMessage::controllerEvent (2, 64, 127));
    midiIn (juce::MidiMessage::noteOn (2, 69, (juce::uint8) 100));
    out.render (*device, 0.6);
    midiIn (juce::MidiMessage::noteOff (2, 69));
    out.render (*device, 0.4);

    EXPECT_LT (out.rmsBetween (0.0, 0.2), 1.0e-5);
    const double held = out.rmsBetween (0.4, 0.8);
    EXPECT_GT (held, 0.01);
    EXPECT_NEAR (440.0, out.strongestFrequencyFrom (0.4), 3.0);
    EXPECT_GT (out.rmsBetween (1.0, 1.2), 0.5 * held) << "the pedal does not hold the note";

    // Panic reaches the buffer after it; one internal block (44 samples) of sound rendered
    // before it may remain for the buffer after that, and then there is nothing at all.
    manager->panic();
    const size_t panicBuffer = out.left.size();
    out.render (*device, 0.5);
    float after = 0.0f;
    for (size_t i = panicBuffer + buffer + 44; i < out.left.size(); ++i)
        after = std::max ({ after, std::abs (out.left[i]), std::abs (out.right[i]) });
    EXPECT_LT (after, 1.0e-6f);
}

TEST_F (DevicePath, PanicQueuesPedalUpAllNotesOffAndAllSoundOffOnEveryChannelForTheNextBuffer)
{
    MidiRecorder recorder;
    {
        auto manager = createDeviceManager (&recorder);
        manager->panic();                       // no device: nothing to render it
        ASSERT_EQ (juce::String(), manager->initialise (0, 2, manualSetup (44100.0, 64).get(), false));
        auto* device = manualDevice (*manager);
        ASSERT_NE (nullptr, device);

        juce::AudioBuffer<float> buffer;
        device->render (buffer);
        EXPECT_TRUE (recorder.received.empty());

        manager->panic();
        device->render (buffer);
        device->render (buffer);
        std::vector<std::vector<int>> bytes;
        for (const auto& event : recorder.received)
        {
            EXPECT_EQ (recorder.blocks - 1, event.block);
            const auto* data = event.message.getRawData();
            bytes.push_back (std::vector<int> (data, data + event.message.getRawDataSize()));
        }
        std::vector<std::vector<int>> expected;
        for (int channel = 0; channel < 16; ++channel)
            for (int controller : { 64, 123, 120 })
                expected.push_back ({ 0xb0 | channel, controller, 0 });
        EXPECT_EQ (expected, bytes);
    }
    // The device manager released the processor and left it to its owner.
    EXPECT_GE (recorder.releases, 1);
}

TEST_F (DevicePath, ThePlayHeadsTempoReachesThePlugin)
{
    // The default program pulses on its own, once per beat of the host tempo (its sample and
    // hold clock runs at two edges per beat).
    auto plugin = createPlugin();
    ASSERT_NE (nullptr, plugin);
    auto manager = createDeviceManager (plugin.get());
    ASSERT_EQ (juce::String(), manager->initialise (2, 2, manualSetup (44100.0, 512).get(), false));
    auto* device = manualDevice (*manager);
    ASSERT_NE (nullptr, device);

    auto pulseInterval = [&] (double seconds) {
        Recording out;
        out.render (*device, seconds);
        const auto times = out.onsets();
        std::vector<double> intervals;
        for (size_t i = 1; i < times.size(); ++i)
            if (times[i] > 0.5)             // the tempo has settled
                intervals.push_back (times[i] - times[i - 1]);
        if (intervals.empty())
            return 0.0;
        std::nth_element (intervals.begin(), intervals.begin() + (long) intervals.size() / 2, intervals.end());
        return intervals[intervals.size() / 2];
    };

    TempoPlayHead slow (60.0);
    plugin->setPlayHead (&slow);
    EXPECT_NEAR (1.0, pulseInterval (4.0), 0.01);

    plugin->setPlayHead (&playHead);            // the application's: 120 BPM
    EXPECT_NEAR (0.5, pulseInterval (3.0), 0.01);
}

TEST_F (DevicePath, TheMeterHearsTheAudioLoad)
{
    LoadListener meter;
    utilities::listener::Subject<CpuUsageEvent> application;
    application.addListener (&meter);

    broadcastCpuUsage (nullptr, application);   // no device manager: nothing
    EXPECT_TRUE (meter.loads.empty());

    auto plugin = createPlugin();
    ASSERT_NE (nullptr, plugin);
    auto manager = createDeviceManager (plugin.get());
    broadcastCpuUsage (manager.get(), application);
    ASSERT_EQ (1u, meter.loads.size());
    EXPECT_EQ (0.0, meter.loads[0]);            // no device running

    ASSERT_EQ (juce::String(), manager->initialise (2, 2, manualSetup (44100.0, 256).get(), false));
    Recording out;
    out.render (*manualDevice (*manager), 0.5);
    broadcastCpuUsage (manager.get(), application);
    ASSERT_EQ (2u, meter.loads.size());
    EXPECT_GT (meter.loads[1], 0.0);
    EXPECT_LE (meter.loads[1], 1.0);
}
