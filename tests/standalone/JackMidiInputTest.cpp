// The application's own MIDI port in JACK, played by a keyboard plugged into JACK and taken
// by another JACK client of the same server, as JUCE's JACK audio device takes it: every
// message of a cycle comes, in the order played, in the block of the next cycle at the frame
// where it lay in its own; a block the audio device missed delays messages, never drops them;
// a cycle JACK ran the port late in, when what was sent may be lost, is counted.

#include "JackMidiInput.h"
#include "JackServer.h"

#include "support/TestFolders.h"
#include "support/WaitUntil.h"

#include <jack/jack.h>

#include <gtest/gtest.h>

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
            return jack_set_process_callback (opened, process, this) == 0 && jack_set_xrun_callback (opened, xrun, this) == 0;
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

    /** How many times JACK reported a cycle run late. */
    int getXruns() const noexcept { return xruns.load (std::memory_order_acquire); }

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
            messages.push_back ({ m.cycle, m.position, std::vector<std::uint8_t> (m.bytes, m.bytes + m.size) });
        }
        return messages;
    }

    /** The frame time at the start of the cycle that took MIDI n-th (from 0). */
    std::uint32_t cycleTaken (std::uint32_t n) const { return n < std::min<std::uint32_t> (getCyclesTaken(), capacity) ? cycles[n] : 0; }

private:
    static constexpr std::uint32_t capacity = 4096;

    struct Slot
    {
        std::uint32_t cycle;
        int position;
        std::uint8_t bytes[3];
        int size;
    };

    static int xrun (void* arg)
    {
        static_cast<BlockTaker*> (arg)->xruns.fetch_add (1, std::memory_order_acq_rel);
        return 0;
    }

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
            slot.size = std::min (metadata.numBytes, 3);
            std::copy (metadata.data, metadata.data + slot.size, slot.bytes);
        }
        taker.takenCount.store (count, std::memory_order_release);

        const std::uint32_t run = taker.cyclesTaken.load (std::memory_order_relaxed);
        if (run < capacity)
            taker.cycles[run] = cycle;
        taker.cyclesTaken.store (run + 1, std::memory_order_release);
        return 0;
    }

    JackMidiInput& input;
    jack_client_t* client = nullptr;
    std::string problem;
    juce::MidiBuffer block;
    std::atomic<bool> missing { false };
    std::array<Slot, capacity> slots {};
    std::array<std::uint32_t, capacity> cycles {};
    std::atomic<std::uint32_t> takenCount { 0 }, cyclesTaken { 0 };
    std::atomic<int> xruns { 0 };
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

void expectSameMessages (const std::vector<TimedMidiMessage>& played, const std::vector<TakenMessage>& taken)
{
    ASSERT_EQ (played.size(), taken.size());
    for (size_t i = 0; i < played.size(); ++i)
    {
        SCOPED_TRACE ("message " + std::to_string (i));
        EXPECT_EQ ((std::vector<std::uint8_t> { played[i].status, played[i].data1, played[i].data2 }), taken[i].bytes);
    }
}

/** A JACK server of the test's own with the port open on it, a client standing in for the
    audio device, and a keyboard plugged into the port. */
class JackMidiInputTest : public vornix::test::FreshXdgFolders
{
protected:
    /** Starts everything anew at the period given. */
    void start (std::uint32_t period)
    {
        keyboard.reset();
        audioDevice.reset();
        input.reset();
        environment.reset();
        // Ended before the next starts: the tests' servers take their turns one at a time.
        server.reset();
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

    /** Plays the messages in one cycle and waits until the audio device has taken as many,
        and a few cycles more; what it took, or nothing when JACK ran a cycle late meanwhile
        (a client late for a cycle may miss what was sent in it, or take it a cycle late). */
    std::optional<std::vector<TakenMessage>> playOnce (const std::vector<TimedMidiMessage>& played)
    {
        waitForQuiet();
        const auto xruns = audioDevice->getXruns();
        const auto before = audioDevice->taken().size();
        EXPECT_TRUE (keyboard->sendTogether (played));
        vornix::test::waitUntil ([&] { return audioDevice->taken().size() >= before + played.size() || audioDevice->getXruns() != xruns; },
                                 [] {});
        waitForCycles (4);
        if (audioDevice->getXruns() != xruns)
            return std::nullopt;
        const auto all = audioDevice->taken();
        return std::vector<TakenMessage> (all.begin() + (std::ptrdiff_t) before, all.end());
    }

    std::unique_ptr<JackServer> server;
    std::optional<DefaultServer> environment;
    std::unique_ptr<JackMidiInput> input;
    std::unique_ptr<BlockTaker> audioDevice;
    std::unique_ptr<JackMidiKeyboard> keyboard;
};

/** How many rounds a test plays without JACK running late, and how many it may try. */
constexpr int rounds = 8, attempts = 20 * rounds;

} // namespace

TEST_F (JackMidiInputTest, EveryMessageOfACycleArrivesInOrderAtItsOffsetOnePeriodLater)
{
    for (const std::uint32_t period : { 256u, 1024u })
    {
        SCOPED_TRACE ("period " + std::to_string (period));
        ASSERT_NO_FATAL_FAILURE (start (period));

        // Several times: the two clients run in either order within a cycle.
        const auto played = playedIn (period);
        int clean = 0;
        for (int attempt = 0; clean < rounds && attempt < attempts; ++attempt)
        {
            const auto messages = playOnce (played);
            if (! messages)
                continue;
            ASSERT_NO_FATAL_FAILURE (expectSameMessages (played, *messages));

            // In the block of the cycle after the one that sent them, each where it lay in its own.
            const std::uint32_t sentIn = keyboard->getLastSendingCycle();
            for (size_t i = 0; i < played.size(); ++i)
            {
                SCOPED_TRACE ("message " + std::to_string (i));
                EXPECT_EQ (sentIn + period, (*messages)[i].cycle);
                EXPECT_EQ ((int) played[i].offset, (*messages)[i].position);
            }
            ++clean;
        }
        EXPECT_EQ (rounds, clean) << "JACK ran late in too many rounds";
    }
}

TEST_F (JackMidiInputTest, MessagesAnAudioDeviceMissedComeAtTheStartOfItsNextBlockAndWhenClosedAtTheStartOfAnyBlock)
{
    constexpr std::uint32_t period = 256;
    ASSERT_NO_FATAL_FAILURE (start (period));
    const auto played = playedIn (period);

    // The audio device misses the cycle after the one that carried them, and a few more. A
    // round in which JACK ran late and lost a message is played again.
    int clean = 0;
    for (int attempt = 0; clean < rounds && attempt < attempts; ++attempt)
    {
        ASSERT_NO_FATAL_FAILURE (waitForQuiet());
        audioDevice->missCycles (true);
        ASSERT_NO_FATAL_FAILURE (waitForCycles (1));     // a cycle under way when told has ended
        const auto xruns = audioDevice->getXruns();
        const auto before = audioDevice->taken().size();
        ASSERT_TRUE (keyboard->sendTogether (played));
        ASSERT_NO_FATAL_FAILURE (waitForCycles (5));
        const auto resumed = audioDevice->getCyclesTaken();
        audioDevice->missCycles (false);
        vornix::test::waitUntil ([&] { return audioDevice->taken().size() >= before + played.size() || audioDevice->getXruns() != xruns; },
                                 [] {});
        ASSERT_NO_FATAL_FAILURE (waitForCycles (4));
        if (audioDevice->taken().size() < before + played.size() && audioDevice->getXruns() != xruns)
            continue;

        const auto all = audioDevice->taken();
        const std::vector<TakenMessage> messages (all.begin() + (std::ptrdiff_t) before, all.end());
        ASSERT_NO_FATAL_FAILURE (expectSameMessages (played, messages));
        for (const auto& message : messages)
        {
            EXPECT_EQ (0, message.position);
            EXPECT_EQ (audioDevice->cycleTaken (resumed), message.cycle) << "not in the first block taken";
        }
        ++clean;
    }
    EXPECT_EQ (rounds, clean) << "JACK ran late in too many rounds";

    // What the port received before it closed is handed on all the same, at a block's start
    // (no cycle places it); played again when JACK ran late.
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        audioDevice->missCycles (false);
        ASSERT_NO_FATAL_FAILURE (waitForQuiet());
        audioDevice->missCycles (true);
        ASSERT_NO_FATAL_FAILURE (waitForCycles (1));
        const auto xruns = audioDevice->getXruns();
        ASSERT_TRUE (keyboard->sendTogether (played));
        ASSERT_NO_FATAL_FAILURE (waitForCycles (4));
        if (audioDevice->getXruns() == xruns)
            break;
    }
    input->close();

    juce::MidiBuffer block;
    input->addMessagesTo (block, period);
    std::vector<TakenMessage> closed;
    for (const auto metadata : block)
        closed.push_back ({ 0, metadata.samplePosition, std::vector<std::uint8_t> (metadata.data, metadata.data + metadata.numBytes) });
    ASSERT_NO_FATAL_FAILURE (expectSameMessages (played, closed));
    for (const auto& message : closed)
        EXPECT_EQ (0, message.position);
}

TEST_F (JackMidiInputTest, CountsTheCycleOfASenderHeldUpPastItsEndAsLate)
{
    // The port runs after the sender in each cycle, so JACK runs it only once the held-up
    // sender's cycle is over and the next has begun: what was sent may be lost (the sender's
    // next cycle clears it) or taken a period late, and the port says so.
    constexpr std::uint32_t period = 256;
    ASSERT_NO_FATAL_FAILURE (start (period));
    const auto late = input->getLateCycles();
    keyboard->holdSendingCycles (true);
    ASSERT_TRUE (keyboard->sendTogether (playedIn (period)));
    EXPECT_TRUE (vornix::test::waitUntil ([&] { return input->getLateCycles() > late; }, [] {}))
        << "a cycle JACK ran the port late in is not counted";
}
