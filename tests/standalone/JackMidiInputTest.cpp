// The application's own MIDI port in JACK, played by a keyboard plugged into JACK and taken
// by another JACK client of the same server, as JUCE's JACK audio device takes it, each round
// judged by what JACK itself tells of how it ran them (its xruns). In every round JACK ran in
// step, every message comes, in the order played, in the block of the next cycle at the frame
// where it lay in its own, and the port tells that cycle in step; in any round, nothing comes
// that was not played, nothing twice and nothing out of its order. A block the audio device
// missed delays messages, never drops them; events the instrument cannot read are dropped and
// the rest go on; what the queue has no room for is counted; the port books each cycle JACK
// ran it out of step in once, and tells the log how many there were and what it dropped.

#include "JackMidiInput.h"
#include "JackServer.h"

#include "support/CapturingLogger.h"
#include "support/MachineNeeds.h"
#include "support/TestFolders.h"
#include "support/WaitUntil.h"

#include <jack/jack.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <iostream>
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
    took and the cycles it took them in, in fixed room: its thread allocates nothing.
*/
class BlockTaker
{
public:
    BlockTaker (const JackServer& server, JackMidiInput& port) : input (port)
    {
        block.ensureSize (4096 * 9);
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

    /** Whether a cycle that starts at the frame time given, or a later one, took MIDI: all that
        the port took before that cycle began is in the blocks. */
    bool tookSince (std::uint32_t cycle) const
    {
        return getCyclesTaken() > 0 && (std::int32_t) (cycleTaken (std::min<std::uint32_t> (getCyclesTaken(), capacity) - 1) - cycle) >= 0;
    }

    /** The frame time at the start of the cycle that took MIDI n-th (from 0). */
    std::uint32_t cycleTaken (std::uint32_t n) const { return n < std::min<std::uint32_t> (getCyclesTaken(), capacity) ? runs[n] : 0; }

private:
    static constexpr std::uint32_t capacity = 8192;

    struct Slot
    {
        std::uint32_t cycle;
        int position;
        /** Room for whatever a block may hold, so that a longer message shows whole. */
        std::array<std::uint8_t, JackMidiKeyboard::maxEventBytes> bytes;
        int size;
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
        if (run < capacity)
            taker.runs[run] = cycle;
        taker.cyclesTaken.store (run + 1, std::memory_order_release);
        return 0;
    }

    JackMidiInput& input;
    jack_client_t* client = nullptr;
    std::string problem;
    juce::MidiBuffer block;
    std::atomic<bool> missing { false };
    std::vector<Slot> slots = std::vector<Slot> (capacity);
    std::array<std::uint32_t, capacity> runs {};
    std::atomic<std::uint32_t> takenCount { 0 }, cyclesTaken { 0 };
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

/** A message played, and where it is to come: at which frame of the block of which cycle. */
struct Expected
{
    TimedMidiMessage message { {}, 0 };
    std::uint32_t sentIn = 0;   ///< JACK's frame time at the start of the cycle that carried it
    std::uint32_t cycle = 0;    ///< of the block it is to come in
    int position = 0;
};

/** What became of a round's messages, a line for each that did not come where it was to. */
struct Outcome
{
    std::vector<std::string> lost, late, misplaced;
    /** What came that was not played, or not there: corrupted, repeated or out of its order. */
    std::vector<std::string> foreign;

    bool whole() const { return lost.empty() && late.empty() && misplaced.empty() && foreign.empty(); }
};

/** Finds each message played, in the order played, among those the blocks took. */
Outcome judge (const std::vector<Expected>& expected, const std::vector<TakenMessage>& taken)
{
    Outcome outcome;
    std::vector<bool> matched (taken.size(), false);
    size_t next = 0;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto& e = expected[i];
        const auto name = "message " + std::to_string (i) + " of " + std::to_string (expected.size()) + ", " + hex (e.message.bytes) + " at frame "
                        + std::to_string (e.message.offset) + " of the cycle at " + std::to_string (e.sentIn);
        const auto found = std::find_if (taken.begin() + (std::ptrdiff_t) next, taken.end(), [&] (const TakenMessage& m) { return m.bytes == e.message.bytes; });
        if (found == taken.end())
        {
            outcome.lost.push_back (name + ", was lost");
            continue;
        }
        next = (size_t) (found - taken.begin()) + 1;
        matched[next - 1] = true;
        const auto where = "at frame " + std::to_string (found->position) + " of the block of the cycle at " + std::to_string (found->cycle);
        if (const auto late = (std::int32_t) (found->cycle - e.cycle); late > 0)
            outcome.late.push_back (name + ", came " + std::to_string (late) + " frames late, " + where);
        else if (late < 0 || found->position != e.position)
            outcome.misplaced.push_back (name + ", came " + where + ", not at frame " + std::to_string (e.position) + " of the block of the cycle at "
                                         + std::to_string (e.cycle));
    }
    for (size_t j = 0; j < taken.size(); ++j)
        if (! matched[j])
            outcome.foreign.push_back (hex (taken[j].bytes) + " came at frame " + std::to_string (taken[j].position) + " of the block of the cycle at "
                                       + std::to_string (taken[j].cycle) + ", not played there, or not in its order");
    return outcome;
}

/** A round JACK ran in step brings every message where it belongs; any round brings nothing
    but what was played, in its order. */
void expectOutcome (const Outcome& outcome, bool jackInStep)
{
    for (const auto& line : outcome.foreign)
        ADD_FAILURE() << line;
    if (! jackInStep)
        return;
    for (const auto* lines : { &outcome.lost, &outcome.late, &outcome.misplaced })
        for (const auto& line : *lines)
            ADD_FAILURE() << line << ", in a round JACK ran in step (it told no xrun from before the round until all of it had come)";
}

/**
    Rounds played until `wanted` of them ran in step by JACK's word, for a minute at most: a
    machine on which JACK runs no round in step for that long cannot show what is tested.
*/
class RoundsInStep
{
public:
    explicit RoundsInStep (int wantedInStep) : wanted (wantedInStep) {}

    bool more() const { return inStep < wanted && std::chrono::steady_clock::now() < end; }

    void count (bool jackInStep)
    {
        ++played;
        inStep += jackInStep ? 1 : 0;
    }

    void expectEnough (const Outcome& outOfStep) const
    {
        EXPECT_EQ (wanted, inStep) << "JACK ran " << inStep << " of the " << played << " rounds played in step"
                                   << (std::chrono::steady_clock::now() < end ? " before a round failed" : " in a minute");
        std::cout << inStep << " of " << played << " rounds ran in step by JACK's word; in the others " << outOfStep.lost.size()
                  << " messages were lost and " << outOfStep.late.size() << " came late" << std::endl;
    }

private:
    int wanted, inStep = 0, played = 0;
    std::chrono::steady_clock::time_point end = std::chrono::steady_clock::now() + vornix::test::patientWait;
};

/** What the rounds JACK ran out of step brought, told together at the end. */
void gather (Outcome& all, const Outcome& round)
{
    all.lost.insert (all.lost.end(), round.lost.begin(), round.lost.end());
    all.late.insert (all.late.end(), round.late.begin(), round.late.end());
}

/** A JACK server of the test's own with the port open on it, a client standing in for the
    audio device, a keyboard plugged into the port, and a watch on what JACK tells. */
class JackMidiInputTest : public vornix::test::FreshXdgFolders
{
protected:
    void SetUp() override { VORNIX_NEEDS_FROM_MACHINE (JackServer::whyNot()); }

    /** Starts everything anew at the period given. */
    void start (std::uint32_t newPeriod)
    {
        keyboard.reset();
        audioDevice.reset();
        input.reset();
        watch.reset();
        environment.reset();
        // Ended before the next starts: the tests' servers take their turns one at a time.
        server.reset();
        period = newPeriod;
        server = std::make_unique<JackServer> (48000, (int) period, root.getChildFile ("jackd.log"));
        ASSERT_TRUE (server->isReady()) << root.getChildFile ("jackd.log").loadFileAsString();
        environment.emplace (*server);
        watch = std::make_unique<XrunWatch> (*server);
        ASSERT_TRUE (watch->isOpen()) << watch->getProblem();
        input = std::make_unique<JackMidiInput> ("Vornix2");
        ASSERT_TRUE (input->open());
        audioDevice = std::make_unique<BlockTaker> (*server, *input);
        ASSERT_TRUE (audioDevice->isOpen()) << audioDevice->getProblem();
        keyboard = std::make_unique<JackMidiKeyboard> (*server, "keyboard");
        ASSERT_TRUE (keyboard->isOpen()) << keyboard->getProblem();
        ASSERT_TRUE (keyboard->connect (input->getPortName().toStdString())) << input->getPortName();
    }

    /** Whatever happened, the port booked no cycle twice: its stretches out of step rise
        and none touches the next (those would be one). */
    void TearDown() override
    {
        if (input == nullptr)
            return;
        const auto stretches = input->getCycleRecord().getStretches();
        for (size_t i = 1; i < stretches.size(); ++i)
            EXPECT_GT ((std::int32_t) (stretches[i].first - stretches[i - 1].last), (std::int32_t) period)
                << "the stretches out of step " << stretches[i - 1].first << "-" << stretches[i - 1].last << " and " << stretches[i].first << "-"
                << stretches[i].last << " overlap or touch: a cycle booked twice";
    }

    /** Waits for the keyboard's next cycles (JACK's time, however busy the machine). */
    void waitForCycles (std::uint32_t cycles)
    {
        const auto until = keyboard->getCycles() + cycles;
        ASSERT_TRUE (vornix::test::waitUntil ([&] { return keyboard->getCycles() >= until; }, [] {})) << "the keyboard ran no more cycles";
    }

    /** Waits until the audio device took eight blocks in a row with nothing new: what was sent
        before has come, however late. */
    void waitForQuiet()
    {
        for (auto taken = audioDevice->taken().size();; taken = audioDevice->taken().size())
        {
            const auto blocks = audioDevice->getCyclesTaken();
            ASSERT_TRUE (vornix::test::waitUntil ([&] { return audioDevice->getCyclesTaken() >= blocks + 8; }, [] {}))
                << "the audio device took no more blocks";
            if (audioDevice->taken().size() == taken)
                return;
        }
    }

    /** Sends the lists in cycles one after another, from the next on; JACK's frame time at
        the start of the cycle that carried each message, once all went out. */
    std::vector<std::uint32_t> send (const std::vector<std::vector<TimedMidiMessage>>& cycles)
    {
        std::uint32_t count = 0;
        for (const auto& messages : cycles)
            count += (std::uint32_t) messages.size();
        const auto first = keyboard->sendInCycles (cycles);
        EXPECT_TRUE (first.has_value()) << "the keyboard has no room for " << count << " messages";
        std::vector<std::uint32_t> sentIn;
        if (first && vornix::test::waitUntil ([&] { return keyboard->cycleThatSent (*first + count - 1).has_value(); }, [] {}))
            for (std::uint32_t i = 0; i < count; ++i)
                sentIn.push_back (*keyboard->cycleThatSent (*first + i));
        EXPECT_EQ (count, sentIn.size()) << "the keyboard did not send them all";
        return sentIn;
    }

    /** What one round of play gave. */
    struct Round
    {
        bool jackInStep = false;                ///< JACK told no xrun from before it was played until all of it came
        std::vector<std::uint32_t> sentIn;      ///< for each message, JACK's frame time at the start of its cycle
        std::vector<TakenMessage> taken;        ///< what the audio device took from then on
    };

    /** Plays the lists in cycles one after another once what earlier rounds sent has come
        (`before` and `after` run just before the messages go out and just after), waits until
        all of it has come, however late, and asks JACK how it ran them all meanwhile. */
    Round playRound (const std::vector<std::vector<TimedMidiMessage>>& cycles, const std::function<void()>& before = [] {},
                     const std::function<void()>& after = [] {})
    {
        Round round;
        waitForQuiet();
        before();
        const auto taken = audioDevice->taken().size();
        const auto xrunsBefore = watch->settle();
        round.sentIn = send (cycles);
        after();
        // JACK's word is wanted up to the block that takes the last cycle's messages.
        const auto lastSent = round.sentIn.empty() ? 0 : round.sentIn.back();
        EXPECT_TRUE (vornix::test::waitUntil ([&] { return audioDevice->tookSince (lastSent + period); }, [] {}))
            << "the audio device took no block after the cycle at " << lastSent;
        const auto xrunsAfter = watch->told();
        waitForQuiet();
        EXPECT_TRUE (xrunsBefore && xrunsAfter) << "JACK stopped telling how it ran its clients";
        round.jackInStep = xrunsBefore && xrunsAfter && *xrunsAfter == *xrunsBefore;
        const auto all = audioDevice->taken();
        round.taken.assign (all.begin() + (std::ptrdiff_t) taken, all.end());
        return round;
    }

    /** Each message of the lists to come at its own frame in the block of the cycle after
        its own. */
    std::vector<Expected> inTheNextBlocks (const std::vector<std::vector<TimedMidiMessage>>& cycles, const std::vector<std::uint32_t>& sentIn) const
    {
        std::vector<Expected> expected;
        for (const auto& messages : cycles)
            for (const auto& message : messages)
                if (expected.size() < sentIn.size())
                    expected.push_back ({ message, sentIn[expected.size()], sentIn[expected.size()] + period, (int) message.offset });
        return expected;
    }

    /** Each message of the lists to come at the start of the block the audio device takes
        `resumed`-th (from 0), the first after blocks it missed, once it has taken it. */
    std::vector<Expected> atTheStartOfTheBlockFrom (std::uint32_t resumed, const std::vector<std::vector<TimedMidiMessage>>& cycles,
                                                    const std::vector<std::uint32_t>& sentIn) const
    {
        EXPECT_TRUE (vornix::test::waitUntil ([&] { return audioDevice->getCyclesTaken() > resumed; }, [] {}))
            << "the audio device took no block after those it missed";
        auto expected = inTheNextBlocks (cycles, sentIn);
        for (auto& e : expected)
        {
            e.cycle = audioDevice->cycleTaken (resumed);
            e.position = 0;
        }
        return expected;
    }

    /** Plays the lists in cycles one after another until JACK ran `wanted` rounds in step,
        each message to come at its own frame in the block of the cycle after its own; where
        JACK ran a round in step, the port tells each of its cycles in step too. */
    void playUntilInStep (const std::vector<std::vector<TimedMidiMessage>>& played, int wanted)
    {
        RoundsInStep inStep (wanted);
        Outcome outOfStep;
        while (inStep.more() && ! HasFailure())
        {
            const auto round = playRound (played);
            const auto outcome = judge (inTheNextBlocks (played, round.sentIn), round.taken);
            expectOutcome (outcome, round.jackInStep);
            if (round.jackInStep)
            {
                for (size_t i = 0; i < round.sentIn.size(); ++i)
                {
                    if (i == 0 || round.sentIn[i] != round.sentIn[i - 1])
                    {
                        EXPECT_EQ (true, portToldInStep (round.sentIn[i]))
                            << "the port tells the cycle at " << round.sentIn[i] << ", which JACK ran in step, out of step";
                    }
                }
            }
            else
            {
                gather (outOfStep, outcome);
            }
            inStep.count (round.jackInStep);
        }
        inStep.expectEnough (outOfStep);
    }

    /** Whether the port tells the cycle in step, once it ran a later one. */
    std::optional<bool> portToldInStep (std::uint32_t cycle) const
    {
        std::optional<bool> inStep;
        EXPECT_TRUE (vornix::test::waitUntil ([&] { return (inStep = input->getCycleRecord().ranInStep (cycle)).has_value(); }, [] {}))
            << "the port ran no cycle after the one at " << cycle;
        return inStep;
    }

    std::uint32_t period = 0;
    std::unique_ptr<JackServer> server;
    std::optional<DefaultServer> environment;
    std::unique_ptr<XrunWatch> watch;
    std::unique_ptr<JackMidiInput> input;
    std::unique_ptr<BlockTaker> audioDevice;
    std::unique_ptr<JackMidiKeyboard> keyboard;
};

/** How many rounds a test wants JACK to run in step. */
constexpr int rounds = 8;

} // namespace

TEST_F (JackMidiInputTest, EveryMessageOfACycleArrivesInOrderAtItsOffsetOnePeriodLater)
{
    for (const std::uint32_t periodFrames : { 256u, 1024u })
    {
        SCOPED_TRACE ("period " + std::to_string (periodFrames));
        ASSERT_NO_FATAL_FAILURE (start (periodFrames));

        // Several times: the clients run in either order within a cycle.
        playUntilInStep ({ playedIn (period) }, rounds);
    }
}

TEST_F (JackMidiInputTest, AMessageInEveryCycleOfAStreamArrivesAndEachCycleIsToldInStep)
{
    // A message in each of 40 cycles one after another, at frames across them: a port that
    // loses a message in one cycle of twenty, or fewer, loses one here.
    ASSERT_NO_FATAL_FAILURE (start (256));
    std::vector<std::vector<TimedMidiMessage>> played;
    for (std::uint32_t n = 0; n < 40; ++n)
        played.push_back ({ { 0x90, (std::uint8_t) (30 + n), (std::uint8_t) (1 + n), (n * 37) % period } });

    playUntilInStep (played, 1);
}

TEST_F (JackMidiInputTest, OnlyWholeMessagesTheInstrumentReadsArePassedOnAndTheEventsAfterOthersAreKept)
{
    ASSERT_NO_FATAL_FAILURE (start (256));

    // What a keyboard, a sequencer or a faulty program may write to JACK, each event at a
    // frame of its own in one cycle. A message is passed on whole when it is as long as its
    // status byte says (one to three bytes) and holds data bytes (below 0x80) after it; the
    // rest is dropped, and what follows comes.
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
        { "a note on with a timing clock for its key", { 0x90, 0xf8, 0x64 }, false },
        { "a program change", { 0xc0, 5 }, true },
        { "a note on with a program change's status for its key", { 0x90, 0xc0, 0x05 }, false },
        { "a lone data byte", { 0x40 }, false },
        { "a note on a byte short", { 0x90, 62 }, false },
        { "a note on with a status byte for its velocity", { 0x90, 0x3c, 0x80 }, false },
        { "a channel pressure", { 0xd0, 80 }, true },
        { "a note on with a fourth byte", { 0x90, 64, 100, 0 }, false },
        { "a system exclusive", { 0xf0, 0x7e, 0x7f, 0x09, 0x01, 0xf7 }, false },
        // A system exclusive's start or end alone is one byte long, as long as a status byte
        // of no data bytes says: only its status tells it is no whole message.
        { "a lone system exclusive start", { 0xf0 }, false },
        { "a lone system exclusive end", { 0xf7 }, false },
        { "a program change with a byte too many", { 0xc0, 6, 0 }, false },
        { "a running-status note on (data bytes alone)", { 65, 100 }, false },
        { "a 200-byte system exclusive", longSystemExclusive, false },
        { "a song position", { 0xf2, 0, 4 }, true },
        { "an active sensing", { 0xfe }, true },
        { "a controller", { 0xb0, 7, 90 }, true },
        { "a note off", { 0x80, 60, 0 }, true },
    };
    std::vector<TimedMidiMessage> played, passedOn;
    for (size_t i = 0; i < events.size(); ++i)
    {
        played.emplace_back (events[i].bytes, (std::uint32_t) (i * period / events.size()));
        if (events[i].passedOn)
            passedOn.push_back (played.back());
    }

    // Each event is known in the block by the frame it was sent at. A round that plays the
    // usual messages follows each.
    RoundsInStep inStep (rounds);
    Outcome outOfStep;
    while (inStep.more() && ! HasFailure())
    {
        const auto round = playRound ({ played });
        std::vector<Expected> expected;
        for (const auto& message : passedOn)
            expected.push_back ({ message, round.sentIn.front(), round.sentIn.front() + period, (int) message.offset });
        for (const auto& message : round.taken)
        {
            const auto sent = std::find_if (played.begin(), played.end(), [&] (auto& m) { return (int) m.offset == message.position; });
            const auto* event = sent != played.end() ? &events[(size_t) (sent - played.begin())] : nullptr;
            if (event != nullptr && ! event->passedOn)
                ADD_FAILURE() << "the block holds " << hex (message.bytes) << " at frame " << message.position << ", where " << event->what << " "
                              << hex (event->bytes) << " was sent, which is no whole message";
        }
        const auto outcome = judge (expected, round.taken);
        expectOutcome (outcome, round.jackInStep);
        gather (outOfStep, round.jackInStep ? Outcome {} : outcome);

        const std::vector<std::vector<TimedMidiMessage>> usual { playedIn (period) };
        const auto after = playRound (usual);
        SCOPED_TRACE ("the round after the odd events");
        expectOutcome (judge (inTheNextBlocks (usual, after.sentIn), after.taken), after.jackInStep);
        inStep.count (round.jackInStep);
    }
    inStep.expectEnough (outOfStep);
    EXPECT_EQ (0u, keyboard->getRefused()) << "JACK refused some of the events: they never reached the port";
}

TEST_F (JackMidiInputTest, MessagesAnAudioDeviceMissedComeAtTheStartOfItsNextBlockAndWhenClosedAtTheStartOfAnyBlock)
{
    ASSERT_NO_FATAL_FAILURE (start (256));
    const std::vector<std::vector<TimedMidiMessage>> played { playedIn (period) };

    // The audio device misses the cycle after the one that carried them, and a few more:
    // they come, all at its start, in the first block it takes.
    RoundsInStep inStep (rounds);
    Outcome outOfStep;
    while (inStep.more() && ! HasFailure())
    {
        std::uint32_t resumed = 0;
        const auto round = playRound (
            played,
            [&] {
                audioDevice->missCycles (true);
                waitForCycles (1);     // a cycle under way when told has ended
            },
            [&] {
                waitForCycles (4);
                resumed = audioDevice->getCyclesTaken();
                audioDevice->missCycles (false);
            });
        auto expected = atTheStartOfTheBlockFrom (resumed, played, round.sentIn);
        const auto outcome = judge (expected, round.taken);
        expectOutcome (outcome, round.jackInStep);
        gather (outOfStep, round.jackInStep ? Outcome {} : outcome);
        inStep.count (round.jackInStep);
    }
    inStep.expectEnough (outOfStep);

    // What the port received before it closed is handed on all the same, at a block's start
    // (no cycle places it). Played until JACK ran the port in step.
    RoundsInStep closing (1);
    std::vector<std::uint32_t> sentIn;
    while (closing.more() && ! HasFailure())
    {
        audioDevice->missCycles (false);
        waitForQuiet();
        audioDevice->missCycles (true);
        waitForCycles (1);
        const auto xrunsBefore = watch->settle();
        sentIn = send (played);
        waitForCycles (2);
        const auto xrunsAfter = watch->told();
        ASSERT_TRUE (xrunsBefore && xrunsAfter) << "JACK stopped telling how it ran its clients";
        closing.count (*xrunsAfter == *xrunsBefore);
    }
    closing.expectEnough ({});
    input->close();

    juce::MidiBuffer block;
    input->addMessagesTo (block, (int) period);
    std::vector<TakenMessage> closed;
    for (const auto metadata : block)
        closed.push_back ({ 0, metadata.samplePosition, std::vector<std::uint8_t> (metadata.data, metadata.data + metadata.numBytes) });
    auto expected = inTheNextBlocks (played, sentIn);
    for (auto& e : expected)
        e.cycle = e.position = 0;
    expectOutcome (judge (expected, closed), true);
}

TEST_F (JackMidiInputTest, MessagesForWhichTheQueueHasNoRoomAreDroppedCountedAndToldInTheLog)
{
    // Eleven cycles of a hundred note-ons while the audio device misses its blocks: 1,100
    // messages for a queue that holds 1,023. The first 1,023 come, at the start of the first
    // block after; the rest are counted.
    ASSERT_NO_FATAL_FAILURE (start (256));
    std::vector<std::vector<TimedMidiMessage>> played (11);
    std::uint32_t sent = 0;
    for (auto& messages : played)
        for (std::uint32_t i = 0; i < 100; ++i, ++sent)
            messages.push_back ({ 0x90, (std::uint8_t) (sent % 128), (std::uint8_t) (1 + sent / 128), i * 2 });
    constexpr std::uint32_t room = JackMidiInput::queueRoom;

    RoundsInStep inStep (1);
    Outcome outOfStep;
    while (inStep.more() && ! HasFailure())
    {
        std::uint32_t resumed = 0, dropped = 0;
        const auto droppedBefore = input->getDropped();
        const auto round = playRound (
            played,
            [&] {
                audioDevice->missCycles (true);
                waitForCycles (1);
            },
            [&] {
                // In step, the port has run the last cycle that sent once the next two began.
                waitForCycles (2);
                dropped = input->getDropped() - droppedBefore;
                resumed = audioDevice->getCyclesTaken();
                audioDevice->missCycles (false);
            });
        auto expected = atTheStartOfTheBlockFrom (resumed, played, round.sentIn);
        // Those beyond the queue's room are dropped, the rest come. Where JACK ran the round out
        // of step, some may have been lost before them, and as many of the others came instead.
        if (round.jackInStep)
            expected.resize (std::min<size_t> (expected.size(), room));
        const auto outcome = judge (expected, round.taken);
        expectOutcome (outcome, round.jackInStep);
        if (round.jackInStep)
            EXPECT_EQ (sent - room, dropped) << "messages counted as dropped of the " << sent << " sent to a queue of " << room;
        else
            EXPECT_LE (dropped + round.taken.size(), sent) << "messages dropped and taken of the " << sent << " sent";
        gather (outOfStep, round.jackInStep ? Outcome {} : outcome);
        inStep.count (round.jackInStep);
    }
    inStep.expectEnough (outOfStep);

    vornix::test::CapturingLogger log;
    input->close();
    const auto dropped = juce::String (input->getDropped()) + " messages for which its queue had no room";
    EXPECT_TRUE (log.messages.joinIntoString ("\n").contains (dropped)) << "the log does not say \"" << dropped << "\":\n" << log.messages.joinIntoString ("\n");
}

TEST_F (JackMidiInputTest, CountsTheCyclesOfASenderHeldUpPastTheirEndsAsLateAndTellsTheLogACountAndTheFirstFew)
{
    // The port runs after the sender in each cycle, so JACK runs it only once the held-up
    // sender's cycle is over and the next has begun: what was sent may be lost (the sender's
    // next cycle clears it) or taken a period late, and the port says so of that cycle, as
    // JACK itself does. Held up more times than the log lists.
    ASSERT_NO_FATAL_FAILURE (start (256));
    keyboard->holdSendingCycles (true);
    constexpr int heldUp = JackMidiInput::stretchesListed + 4;
    for (int n = 0; n < heldUp; ++n)
    {
        SCOPED_TRACE ("held up " + std::to_string (n + 1) + " times");
        const auto xrunsBefore = watch->settle();
        const auto sentIn = send ({ playedIn (period) });
        ASSERT_FALSE (sentIn.empty());
        EXPECT_EQ (false, portToldInStep (sentIn.front())) << "the cycle JACK ran the port late in is told as in step";
        const auto xrunsAfter = watch->told();
        ASSERT_TRUE (xrunsBefore && xrunsAfter) << "JACK stopped telling how it ran its clients";
        EXPECT_GT (*xrunsAfter, *xrunsBefore) << "JACK itself told of no client late";
    }
    keyboard->holdSendingCycles (false);

    const auto& record = input->getCycleRecord();
    EXPECT_GE (record.getStretchCount(), (std::uint32_t) heldUp);

    // One line: the count, the first few stretches by JACK's frame times, and how many more.
    waitForCycles (2);
    vornix::test::CapturingLogger log;
    input->close();
    const auto count = record.getStretchCount();
    const auto line = log.messages.joinIntoString ("\n").fromFirstOccurrenceOf ("out of step", true, false).upToFirstOccurrenceOf ("\n", false, false);
    EXPECT_TRUE (line.startsWith ("out of step " + juce::String (count) + " times: ")) << line;
    EXPECT_TRUE (line.endsWith (", and " + juce::String (count - JackMidiInput::stretchesListed) + " more")) << line;
    EXPECT_EQ (JackMidiInput::stretchesListed + 1, juce::StringArray::fromTokens (line.fromFirstOccurrenceOf (": ", false, false).fromFirstOccurrenceOf (": ", false, false), ",", "").size())
        << line;
    // Eight stretches of two ten-digit frame times and the words around them.
    EXPECT_LT (line.length(), 400) << line;
}
