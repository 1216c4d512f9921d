// The application's own MIDI port in JACK, played by a keyboard plugged into JACK and taken
// by another JACK client of the same server, as JUCE's JACK audio device takes it: every
// message of a cycle JACK ran the port in step comes, in the order played, in the block of the
// next cycle at the frame where it lay in its own; a block the audio device missed delays
// messages, never drops them; events the instrument cannot read are dropped and the rest go
// on; the port tells which cycles JACK ran it out of step in, when what was sent may be lost.

#include "JackMidiInput.h"
#include "JackServer.h"

#include "support/TestFolders.h"
#include "support/WaitUntil.h"

#include <jack/jack.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace standalone;
using namespace standalone::test;

namespace {

/** A message as a block handed it on: where, and in the block of which cycle. */
struct TakenMessage
{
    std::uint32_t cycle = 0;    ///< JACK's frame time at the start of the block's cycle
    int position = 0;
    std::vector<std::uint8_t> bytes;
};

/** The bytes in hexadecimal, as MIDI monitors show them. */
std::string hex (const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    for (const auto byte : bytes)
        text += (text.empty() ? "" : " ") + juce::String::toHexString (byte).paddedLeft ('0', 2).toStdString();
    return "[" + text + "]";
}

/**
    A JACK client of its own standing in for the audio device, as JUCE's JACK device is one:
    in each cycle it takes the port's MIDI into a block, as the player's processor does, unless
    it is told to miss cycles (as an audio device too late for them). Keeps every message it
    took and the cycles it ran, in fixed room: its thread allocates nothing.
*/
class BlockTaker
{
public:
    BlockTaker (const JackServer& server, JackMidiInput& port) : input (port)
    {
        block.ensureSize (4096);
        client = startClient (server, "taker", [this] (jack_client_t* opened) {
            client = opened;
            return jack_set_process_callback (opened, process, this) == 0;
        }, problem);
    }

    ~BlockTaker()
    {
        if (client == nullptr)
            return;
        jack_deactivate (client);
        jack_client_close (client);
    }

    bool isOpen() const noexcept { return client != nullptr; }

    /** Why the client did not start (see startClient). */
    const std::string& getProblem() const noexcept { return problem; }

    /** While true, the cycles run without taking MIDI. */
    void missCycles (bool miss) { missing.store (miss, std::memory_order_release); }

    /** How many cycles took MIDI. */
    std::uint32_t getCyclesTaken() const noexcept { return cyclesTaken.load (std::memory_order_acquire); }

    /** The messages taken so far, in the order the blocks held them. */
    std::vector<TakenMessage> taken() const
    {
        std::vector<TakenMessage> messages;
        const auto count = std::min<std::uint32_t> (takenCount.load (std::memory_order_acquire), capacity);
        for (std::uint32_t i = 0; i < count; ++i)
        {
            const auto& m = slots[i];
            messages.push_back ({ m.cycle, m.position, std::vector<std::uint8_t> (m.bytes.begin(), m.bytes.begin() + m.size) });
        }
        return messages;
    }

    /** The frame time at the start of the cycle that took MIDI n-th (from 0). */
    std::uint32_t cycleTaken (std::uint32_t n) const { return n < std::min<std::uint32_t> (getCyclesTaken(), capacity) ? runs[n].cycle : 0; }

    /** Whether a cycle that starts at the frame time given, or a later one, took MIDI: all that
        the port took in step before it began is in the blocks. */
    bool tookSince (std::uint32_t cycle) const
    {
        return getCyclesTaken() > 0 && (std::int32_t) (lastCycle.load (std::memory_order_acquire) - cycle) >= 0;
    }

    /** Whether the cycle that starts at the frame time given took MIDI in step: one period on
        from the last that did, and the next had not begun when its block was taken. */
    bool tookInStep (std::uint32_t cycle) const
    {
        const auto count = std::min<std::uint32_t> (getCyclesTaken(), capacity);
        for (std::uint32_t n = 0; n < count; ++n)
            if (runs[n].cycle == cycle)
                return runs[n].inStep;
        return false;
    }

private:
    static constexpr std::uint32_t capacity = 4096;

    struct Slot
    {
        std::uint32_t cycle;
        int position;
        /** Room for whatever a block may hold, so that a longer message shows whole. */
        std::array<std::uint8_t, JackMidiKeyboard::maxEventBytes> bytes;
        int size;
    };

    struct Run
    {
        std::uint32_t cycle;
        bool inStep;
    };

    static int process (jack_nframes_t frames, void* arg)
    {
        auto& taker = *static_cast<BlockTaker*> (arg);
        if (taker.missing.load (std::memory_order_acquire))
            return 0;

        const std::uint32_t cycle = jack_last_frame_time (taker.client);
        taker.block.clear();
        taker.input.addMessagesTo (taker.block, (int) frames);

        std::uint32_t count = taker.takenCount.load (std::memory_order_relaxed);
        for (const auto metadata : taker.block)
        {
            if (count == capacity)
                break;
            auto& slot = taker.slots[count++];
            slot.cycle = cycle;
            slot.position = metadata.samplePosition;
            slot.size = std::min (metadata.numBytes, (int) slot.bytes.size());
            std::copy (metadata.data, metadata.data + slot.size, slot.bytes.begin());
        }
        taker.takenCount.store (count, std::memory_order_release);

        const std::uint32_t run = taker.cyclesTaken.load (std::memory_order_relaxed);
        const bool followsLast = run == 0 || cycle - taker.lastCycle.load (std::memory_order_relaxed) == frames;
        if (run < capacity)
            taker.runs[run] = { cycle, followsLast && jack_last_frame_time (taker.client) == cycle };
        taker.lastCycle.store (cycle, std::memory_order_release);
        taker.cyclesTaken.store (run + 1, std::memory_order_release);
        return 0;
    }

    JackMidiInput& input;
    jack_client_t* client = nullptr;
    std::string problem;
    juce::MidiBuffer block;
    std::atomic<bool> missing { false };
    std::array<Slot, capacity> slots {};
    std::array<Run, capacity> runs {};
    std::atomic<std::uint32_t> takenCount { 0 }, cyclesTaken { 0 }, lastCycle { 0 };
};

/** A chord struck with a note released, a pedal and a bend, in one cycle: at its first
    frame, one apart, spread across it and at its last. */
std::vector<TimedMidiMessage> playedIn (std::uint32_t period)
{
    return { { 0x90, 60, 100, 0 },
             { 0x90, 64, 90, 1 },
             { 0x80, 60, 0, period / 4 },
             { 0xb0, 64, 127, period / 4 + 1 },
             { 0xe0, 0, 80, period * 3 / 4 },
             { 0x90, 67, 80, period - 1 } };
}

/** The messages a cycle the port ran in step carried, all of them in order, and nothing else:
    each one missing named, and whatever else came. */
void expectSameMessages (const std::vector<TimedMidiMessage>& played, const std::vector<TakenMessage>& taken, std::uint32_t sentIn)
{
    std::vector<bool> matched (taken.size(), false);
    size_t next = 0;
    for (size_t i = 0; i < played.size(); ++i)
    {
        const auto found = std::find_if (taken.begin() + (std::ptrdiff_t) std::min (next, taken.size()), taken.end(),
                                         [&] (const TakenMessage& m) { return m.bytes == played[i].bytes; });
        EXPECT_TRUE (found != taken.end()) << "message " << i << " of " << played.size() << ", " << hex (played[i].bytes) << " at frame "
                                           << played[i].offset << " of the cycle at " << sentIn
                                           << ", which JACK ran the port in step, was lost";
        if (found != taken.end())
        {
            next = (size_t) (found - taken.begin()) + 1;
            matched[next - 1] = true;
        }
    }
    for (size_t j = 0; j < taken.size(); ++j)
        EXPECT_TRUE (matched[j]) << hex (taken[j].bytes) << " came at frame " << taken[j].position << ", not played there or not in its order";
    ASSERT_EQ (played.size(), taken.size()) << "messages taken for the " << played.size() << " played";
}

/** A JACK server of the test's own with the port open on it, a client standing in for the
    audio device, and a keyboard plugged into the port. */
class JackMidiInputTest : public vornix::test::FreshXdgFolders
{
protected:
    /** Starts everything anew at the period given. */
    void start (std::uint32_t newPeriod)
    {
        keyboard.reset();
        audioDevice.reset();
        input.reset();
        environment.reset();
        // Ended before the next starts: the tests' servers take their turns one at a time.
        server.reset();
        period = newPeriod;
        server = std::make_unique<JackServer> (48000, (int) period, root.getChildFile ("jackd.log"));
        ASSERT_TRUE (server->isReady()) << root.getChildFile ("jackd.log").loadFileAsString();
        environment.emplace (*server);
        input = std::make_unique<JackMidiInput> ("Vornix2");
        ASSERT_TRUE (input->open());
        audioDevice = std::make_unique<BlockTaker> (*server, *input);
        ASSERT_TRUE (audioDevice->isOpen()) << audioDevice->getProblem();
        keyboard = std::make_unique<JackMidiKeyboard> (*server, "keyboard");
        ASSERT_TRUE (keyboard->isOpen()) << keyboard->getProblem();
        ASSERT_TRUE (keyboard->connect (input->getPortName().toStdString())) << input->getPortName();
    }

    /** Waits for the keyboard's next cycles (JACK's time, however busy the machine). */
    void waitForCycles (std::uint32_t cycles)
    {
        const auto until = keyboard->getCycles() + cycles;
        ASSERT_TRUE (vornix::test::waitUntil ([&] { return keyboard->getCycles() >= until; }, [] {}));
    }

    /** Waits until the audio device has taken nothing for some cycles: what a round JACK ran
        late in left on its way has come. */
    void waitForQuiet()
    {
        for (auto taken = audioDevice->taken().size();; taken = audioDevice->taken().size())
        {
            ASSERT_NO_FATAL_FAILURE (waitForCycles (8));
            if (audioDevice->taken().size() == taken)
                return;
        }
    }

    /** Sends the messages in one cycle; JACK's frame time at its start. */
    std::uint32_t sendInOneCycle (const std::vector<TimedMidiMessage>& messages)
    {
        const auto sent = keyboard->getSent();
        EXPECT_TRUE (keyboard->sendTogether (messages));
        EXPECT_TRUE (vornix::test::waitUntil ([&] { return keyboard->getSent() >= sent + messages.size(); }, [] {}));
        return keyboard->getLastSendingCycle();
    }

    /** Whether JACK ran the port in step in the cycle that starts at the frame time given,
        once the port has run it or a later one, and, when it did, once the audio device took
        a block after it: then all the port took of it has been handed on. */
    bool portRanInStep (std::uint32_t cycle)
    {
        std::optional<bool> inStep;
        EXPECT_TRUE (vornix::test::waitUntil (
            [&] {
                inStep = input->getCycleRecord().ranInStep (cycle);
                return inStep.has_value() && (! *inStep || audioDevice->tookSince (cycle + period));
            },
            [] {}))
            << "the port or the audio device ran no cycle after the one at " << cycle;
        return inStep.value_or (false);
    }

    /** What one round of play gave. */
    struct Round
    {
        std::uint32_t sentIn = 0;           ///< JACK's frame time at the start of the cycle that carried it
        bool portInStep = false;            ///< JACK ran the port in step in that cycle
        bool audioDeviceInStep = false;     ///< and the audio device in the next
        std::vector<TakenMessage> taken;    ///< what the audio device took from then on
    };

    /** Plays the messages in one cycle, after what an earlier round left has come, and says
        what the audio device took of them and whether JACK ran the port in step then (a
        client late for a cycle may miss what was sent in it, or take it a cycle late). */
    Round playOnce (const std::vector<TimedMidiMessage>& played)
    {
        waitForQuiet();
        const auto before = audioDevice->taken().size();
        Round round;
        round.sentIn = sendInOneCycle (played);
        round.portInStep = portRanInStep (round.sentIn);
        round.audioDeviceInStep = audioDevice->tookInStep (round.sentIn + period);
        const auto all = audioDevice->taken();
        round.taken.assign (all.begin() + (std::ptrdiff_t) before, all.end());
        return round;
    }

    std::uint32_t period = 0;
    std::unique_ptr<JackServer> server;
    std::optional<DefaultServer> environment;
    std::unique_ptr<JackMidiInput> input;
    std::unique_ptr<BlockTaker> audioDevice;
    std::unique_ptr<JackMidiKeyboard> keyboard;
};

/** How many rounds a test plays with JACK running the clients in step, and how many it may try. */
constexpr int rounds = 8, attempts = 20 * rounds;

} // namespace

TEST_F (JackMidiInputTest, EveryMessageOfACycleArrivesInOrderAtItsOffsetOnePeriodLater)
{
    for (const std::uint32_t periodFrames : { 256u, 1024u })
    {
        SCOPED_TRACE ("period " + std::to_string (periodFrames));
        ASSERT_NO_FATAL_FAILURE (start (periodFrames));

        // Several times: the two clients run in either order within a cycle. Every round JACK
        // ran the port in step brings every message; its timing is measured where JACK ran the
        // audio device in step too.
        const auto played = playedIn (period);
        int clean = 0;
        for (int attempt = 0; clean < rounds && attempt < attempts; ++attempt)
        {
            const auto round = playOnce (played);
            if (! round.portInStep)
                continue;
            ASSERT_NO_FATAL_FAILURE (expectSameMessages (played, round.taken, round.sentIn));
            if (! round.audioDeviceInStep)
                continue;

            // In the block of the cycle after the one that sent them, each where it lay in its own.
            for (size_t i = 0; i < played.size(); ++i)
            {
                SCOPED_TRACE ("message " + std::to_string (i));
                EXPECT_EQ (round.sentIn + period, round.taken[i].cycle);
                EXPECT_EQ ((int) played[i].offset, round.taken[i].position);
            }
            ++clean;
        }
        EXPECT_EQ (rounds, clean) << "JACK ran the port or the audio device out of step in too many rounds";
    }
}

TEST_F (JackMidiInputTest, OnlyWholeMessagesTheInstrumentReadsArePassedOnAndTheEventsAfterOthersAreKept)
{
    ASSERT_NO_FATAL_FAILURE (start (256));

    // What a keyboard, a sequencer or a faulty program may write to JACK, each event at a
    // frame of its own in one cycle. A message is passed on whole when it is as long as its
    // status byte says (one to three bytes); the rest is dropped, and what follows comes.
    struct Event
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool passedOn;
    };
    std::vector<std::uint8_t> longSystemExclusive (200, 0x11);
    longSystemExclusive.front() = 0xf0;
    longSystemExclusive.back() = 0xf7;
    const std::vector<Event> events {
        { "a note on", { 0x90, 60, 100 }, true },
        { "an empty event", {}, false },
        { "a timing clock", { 0xf8 }, true },
        { "a program change", { 0xc0, 5 }, true },
        { "a lone data byte", { 0x40 }, false },
        { "a note on a byte short", { 0x90, 62 }, false },
        { "a channel pressure", { 0xd0, 80 }, true },
        { "a note on with a fourth byte", { 0x90, 64, 100, 0 }, false },
        { "a system exclusive", { 0xf0, 0x7e, 0x7f, 0x09, 0x01, 0xf7 }, false },
        { "a program change with a byte too many", { 0xc0, 6, 0 }, false },
        { "a running-status note on (data bytes alone)", { 65, 100 }, false },
        { "a 200-byte system exclusive", longSystemExclusive, false },
        { "a song position", { 0xf2, 0, 4 }, true },
        { "an active sensing", { 0xfe }, true },
        { "a controller", { 0xb0, 7, 90 }, true },
        { "a note off", { 0x80, 60, 0 }, true },
    };
    std::vector<TimedMidiMessage> played;
    for (size_t i = 0; i < events.size(); ++i)
        played.emplace_back (events[i].bytes, (std::uint32_t) (i * period / events.size()));
    std::vector<TimedMidiMessage> passedOn;
    for (size_t i = 0; i < events.size(); ++i)
        if (events[i].passedOn)
            passedOn.push_back (played[i]);

    // Each event is known in the block by the frame it was sent at, where JACK ran both
    // clients in step. A round that plays the usual messages follows each.
    int clean = 0;
    for (int attempt = 0; clean < rounds && attempt < attempts; ++attempt)
    {
        const auto round = playOnce (played);
        if (round.portInStep && round.audioDeviceInStep)
        {
            for (const auto& message : round.taken)
            {
                const auto sent = std::find_if (played.begin(), played.end(), [&] (auto& m) { return (int) m.offset == message.position; });
                const auto* event = sent != played.end() ? &events[(size_t) (sent - played.begin())] : nullptr;
                EXPECT_TRUE (event != nullptr && event->passedOn && message.bytes == event->bytes)
                    << "the block holds " << hex (message.bytes) << " at frame " << message.position << ", where "
                    << (event != nullptr ? event->what + (" " + hex (event->bytes)) : std::string ("nothing")) << " was sent";
            }
            ASSERT_NO_FATAL_FAILURE (expectSameMessages (passedOn, round.taken, round.sentIn));
            ++clean;
        }
        else if (round.portInStep)
        {
            ASSERT_NO_FATAL_FAILURE (expectSameMessages (passedOn, round.taken, round.sentIn));
        }

        const auto after = playOnce (playedIn (period));
        if (after.portInStep)
        {
            SCOPED_TRACE ("the round after the odd events");
            ASSERT_NO_FATAL_FAILURE (expectSameMessages (playedIn (period), after.taken, after.sentIn));
        }
    }
    EXPECT_EQ (rounds, clean) << "JACK ran the port or the audio device out of step in too many rounds";
    EXPECT_EQ (0u, keyboard->getRefused()) << "JACK refused some of the events: they never reached the port";
}

TEST_F (JackMidiInputTest, MessagesAnAudioDeviceMissedComeAtTheStartOfItsNextBlockAndWhenClosedAtTheStartOfAnyBlock)
{
    ASSERT_NO_FATAL_FAILURE (start (256));
    const auto played = playedIn (period);

    // The audio device misses the cycle after the one that carried them, and a few more. A
    // round in which JACK ran the port out of step, when what was sent may be lost, is played
    // again.
    int clean = 0;
    for (int attempt = 0; clean < rounds && attempt < attempts; ++attempt)
    {
        ASSERT_NO_FATAL_FAILURE (waitForQuiet());
        audioDevice->missCycles (true);
        ASSERT_NO_FATAL_FAILURE (waitForCycles (1));     // a cycle under way when told has ended
        const auto before = audioDevice->taken().size();
        const auto sentIn = sendInOneCycle (played);
        ASSERT_NO_FATAL_FAILURE (waitForCycles (4));
        const auto resumed = audioDevice->getCyclesTaken();
        audioDevice->missCycles (false);
        if (! portRanInStep (sentIn))
            continue;

        const auto all = audioDevice->taken();
        const std::vector<TakenMessage> messages (all.begin() + (std::ptrdiff_t) before, all.end());
        ASSERT_NO_FATAL_FAILURE (expectSameMessages (played, messages, sentIn));
        for (const auto& message : messages)
        {
            EXPECT_EQ (0, message.position);
            EXPECT_EQ (audioDevice->cycleTaken (resumed), message.cycle) << "not in the first block taken";
        }
        ++clean;
    }
    EXPECT_EQ (rounds, clean) << "JACK ran the port out of step in too many rounds";

    // What the port received before it closed is handed on all the same, at a block's start
    // (no cycle places it); played again when JACK ran the port out of step.
    std::uint32_t sentIn = 0;
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        audioDevice->missCycles (false);
        ASSERT_NO_FATAL_FAILURE (waitForQuiet());
        audioDevice->missCycles (true);
        ASSERT_NO_FATAL_FAILURE (waitForCycles (1));
        sentIn = sendInOneCycle (played);
        std::optional<bool> inStep;
        ASSERT_TRUE (vornix::test::waitUntil ([&] { return (inStep = input->getCycleRecord().ranInStep (sentIn)).has_value(); }, [] {}));
        if (*inStep)
            break;
    }
    input->close();

    juce::MidiBuffer block;
    input->addMessagesTo (block, (int) period);
    std::vector<TakenMessage> closed;
    for (const auto metadata : block)
        closed.push_back ({ 0, metadata.samplePosition, std::vector<std::uint8_t> (metadata.data, metadata.data + metadata.numBytes) });
    ASSERT_NO_FATAL_FAILURE (expectSameMessages (played, closed, sentIn));
    for (const auto& message : closed)
        EXPECT_EQ (0, message.position);
}

TEST_F (JackMidiInputTest, CountsTheCycleOfASenderHeldUpPastItsEndAsLate)
{
    // The port runs after the sender in each cycle, so JACK runs it only once the held-up
    // sender's cycle is over and the next has begun: what was sent may be lost (the sender's
    // next cycle clears it) or taken a period late, and the port says so of that cycle.
    ASSERT_NO_FATAL_FAILURE (start (256));
    const auto late = input->getCycleRecord().getStretchCount();
    keyboard->holdSendingCycles (true);
    const auto sentIn = sendInOneCycle (playedIn (period));
    std::optional<bool> inStep;
    ASSERT_TRUE (vornix::test::waitUntil ([&] { return (inStep = input->getCycleRecord().ranInStep (sentIn)).has_value(); }, [] {}));
    EXPECT_FALSE (*inStep) << "the cycle JACK ran the port late in is told as in step";
    EXPECT_GT (input->getCycleRecord().getStretchCount(), late) << "a cycle JACK ran the port late in is not counted";
    const auto stretches = input->getCycleRecord().getStretches();
    EXPECT_TRUE (std::any_of (stretches.begin(), stretches.end(), [&] (auto& s) { return s.contains (sentIn); }))
        << "no stretch out of step holds the held-up cycle";
}
