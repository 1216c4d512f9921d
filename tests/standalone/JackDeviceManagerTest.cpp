// The device manager playing on JACK's audio device, as the application opens it, with a
// sequencer plugged into its JACK MIDI port: while the audio thread is held up for longer than
// JUCE's MIDI collector keeps messages (32 buffers), the notes the port receives still reach
// the instrument, in order, in the first buffer after, each at its start.
//
// JACK tells (through the xruns every client hears) that the held-up audio client had not
// finished its cycle, at the first cycle it finds it so; it then looks at no client again
// until its graph is finished, or half a second on. So JACK vouches for the port's cycle
// that starts the hold alone: the notes sent in it must all come when JACK began that cycle
// with every client finished (it changed its graph there) and told of nothing but the held
// audio client since. What was sent during the hold must come in its order where it comes.

#include "AudioFilterStreamingDeviceManager.h"
#include "JackServer.h"
#include "TestPluginInstance.h"

#include "support/MachineNeeds.h"
#include "support/TestFolders.h"
#include "support/WaitUntil.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <iostream>
#include <thread>
#include <vector>

using namespace standalone;
using namespace standalone::test;

namespace {

/** An instrument that keeps the note-ons it is given, and can hold up the audio thread from
    the buffer of a JACK cycle on until it is let go, as a plug-in busy loading does. */
class HeldInstrument final : public TestPluginInstance
{
public:
    /** `cycleNow` reads JACK's frame time at the start of the cycle now running. */
    explicit HeldInstrument (std::function<std::uint32_t()> cycleNow) : TestPluginInstance ("HeldInstrument"), jackCycle (std::move (cycleNow)) {}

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
        const auto cycle = jackCycle();
        if (holding.load (std::memory_order_acquire) && (std::int32_t) (cycle - holdFrom.load (std::memory_order_acquire)) >= 0)
        {
            heldCycle.store (cycle, std::memory_order_relaxed);
            heldBlock.store (block, std::memory_order_relaxed);
            held.store (true, std::memory_order_release);
            while (holding.load (std::memory_order_acquire))
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            held.store (false, std::memory_order_release);
        }
        blocks.store (block + 1, std::memory_order_release);
    }

    /** Holds up the audio thread from the buffer of the first cycle that starts at or after
        the frame time given, until let go. */
    void holdFromCycle (std::uint32_t cycle)
    {
        holdFrom.store (cycle, std::memory_order_release);
        holding.store (true, std::memory_order_release);
    }

    void letGo() { holding.store (false, std::memory_order_release); }
    bool isHeld() const { return held.load (std::memory_order_acquire); }
    /** The cycle and the buffer the audio thread was last held up in. */
    std::uint32_t getHeldCycle() const { return heldCycle.load (std::memory_order_acquire); }
    int getHeldBlock() const { return heldBlock.load (std::memory_order_acquire); }
    int getBlocks() const { return blocks.load (std::memory_order_acquire); }

    std::vector<NoteOn> getNoteOns() const
    {
        const auto count = noteOnCount.load (std::memory_order_acquire);
        return std::vector<NoteOn> (noteOns.begin(), noteOns.begin() + (std::ptrdiff_t) count);
    }

private:
    std::function<std::uint32_t()> jackCycle;
    std::array<NoteOn, 1024> noteOns {};
    std::atomic<size_t> noteOnCount { 0 };
    std::atomic<int> blocks { 0 }, heldBlock { 0 };
    std::atomic<std::uint32_t> holdFrom { 0 }, heldCycle { 0 };
    std::atomic<bool> holding { false }, held { false };
};

using JackDeviceManager = vornix::test::FreshXdgFolders;

} // namespace

TEST_F (JackDeviceManager, NotesReceivedWhileTheAudioThreadIsHeldUpReachTheInstrumentInTheNextBuffer)
{
    // Periods long enough for a busy machine to run most cycles in time.
    constexpr int rate = 48000, period = 1024;
    VORNIX_NEEDS_FROM_MACHINE (JackServer::whyNot());
    JackServer server (rate, period, root.getChildFile ("jackd.log"));
    ASSERT_TRUE (server.isReady()) << root.getChildFile ("jackd.log").loadFileAsString();
    const DefaultServer environment (server);
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;

    XrunWatch watch (server);
    ASSERT_TRUE (watch.isOpen()) << watch.getProblem();
    JackMidiKeyboard sequencer (server, "sequencer");
    ASSERT_TRUE (sequencer.isOpen()) << sequencer.getProblem();
    HeldInstrument instrument ([&] { return sequencer.cycleNow(); });
    AudioFilterStreamingDeviceManager manager ("Vornix2");
    manager.setFilter (&instrument);
    juce::XmlElement setup ("DEVICESETUP");
    setup.setAttribute ("deviceType", AudioFilterStreamingDeviceManager::jackTypeName);
    setup.setAttribute ("audioOutputDeviceName", "system");
    ASSERT_EQ (juce::String(), manager.initialise (0, 2, &setup, false)) << root.getChildFile ("jackd.log").loadFileAsString();
    ASSERT_EQ (juce::String (AudioFilterStreamingDeviceManager::jackTypeName), manager.getCurrentAudioDeviceType());
    manager.followAudioDeviceType();
    ASSERT_TRUE (manager.isJackMidiPortOpen());
    ASSERT_TRUE (sequencer.connect (manager.getJackMidiPortName().toStdString())) << manager.getJackMidiPortName();
    const auto waitCycles = [&] (std::uint32_t cycles) {
        const auto until = sequencer.getCycles() + cycles;
        ASSERT_TRUE (vornix::test::waitUntil ([&] { return sequencer.getCycles() >= until; }, [] {})) << "the sequencer ran no more cycles";
    };
    ASSERT_TRUE (vornix::test::waitUntil ([&] { return instrument.getBlocks() > 10; }, [] {}));

    // Held up for some sixty cycles from a cycle that carries twelve notes (a chord across
    // it), while the sequencer plays a note every four cycles from the tenth on. Each round's
    // notes have a velocity of its own. Played until JACK vouched for the held cycle, for a
    // minute at most.
    const auto end = std::chrono::steady_clock::now() + vornix::test::patientWait;
    int rounds = 0;
    bool vouched = false;
    while (! vouched && std::chrono::steady_clock::now() < end && ! HasFailure())
    {
        ++rounds;
        const auto velocity = (std::uint8_t) (100 + rounds % 27);
        const auto xrunsBefore = watch.settle();
        ASSERT_TRUE (xrunsBefore.has_value()) << "JACK stopped telling how it ran its clients";

        const std::uint32_t heldCycle = sequencer.getLastCycle() + 8 * period;
        std::vector<TimedMidiMessage> chord;
        for (int key = 60; key < 72; ++key)
            chord.push_back ({ 0x90, (std::uint8_t) key, velocity, (std::uint32_t) ((key - 60) * 80) });
        const auto first = sequencer.sendInCycles ({ chord }, heldCycle);
        ASSERT_TRUE (first.has_value());
        instrument.holdFromCycle (heldCycle);
        // Asked for in the cycle before, the graph changes as that cycle begins if JACK
        // finds every client's cycle before it finished.
        ASSERT_TRUE (vornix::test::waitUntil ([&] { return (std::int32_t) (sequencer.getLastCycle() - (heldCycle - period)) >= 0; }, [] {}));
        const auto changedAt = watch.changeGraph();
        ASSERT_TRUE (vornix::test::waitUntil ([&] { return instrument.isHeld(); }, [] {})) << "the audio thread was not held up";
        const auto heldBlock = instrument.getHeldBlock();
        waitCycles (2);
        const auto xrunsAfter = watch.told();
        ASSERT_TRUE (xrunsAfter.has_value()) << "JACK stopped telling how it ran its clients";
        const auto sentIn = sequencer.cycleThatSent (*first);
        vouched = changedAt == heldCycle && instrument.getHeldCycle() == heldCycle && sentIn == heldCycle && *xrunsAfter == *xrunsBefore + 1;

        struct Sent
        {
            int key;
            std::uint32_t cycle;    // JACK's frame time at the start of the cycle that carried it
        };
        std::vector<Sent> keys;
        for (const auto& note : chord)
            keys.push_back ({ note.bytes[1], sentIn.value_or (0) });
        for (int key = 72; key < 84; key += 2)
        {
            waitCycles (4);
            const auto number = sequencer.sendInCycles ({ { { 0x90, (std::uint8_t) key, velocity } } });
            ASSERT_TRUE (number.has_value());
            ASSERT_TRUE (vornix::test::waitUntil ([&] { return sequencer.cycleThatSent (*number).has_value(); }, [] {}));
            keys.push_back ({ key, *sequencer.cycleThatSent (*number) });
        }
        waitCycles (36);
        ASSERT_TRUE (instrument.isHeld());
        instrument.letGo();
        ASSERT_TRUE (vornix::test::waitUntil ([&] { return instrument.getBlocks() >= heldBlock + 2; }, [] {}))
            << "the instrument ran no more after the held buffer";
        // The audio client runs the cycles it missed, late for a while (JACK tells so).
        waitCycles (20);

        // Every note that came, came in its order, at the start of the buffer after the held
        // one; none came twice, none that was not played.
        std::vector<HeldInstrument::NoteOn> noteOns;
        for (const auto& noteOn : instrument.getNoteOns())
            if (noteOn.velocity == velocity)
                noteOns.push_back (noteOn);
        size_t next = 0;
        std::vector<bool> matched (noteOns.size(), false);
        for (size_t i = 0; i < keys.size(); ++i)
        {
            const auto found = std::find_if (noteOns.begin() + (std::ptrdiff_t) next, noteOns.end(), [&] (auto& noteOn) { return noteOn.key == keys[i].key; });
            if (found == noteOns.end())
            {
                EXPECT_FALSE (vouched && i < chord.size()) << "the note of key " << keys[i].key << ", sent in the cycle at " << keys[i].cycle
                                                          << ", which JACK began with every client finished and in which it found only the held-up audio client late, was lost";
                continue;
            }
            next = (size_t) (found - noteOns.begin()) + 1;
            matched[next - 1] = true;
            if (instrument.getHeldCycle() != heldCycle)
                continue;   // the audio client ran late into the next cycle: the chord came before the hold
            SCOPED_TRACE ("key " + std::to_string (keys[i].key));
            EXPECT_EQ (heldBlock + 1, found->block) << "not in the buffer after the held one";
            EXPECT_EQ (0, found->position) << "later than they came, they come first";
        }
        for (size_t j = 0; j < noteOns.size(); ++j)
            EXPECT_TRUE (matched[j]) << "the note of key " << noteOns[j].key << " came in buffer " << noteOns[j].block << ", twice or out of its order";
    }
    EXPECT_TRUE (vouched) << "JACK did not vouch for the cycle the audio thread was held up from in any of " << rounds << " rounds in a minute";
    std::cout << "JACK vouched for the cycle the audio thread was held up from in round " << rounds << std::endl;
    manager.closeAudioDevice();
}
