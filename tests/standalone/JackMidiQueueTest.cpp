// The JACK MIDI port's queue, given the runs JACK makes of the port: in step, each message
// comes at its offset in the block after its cycle; a message older than that at the block's
// start; and however late a run stamped what it read, nothing comes before a message queued
// ahead of it, across the frame time's wrap too.

#include "JackMidiQueue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace standalone;

namespace {

constexpr int period = 256;

/** A note-on told by its key, and the frame time it was received at. */
using Received = std::pair<std::uint8_t, std::uint32_t>;
/** A note-on told by its key, and its offset in a block. */
using Placed = std::pair<std::uint8_t, int>;

/** A block the audio thread takes: the cycle then running (none: the port is closed), and
    what it is to hold, in order. */
struct Read
{
    std::optional<std::uint32_t> runningCycle;
    std::vector<Placed> placed;
};

struct Case
{
    const char* what;
    std::vector<std::vector<Received>> runs;
    std::vector<Read> reads;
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
      { { { 60, 1024 }, { 61, 1024 + 100 }, { 62, 1024 + 255 } }, { { 63, 1280 + 5 } } },
      { { 1280, { { 60, 0 }, { 61, 100 }, { 62, 255 } } }, { 1536, { { 63, 5 } } } } },
    { "a message older than the cycle before, after a block the audio device missed, at the start",
      { { { 60, 512 + 10 }, { 61, 768 + 20 } } },
      { { 1280, { { 60, 0 }, { 61, 0 } } } } },
    // A cycle JACK ran the port late in: the run made once the frame time had moved on read the
    // sender's last cycle (key 34 at its offset 234), and the cycle's own run found key 35 at 15.
    { "a late run's message, then the cycle's own at an earlier offset: in the order sent",
      { { { 34, 21248 + 234 } }, { { 35, 21248 + 15 } } },
      { { 21504, { { 34, 234 }, { 35, 234 } } } } },
    { "the same across a block: the later message waits, and comes no earlier than the one before",
      { { { 34, 21248 + 234 } }, { { 35, 21248 + 15 }, { 36, 21504 + 7 } } },
      { { 21504, { { 34, 234 }, { 35, 234 } } }, { 21760, { { 36, 7 } } } } },
    { "frame times wrapping around between two cycles",
      { { { 60, 0xffffff00u + 200 } }, { { 61, 10 } } },
      { { 0, { { 60, 200 } } }, { 256, { { 61, 10 } } } } },
    { "a late run's message just before the wrap, then one after it at an earlier offset",
      { { { 60, 5 } }, { { 61, 0xfffffff0u } } },
      { { 256, { { 60, 5 }, { 61, 5 } } } } },
    { "the port closed: whatever waits comes at the block's start",
      { { { 60, 1024 + 100 } }, { { 61, 1280 + 200 } } },
      { { std::nullopt, { { 60, 0 }, { 61, 0 } } } } },
};

} // namespace

TEST (JackMidiQueue, MessagesComeAtTheirOffsetsOnePeriodLaterAndNeverBeforeOneQueuedAheadOfThem)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        JackMidiQueue queue;

        for (const auto& received : c.runs)
        {
            JackMidiQueue::Run run (queue, (int) received.size());
            for (const auto& [key, frame] : received)
            {
                const std::uint8_t bytes[] { 0x90, key, 100 };
                run.add (bytes, 3, frame);
            }
        }

        for (const auto& read : c.reads)
        {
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
        JackMidiQueue::Run run (queue, JackMidiQueue::room + 5);
        for (int i = 0; i < JackMidiQueue::room + 5; ++i)
            run.add (bytes, 3, 1024);
    }
    EXPECT_EQ (5u, queue.getDropped());

    juce::MidiBuffer block;
    queue.addMessagesTo (block, 1280, period);
    EXPECT_EQ (JackMidiQueue::room, block.getNumEvents());

    queue.reset();
    EXPECT_EQ (0u, queue.getDropped());
}
