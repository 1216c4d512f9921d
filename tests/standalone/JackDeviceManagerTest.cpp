// The device manager playing on JACK's audio device, as the application opens it, with a
// sequencer plugged into its JACK MIDI port: while the audio thread is held up for longer than
// JUCE's MIDI collector keeps messages (32 buffers), every note the port receives still
// reaches the instrument, in order, in the first buffer after. (A note JACK let the sequencer's
// next cycle clear before the port ran never reached it: the port tells such cycles.)

#include "AudioFilterStreamingDeviceManager.h"
#include "JackServer.h"
#include "TestPluginInstance.h"

#include "support/TestFolders.h"
#include "support/WaitUntil.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace standalone;
using namespace standalone::test;

namespace {

/** An instrument that keeps the note-ons it is given, and can hold up the audio thread in
    its next buffer until it is let go, as a plug-in busy loading does. */
class HeldInstrument final : public TestPluginInstance
{
public:
    HeldInstrument() : TestPluginInstance ("HeldInstrument") {}

    struct NoteOn
    {
        int block = 0;
        int position = 0;
        int key = 0;
        int velocity = 0;
    };

    void processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi) override
    {
        audio.clear();
        const int block = blocks.load (std::memory_order_relaxed);
        for (const auto metadata : midi)
        {
            const auto message = metadata.getMessage();
            const auto count = noteOnCount.load (std::memory_order_relaxed);
            if (message.isNoteOn() && count < noteOns.size())
            {
                noteOns[count] = { block, metadata.samplePosition, message.getNoteNumber(), message.getVelocity() };
                noteOnCount.store (count + 1, std::memory_order_release);
            }
        }
        if (holding.load (std::memory_order_acquire))
        {
            held.store (true, std::memory_order_release);
            while (holding.load (std::memory_order_acquire))
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            held.store (false, std::memory_order_release);
        }
        blocks.store (block + 1, std::memory_order_release);
    }

    /** Holds up the audio thread from its next buffer on; false lets it go. */
    void hold (bool hold) { holding.store (hold, std::memory_order_release); }
    bool isHeld() const { return held.load (std::memory_order_acquire); }
    int getBlocks() const { return blocks.load (std::memory_order_acquire); }

    std::vector<NoteOn> getNoteOns() const
    {
        const auto count = noteOnCount.load (std::memory_order_acquire);
        return std::vector<NoteOn> (noteOns.begin(), noteOns.begin() + (std::ptrdiff_t) count);
    }

private:
    std::array<NoteOn, 256> noteOns {};
    std::atomic<size_t> noteOnCount { 0 };
    std::atomic<int> blocks { 0 };
    std::atomic<bool> holding { false }, held { false };
};

using JackDeviceManager = vornix::test::FreshXdgFolders;

} // namespace

TEST_F (JackDeviceManager, NotesReceivedWhileTheAudioThreadIsHeldUpReachTheInstrumentInTheNextBuffer)
{
    // Periods long enough for a busy machine to run most cycles in time.
    constexpr int rate = 48000, period = 1024;
    JackServer server (rate, period, root.getChildFile ("jackd.log"));
    ASSERT_TRUE (server.isReady()) << root.getChildFile ("jackd.log").loadFileAsString();
    const DefaultServer environment (server);
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;

    HeldInstrument instrument;
    AudioFilterStreamingDeviceManager manager ("Vornix2");
    manager.setFilter (&instrument);
    juce::XmlElement setup ("DEVICESETUP");
    setup.setAttribute ("deviceType", AudioFilterStreamingDeviceManager::jackTypeName);
    setup.setAttribute ("audioOutputDeviceName", "system");
    ASSERT_EQ (juce::String(), manager.initialise (0, 2, &setup, false)) << root.getChildFile ("jackd.log").loadFileAsString();
    ASSERT_EQ (juce::String (AudioFilterStreamingDeviceManager::jackTypeName), manager.getCurrentAudioDeviceType());
    manager.followAudioDeviceType();
    ASSERT_TRUE (manager.isJackMidiPortOpen());

    JackMidiKeyboard sequencer (server, "sequencer");
    ASSERT_TRUE (sequencer.isOpen()) << sequencer.getProblem();
    ASSERT_TRUE (sequencer.connect (manager.getJackMidiPortName().toStdString())) << manager.getJackMidiPortName();
    const auto waitCycles = [&] (std::uint32_t cycles) {
        const auto until = sequencer.getCycles() + cycles;
        ASSERT_TRUE (vornix::test::waitUntil ([&] { return sequencer.getCycles() >= until; }, [] {}));
    };
    ASSERT_TRUE (vornix::test::waitUntil ([&] { return instrument.getBlocks() > 10; }, [] {}));

    // Held up for some sixty cycles (the instrument busy, the thread starved), while the
    // sequencer plays a note every four cycles from the tenth on. Every note sent in a cycle
    // JACK ran the port in step reaches the instrument; a round in which JACK ran the port out
    // of step as it carried a note (which may never have reached it) is played again, with a
    // velocity of its own.
    constexpr int attempts = 10;
    int rounds = 0;
    bool inStep = false;
    while (! inStep && rounds < attempts)
    {
        ++rounds;
        const int velocity = 100 + rounds;
        const auto ofRound = [&] {
            std::vector<HeldInstrument::NoteOn> noteOns;
            for (const auto& noteOn : instrument.getNoteOns())
                if (noteOn.velocity == velocity)
                    noteOns.push_back (noteOn);
            return noteOns;
        };
        instrument.hold (true);
        ASSERT_TRUE (vornix::test::waitUntil ([&] { return instrument.isHeld(); }, [] {}));
        const int heldBlock = instrument.getBlocks();
        ASSERT_NO_FATAL_FAILURE (waitCycles (10));
        struct Sent
        {
            int key;
            std::uint32_t cycle;    // JACK's frame time at the start of the cycle that carried it
        };
        std::vector<Sent> keys;
        for (int key = 60; key < 72; ++key)
        {
            const auto sent = sequencer.getSent();
            ASSERT_TRUE (sequencer.send (0x90, (std::uint8_t) key, (std::uint8_t) velocity));
            ASSERT_TRUE (vornix::test::waitUntil ([&] { return sequencer.getSent() > sent; }, [] {}));
            keys.push_back ({ key, sequencer.getLastSendingCycle() });
            ASSERT_NO_FATAL_FAILURE (waitCycles (4));
        }
        ASSERT_NO_FATAL_FAILURE (waitCycles (4));
        ASSERT_TRUE (instrument.isHeld());
        instrument.hold (false);

        // Known once the port ran each cycle that carried a note, or a later one; all it took
        // is in the buffer after the held one.
        std::vector<bool> portInStep;
        ASSERT_TRUE (vornix::test::waitUntil (
            [&] {
                portInStep.clear();
                for (const auto& sent : keys)
                    if (const auto known = manager.jackMidiRanInStep (sent.cycle))
                        portInStep.push_back (*known);
                return portInStep.size() == keys.size() && instrument.getBlocks() >= heldBlock + 2;
            },
            [] {}))
            << "the port or the instrument ran no more after the held buffer";
        inStep = std::all_of (portInStep.begin(), portInStep.end(), [] (bool b) { return b; });

        const auto noteOns = ofRound();
        size_t next = 0;
        for (size_t i = 0; i < keys.size(); ++i)
        {
            const auto found = std::find_if (noteOns.begin() + (std::ptrdiff_t) std::min (next, noteOns.size()), noteOns.end(),
                                             [&] (auto& noteOn) { return noteOn.key == keys[i].key; });
            if (found == noteOns.end())
            {
                EXPECT_FALSE (portInStep[i]) << "the note of key " << keys[i].key << ", sent in the cycle at " << keys[i].cycle
                                             << ", which JACK ran the port in step, did not reach the instrument (in order)";
                continue;
            }
            next = (size_t) (found - noteOns.begin()) + 1;
            if (! inStep)
                continue;
            SCOPED_TRACE ("key " + std::to_string (keys[i].key));
            EXPECT_EQ (heldBlock + 1, found->block) << "not in the buffer after the held one";
            EXPECT_EQ (0, found->position) << "later than they came, they come first";
        }
        if (inStep)
        {
            EXPECT_EQ (keys.size(), noteOns.size()) << "notes reached the instrument for the " << keys.size() << " played";
        }
    }
    EXPECT_TRUE (inStep) << "JACK ran the port out of step as it carried a note in each of " << rounds << " rounds";
    manager.closeAudioDevice();
}
