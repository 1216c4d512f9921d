// The JACK MIDI port's queue, given the runs JACK makes of the port: in step, each message
// comes at its offset in the block after its cycle; a message older than that at the block's
// start; and however late a run stamped what it read, nothing comes before a message queued
// ahead of it, across the frame time's wrap and after a long silence too.

#include "JackMidiQueue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

using namespace standalone;

namespace {

constexpr int period = 256;

/** A note-on told by its key, and its offset in a cycle or a block. */
using Placed = std::pair<std::uint8_t, int>;

/** One run of the port: the frame time at the start of its cycle, and what it received. */
struct PortRun
{
    std::uint32_t cycleStart;
    std::vector<Placed> received;
};

/** A block the audio thread takes: the cycle then running (none: the port is closed), and
    what it is to hold, in order. */
struct BlockRead
{
    std::optional<std::uint32_t> runningCycle;
    std::vector<Placed> placed;
};

/** What happens to the queue, in turn. */
using Step = std::variant<PortRun, BlockRead>;

struct Case
{
    const char* what;
    std::vector<Step> steps;
};

std::string describe (const std::vector<Placed>& placed)
{
    std::string text;
    for (const auto& [key, offset] : placed)
        text += " " + std::to_string (key) + "@" + std::to_string (offset);
    return placed.empty() ? " nothing" : text;
}

const std::vector<Case> cases {
    { "in step: the cycle before's messages at their offsets, the running cycle's wait",
      { PortRun { 1024, { { 60, 0 }, { 61, 100 }, { 62, 255 } } }, PortRun { 1280, { { 63, 5 } } },
        BlockRead { 1280, { { 60, 0 }, { 61, 100 }, { 62, 255 } } }, BlockRead { 1536, { { 63, 5 } } } } },
    { "a message older than the cycle before, after a block the audio device missed, at the start",
      { PortRun { 512, { { 60, 10 } } }, PortRun { 768, { { 61, 20 } } }, BlockRead { 1280, { { 60, 0 }, { 61, 0 } } } } },
    // A cycle JACK ran the port late in: the run made once the frame time had moved on read the
    // sender's last cycle (key 34 at its offset 234), and the cycle's own run found key 35 at 15.
    { "a late run's message, then the cycle's own at an earlier offset: in the order sent",
      { PortRun { 21248, { { 34, 234 } } }, PortRun { 21248, { { 35, 15 } } }, BlockRead { 21504, { { 34, 234 }, { 35, 234 } } } } },
    { "the same across a block: the later message waits, and comes no earlier than the one before",
      { PortRun { 21248, { { 34, 234 } } }, PortRun { 21248, { { 35, 15 } } }, PortRun { 21504, { { 36, 7 } } },
        BlockRead { 21504, { { 34, 234 }, { 35, 234 } } }, BlockRead { 21760, { { 36, 7 } } } } },
    { "the same in the last cycle before the frame time wraps around",
      { PortRun { 0xffffff00u, { { 60, 250 } } }, PortRun { 0xffffff00u, { { 61, 5 } } }, BlockRead { 0, { { 60, 250 }, { 61, 250 } } } } },
    { "frame times wrapping around between two cycles",
      { PortRun { 0xffffff00u, { { 60, 200 } } }, PortRun { 0, { { 61, 10 } } }, BlockRead { 0, { { 60, 200 } } }, BlockRead { 256, { { 61, 10 } } } } },
    // More than half of the frame time's range apart (some 12 hours at 48 kHz): the later
    // stamp reads as the earlier one when the two are compared.
    { "a message after a long silence at its own offset",
      { PortRun { 0, { { 60, 10 } } }, BlockRead { 256, { { 60, 10 } } }, PortRun { 0x90000000u, { { 61, 5 } } }, BlockRead { 0x90000100u, { { 61, 5 } } } } },
    { "the port closed: whatever waits comes at the block's start",
      { PortRun { 1024, { { 60, 100 } } }, PortRun { 1280, { { 61, 200 } } }, BlockRead { std::nullopt, { { 60, 0 }, { 61, 0 } } } } },
};

} // namespace

TEST (JackMidiQueue, MessagesComeAtTheirOffsetsOnePeriodLaterAndNeverBeforeOneQueuedAheadOfThem)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        JackMidiQueue queue;

        for (const auto& step : c.steps)
        {
            if (const auto* received = std::get_if<PortRun> (&step))
            {
                JackMidiQueue::Run run (queue, received->cycleStart, (int) received->received.size());
                for (const auto& [key, offset] : received->received)
                {
                    const std::uint8_t bytes[] { 0x90, key, 100 };
                    run.add (bytes, 3, (std::uint32_t) offset);
                }
                continue;
            }

            const auto& read = std::get<BlockRead> (step);
            juce::MidiBuffer block;
            queue.addMessagesTo (block, read.runningCycle, period);

            std::vector<Placed> placed;
            for (const auto metadata : block)
                placed.emplace_back (metadata.data[1], metadata.samplePosition);

            EXPECT_EQ (read.placed, placed) << "in the block of the cycle at " << read.runningCycle.value_or (0) << ":" << describe (placed)
                                            << " instead of" << describe (read.placed);
        }

        EXPECT_EQ (0u, queue.getDropped());
    }
}

TEST (JackMidiQueue, WhatARunHasNoRoomForIsDroppedAndCountedUntilReset)
{
    JackMidiQueue queue;
    const std::uint8_t bytes[] { 0x90, 60, 100 };
    {
        JackMidiQueue::Run run (queue, 1024, JackMidiQueue::room + 5);
        for (int i = 0; i < JackMidiQueue::room + 5; ++i)
            run.add (bytes, 3, 0);
    }
    EXPECT_EQ (5u, queue.getDropped());

    juce::MidiBuffer block;
    queue.addMessagesTo (block, 1280, period);
    EXPECT_EQ (JackMidiQueue::room, block.getNumEvents());

    queue.reset();
    EXPECT_EQ (0u, queue.getDropped());
}
