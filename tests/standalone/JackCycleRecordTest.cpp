// The JACK MIDI port's record of the cycles JACK ran it out of step in, given the runs JACK
// makes of the port, as seen on a loaded machine: a cycle skipped, a cycle run late, and a
// cycle run twice (or three times) after one skipped, the first run reading what the sender
// wrote in the cycle before or this cycle's own; a run that read on into the next cycle, and
// found what the sender wrote there. Each cycle is booked once, a run that finds the events
// the run before took in its cycle takes none of them again, and a cycle's answer comes once
// it is over.

#include "JackCycleRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace standalone {

void PrintTo (const JackCycleRecord::Stretch& stretch, std::ostream* out)
{
    *out << "[" << stretch.first << ", " << stretch.last << "]";
}

} // namespace standalone

using namespace standalone;

namespace {

constexpr std::uint32_t period = 256;

/** One run of the port as JACK makes it: the frame time of its cycle, what it finds (a digest
    of the events, 0 for none), and whether the frame time moved on while it read. */
struct Run
{
    std::uint32_t cycle;
    std::uint64_t events;
    bool movedOn = false;
};

struct Case
{
    const char* what;
    std::vector<Run> runs;
    std::vector<bool> taken;                            ///< whether each run takes its events
    std::vector<JackCycleRecord::Stretch> stretches;    ///< the record once every run is over
};

std::string describe (const std::vector<JackCycleRecord::Stretch>& stretches)
{
    std::ostringstream text;
    for (const auto& stretch : stretches)
        text << " [" << stretch.first << ", " << stretch.last << "]";
    return stretches.empty() ? " none" : text.str();
}

bool inAny (const std::vector<JackCycleRecord::Stretch>& stretches, std::uint32_t cycle)
{
    return std::any_of (stretches.begin(), stretches.end(), [&] (auto& stretch) { return stretch.contains (cycle); });
}

const std::vector<Case> cases {
    { "every cycle in turn", { { 0, 1 }, { 256, 2 }, { 512, 3 }, { 768, 4 } }, { true, true, true, true }, {} },
    { "a cycle skipped: the next may have read its events, a period late",
      { { 0, 1 }, { 256, 2 }, { 768, 3 }, { 1024, 4 } }, { true, true, true, true }, { { 512, 768 } } },
    { "a cycle skipped, then the next run twice: first the skipped cycle's events, then its own",
      { { 0, 1 }, { 256, 2 }, { 768, 3 }, { 768, 4 }, { 1024, 5 } }, { true, true, true, true, true }, { { 512, 512 } } },
    { "a cycle skipped, then the next run twice finding the same events",
      { { 0, 1 }, { 256, 2 }, { 768, 3 }, { 768, 3 }, { 1024, 4 } }, { true, true, true, false, true }, { { 512, 768 } } },
    { "two cycles skipped, then the next run three times",
      { { 0, 1 }, { 256, 2 }, { 1024, 3 }, { 1024, 3 }, { 1024, 4 }, { 1280, 5 } }, { true, true, true, false, true, true }, { { 512, 768 } } },
    { "a second run of a cycle while the frame time moves on",
      { { 0, 1 }, { 256, 2 }, { 768, 3 }, { 768, 4, true }, { 1024, 5 } }, { true, true, true, true, true }, { { 512, 768 } } },
    { "the frame time moved on while the port read", { { 0, 1 }, { 256, 2, true }, { 512, 3 } }, { true, true, true }, { { 256, 256 } } },
    { "cycles out of step one after another make one stretch",
      { { 0, 1 }, { 256, 2, true }, { 512, 3, true }, { 1024, 4 }, { 1280, 5 }, { 2048, 6 }, { 2304, 7 } },
      { true, true, true, true, true, true, true }, { { 256, 1024 }, { 1536, 2048 } } },
    { "the frame time moved on while the port read the next cycle's events, which the next run finds again",
      { { 0, 1 }, { 256, 2, true }, { 512, 2 }, { 768, 3 } }, { true, true, false, true }, { { 256, 512 } } },
    { "the frame time moved on while the port read, and the next cycle brings no events",
      { { 0, 1 }, { 256, 0, true }, { 512, 0 }, { 768, 3 } }, { true, true, true, true }, { { 256, 256 } } },
    { "no events at all, run twice", { { 0, 0 }, { 256, 0 }, { 768, 0 }, { 768, 0 }, { 1024, 0 } }, { true, true, true, true, true }, { { 512, 512 } } },
    { "JACK's frame time wrapping around",
      { { 0xffffff00u, 1 }, { 0, 2 }, { 0x200, 3 }, { 0x200, 4 }, { 0x300, 5 } }, { true, true, true, true, true }, { { 0x100, 0x100 } } },
};

} // namespace

TEST (JackCycleRecord, BooksEachCycleJackRanThePortOutOfStepInOnceAndAnswersForItOnceItIsOver)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        JackCycleRecord record;
        for (size_t i = 0; i < c.runs.size(); ++i)
        {
            const auto& run = c.runs[i];
            EXPECT_EQ (c.taken[i], record.beginRun (run.cycle, period, run.events))
                << "run " << i << ", of the cycle at " << run.cycle << (c.taken[i] ? ", took nothing of the events it found" : ", took again the events the run before took");
            record.endRun (run.movedOn);
            EXPECT_FALSE (record.ranInStep (run.cycle).has_value()) << "answered for the cycle at " << run.cycle << " while JACK may run it again";
        }

        const auto first = c.runs.front().cycle, last = c.runs.back().cycle;
        EXPECT_FALSE (record.ranInStep (last).has_value()) << "answered for the last cycle while JACK may run it again";
        record.finish();
        EXPECT_EQ (false, record.ranInStep (first - period)) << "a cycle before the port's first";
        for (std::uint32_t cycle = first; cycle != last + period; cycle += period)
            EXPECT_EQ (! inAny (c.stretches, cycle), record.ranInStep (cycle))
                << "the cycle at " << cycle << " is not told " << (inAny (c.stretches, cycle) ? "out of step" : "in step");
        EXPECT_FALSE (record.ranInStep (last + period).has_value()) << "a cycle the port never ran";
        EXPECT_EQ (c.stretches.size(), record.getStretchCount()) << "stretches:" << describe (record.getStretches());
        EXPECT_EQ (c.stretches, record.getStretches()) << "stretches:" << describe (record.getStretches()) << ", wanted" << describe (c.stretches);
    }
}

TEST (JackCycleRecord, CountsTheStretchesItHasNoRoomForAndKnowsNothingOfTheirCycles)
{
    // Each stretch a cycle whose frame time moved on, followed by one in step.
    JackCycleRecord record;
    const std::uint32_t stretches = JackCycleRecord::room + 10;
    std::uint32_t cycle = 0;
    for (std::uint32_t n = 0; n < stretches; ++n)
    {
        for (const bool movedOn : { true, false })
        {
            record.beginRun (cycle, period, cycle);
            record.endRun (movedOn);
            cycle += period;
        }
    }
    record.finish();

    EXPECT_EQ (stretches, record.getStretchCount());
    const auto kept = record.getStretches();
    ASSERT_EQ ((size_t) JackCycleRecord::room, kept.size());
    EXPECT_EQ ((JackCycleRecord::Stretch { (JackCycleRecord::room - 1) * 2 * period, (JackCycleRecord::room - 1) * 2 * period }), kept.back());
    EXPECT_EQ (true, record.ranInStep (kept.back().first - period));
    EXPECT_EQ (false, record.ranInStep (kept.back().first));
    EXPECT_EQ (false, record.ranInStep (kept.back().first + period)) << "a cycle after the last stretch kept";
}

TEST (JackCycleRecord, StartsAnewWhenReset)
{
    JackCycleRecord record;
    for (const std::uint32_t cycle : { 0u, 512u, 768u, 1024u })
    {
        record.beginRun (cycle, period, cycle);
        record.endRun (false);
    }
    ASSERT_EQ (1u, record.getStretchCount());

    record.reset();
    EXPECT_EQ (0u, record.getStretchCount());
    EXPECT_FALSE (record.ranInStep (0).has_value());
    // Another server's timeline: nothing of the last counts against it.
    for (const std::uint32_t cycle : { 100000u, 100256u, 100512u })
    {
        EXPECT_TRUE (record.beginRun (cycle, period, 1));
        record.endRun (false);
    }
    EXPECT_EQ (0u, record.getStretchCount());
    EXPECT_EQ (true, record.ranInStep (100256u));
}
