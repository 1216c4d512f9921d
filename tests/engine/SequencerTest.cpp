/*
 * Runs the sequencer in blocks of 44 samples and reads its outputs mostly once a block, since
 * position, clock and buses change at block boundaries. The fixture allocates it, activates four
 * voices and sends default timing; tests alter the shared settings object and send the code for
 * the part they changed. The run helper takes the outputs, renders and records a frame per block,
 * from which advances and positionsAt recover the steps. Durations are converted to blocks through
 * the engine's own block length, with one block of tolerance. The final test goes through the
 * whole engine's command interface instead.
 */
#include "TestSignal.h"
#include "support/EngineFixture.h"

#include <cmath>
#include <vector>

namespace vornix::test {

namespace {

/** What the sequencer's outputs showed after one block. */
struct Frame
{
    int position;
    // The first sample of the block stands for the whole of it.
    float clock, clockGate, bus1, bus2, bus3, first;
};

class SequencerTest : public ::testing::Test
{
protected:
    Sequencer seq;
    // Fields keep their values between sends, so a test that changes one leaves it changed for its
    // later commands.
    SequencerSettings s;

    void SetUp() override
    {
        s.config = { 16, 44, 9 };
        ASSERT_EQ (0, Sequencer::allocate (seq, s, 44100));
        // Four of the sixteen allocated voices are active, which the per-voice tests rely on.
        s.voices = 4;
        send (Sequencer::voiceCountCode);
        // The parameter side's default timing: free running, 16 steps, bus 3 plays.
        s.rate = 1.0f;
        s.tempo = 120.0f;
        s.tempoCode = 1;
        s.width = 0.5f;
        s.sixteenSteps = 1;
        s.bus3Mode = 1;
        s.triggerMode = 1;
        send (Sequencer::settingsCode);
    }

    void TearDown() override { Sequencer::free (seq); }

    void send (int code) { Sequencer::update (seq, s, code); }

    // With loading at 0, sending a value also moves the position to that step.
    void setStep (int step, float value)
    {
        s.step = step;
        s.stepValue = value;
        s.loading = 0;
        send (Sequencer::stepValueCode);
    }

    void setBus (int step, int bus)
    {
        s.step = step;
        s.bus = bus;
        send (Sequencer::stepBusCode);
    }

    // Taking an output makes the sequencer active; it stays taken until releaseOutput is called.
    const SignalBuffer* listen (int code, int voice = 0) { return Sequencer::getOutput (seq, code, voice); }

    int position() const { return seq.position.load(); }

    // In milliseconds; 44 samples at 44.1 kHz last about 0.998.
    double blockMs() const { return seq.blockDuration; }

    /** Renders blocks and records the block-level outputs after each one. */
    std::vector<Frame> run (int blocks)
    {
        // The outputs are taken before the first render, because one without a reader is kept at
        // zero.
        const SignalBuffer* clock = listen (Sequencer::kOutputClock);
        const SignalBuffer* clockGate = listen (Sequencer::kOutputClockGate);
        const SignalBuffer* bus1 = listen (Sequencer::kOutputBus1);
        const SignalBuffer* bus2 = listen (Sequencer::kOutputBus2);
        const SignalBuffer* bus3 = listen (Sequencer::kOutputBus3);
        const SignalBuffer* first = listen (Sequencer::kOutputPosition1);
        std::vector<Frame> frames;
        for (int b = 0; b < blocks; ++b)
        {
            // Position is read after the block is rendered, so it belongs to the same block as the
            // signal values beside it.
            Sequencer::render (seq);
            frames.push_back ({ position(), clock->data[0], clockGate->data[0], bus1->data[0], bus2->data[0],
                                bus3->data[0], first->data[0] });
        }
        return frames;
    }

    /** Blocks at which a step began: the clock rises with every advance. */
    static std::vector<int> advances (const std::vector<Frame>& frames)
    {
        // The gate that opens at the start, in block 0, is not counted, so the first entry is the
        // move away from the starting step. Two steps are told apart only if the clock is low in
        // between.
        std::vector<int> at;
        for (size_t b = 1; b < frames.size(); ++b)
            if (frames[b].clock == 1.0f && frames[b - 1].clock == 0.0f)
                at.push_back ((int) b);
        return at;
    }

    static std::vector<int> positionsAt (const std::vector<Frame>& frames, const std::vector<int>& blocks)
    {
        std::vector<int> p;
        for (int b : blocks)
            p.push_back (frames[(size_t) b].position);
        return p;
    }
};

} // namespace

TEST_F (SequencerTest, TimelineAt120BpmStepsGatesAndBuses)
{
    s.tempoSync = 1;
    s.tempo = 120.0f;
    // 120 bpm is 2 beats a second, and the code doubles it to 4 steps a second.
    s.tempoCode = 2;   // twice the tempo: 4 Hz
    send (Sequencer::settingsCode);
    const int buses[16] = { 0, 1, 2, 1, 0, 0, 1, 2, 1, 1, 1, 1, 1, 1, 1, 0 };
    for (int i = 0; i < 16; ++i)
        setBus (i, buses[i]);
    send (Sequencer::startStopCode);

    // A step is about 250.6 blocks, so 17 * 251 = 4267 blocks are enough for a full round of 16
    // advances.
    const auto frames = run (17 * 251);
    const auto steps = advances (frames);
    ASSERT_GE (steps.size(), 16u);

    // Each step lasts 250 ms, to the nearest block; the first one a full period after the start.
    const double stepBlocks = 250.0 / blockMs();
    for (size_t k = 0; k < 16; ++k)
    {
        // The tolerance stays one block even for the sixteenth advance, near block 4009, so
        // rounding to blocks must not add up: the fraction of about 0.57 has to be carried from
        // step to step.
        EXPECT_NEAR ((double) steps[k], (double) (k + 1) * stepBlocks, 1.0) << "advance " << k;
        EXPECT_EQ ((int) (k + 1) % 16, frames[(size_t) steps[k]].position);
    }

    // The gate is on for half of each step: 125 ms, to the nearest block.
    for (size_t k = 0; k + 1 < steps.size(); ++k)
    {
        int on = 0;
        // Counting high blocks between two rises gives the gate length, about 125.3 blocks.
        for (int b = steps[k]; b < steps[k + 1]; ++b)
            on += frames[(size_t) b].clock == 1.0f ? 1 : 0;
        EXPECT_NEAR (on, 125.0 / blockMs(), 1.0) << "step " << k;
    }

    for (const Frame& f : frames)
    {
        // Bus numbers 0, 1 and 2 select the outputs bus1, bus2 and bus3, one at a time. The gated
        // clock sounds on steps of bus 0 and is silent on the others.
        const int bus = buses[f.position];
        EXPECT_EQ (bus == 0 ? 1.0f : 0.0f, f.bus1);
        EXPECT_EQ (bus == 1 ? 1.0f : 0.0f, f.bus2);
        EXPECT_EQ (bus == 2 ? 1.0f : 0.0f, f.bus3);
        EXPECT_EQ (bus == 0 ? f.clock : 0.0f, f.clockGate);
        EXPECT_EQ (f.position == 0 ? 1.0f : 0.0f, f.first);
    }
}

TEST_F (SequencerTest, StepLengthFollowsRateTempoCodeAndSampleRate)
{
    struct Case
    {
        int sync;
        float tempo;
        int code;
        float rate;
        float sampleRate;
        double periodMs;
    };
    // A negative code divides: 120 bpm with -2 is 2 / 2 = 1 Hz, while 90 bpm with 1 is 1.5 Hz or
    // 666.7 ms. With sync at 0, the rate alone counts and tempo is ignored.
    const Case cases[] = {
        { 1, 120.0f, 2, 0.0f, 44100.0f, 250.0 },    // 4 Hz
        { 1, 120.0f, -2, 0.0f, 48000.0f, 1000.0 },  // 1 Hz
        { 1, 90.0f, 1, 0.0f, 96000.0f, 1000.0 / 1.5 },
        { 0, 120.0f, 1, 2.0f, 44100.0f, 500.0 },
        { 0, 120.0f, 1, 5.0f, 96000.0f, 200.0 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.periodMs);
        // Allocating anew starts each case stopped. The rate is changed before blockMs is read
        // below, so the block length matches the case.
        Sequencer::free (seq);
        ASSERT_EQ (0, Sequencer::allocate (seq, s, 44100));
        Sequencer::setSampleRate (seq, c.sampleRate);
        s.tempoSync = c.sync;
        s.tempo = c.tempo;
        s.tempoCode = c.code;
        s.rate = c.rate;
        send (Sequencer::settingsCode);
        send (Sequencer::startStopCode);
        // 2.2 periods contain two advances and end well before the third, which makes the exact
        // count below valid.
        const auto steps = advances (run ((int) (2.2 * c.periodMs / blockMs())));
        ASSERT_EQ (2u, steps.size());
        EXPECT_NEAR (steps[0], c.periodMs / blockMs(), 1.0);
        EXPECT_NEAR (steps[1] - steps[0], c.periodMs / blockMs(), 1.0);
    }
}

TEST_F (SequencerTest, RatesThatWouldStopTheClockAreRaisedToTheFloor)
{
    s.rate = 0.0f;
    send (Sequencer::settingsCode);
    // Periods are in milliseconds. A rate of 0 would make the division infinite, so it is raised
    // to 0.000001 Hz, a period of 1e9 ms.
    EXPECT_DOUBLE_EQ (1000.0 / 0.000001, seq.period);
    s.rate = std::nanf ("");
    send (Sequencer::settingsCode);
    EXPECT_DOUBLE_EQ (1000.0 / 0.000001, seq.period);
    s.tempoSync = 1;
    // Code 0 gives no step rate, and the synced clock has its own, ten times higher floor: 1e8 ms.
    s.tempoCode = 0;
    send (Sequencer::settingsCode);
    EXPECT_DOUBLE_EQ (1000.0 / 0.00001, seq.period);
}

TEST_F (SequencerTest, TriggerInputsActOnceOnEachChange)
{
    EngineSignal step, reset, startStop;
    patch (seq, Sequencer::kInputStep, step.get());
    patch (seq, Sequencer::kInputReset, reset.get());
    patch (seq, Sequencer::kInputStartStop, startStop.get());
    listen (Sequencer::kOutputClock);

    // A step trigger held high advances once; the next rise advances again.
    step.fill (1.0f);
    for (int b = 0; b < 5; ++b)
        Sequencer::render (seq);
    // Five blocks with the trigger high give one advance, because only the change from low to high
    // counts.
    EXPECT_EQ (1, position());
    step.fill (0.0f);
    Sequencer::render (seq);
    step.fill (1.0f);
    Sequencer::render (seq);
    EXPECT_EQ (2, position());
    // Stepping by trigger does not start the clock.
    EXPECT_FALSE (seq.running);

    // A reset rising while stopped goes back to the first step.
    reset.fill (1.0f);
    Sequencer::render (seq);
    EXPECT_EQ (0, position());

    // Trigger mode 1: the start/stop input's level decides.
    startStop.fill (1.0f);
    Sequencer::render (seq);
    EXPECT_TRUE (seq.running);
    // A second block at the same level must not toggle anything.
    Sequencer::render (seq);
    EXPECT_TRUE (seq.running);
    startStop.fill (0.0f);
    Sequencer::render (seq);
    EXPECT_FALSE (seq.running);

    // Trigger mode 0: every change toggles, so a rise stops a running sequencer.
    s.triggerMode = 0;
    send (Sequencer::settingsCode);
    // The start/stop input is low and unchanged here, so the command alone starts the sequencer.
    send (Sequencer::startStopCode);
    Sequencer::render (seq);
    ASSERT_TRUE (seq.running);
    startStop.fill (1.0f);
    Sequencer::render (seq);
    EXPECT_FALSE (seq.running);
    // In this mode the fall counts as a change as well, so a pulse up and down stops and starts
    // again.
    startStop.fill (0.0f);
    Sequencer::render (seq);
    EXPECT_TRUE (seq.running);
}

TEST_F (SequencerTest, StartAndStopTriggersReadEveryActiveVoice)
{
    EngineSignal start[kMaxVoices], stop;
    for (int v = 0; v < kMaxVoices; ++v)
    {
        // Not shared: each voice's signal is to be read by itself rather than one standing for the
        // rest.
        start[v].buffer.shared = 0;
        Sequencer::setInput (seq, Sequencer::kInputStart, start[v].get(), v);
    }
    patch (seq, Sequencer::kInputStop, stop.get());
    listen (Sequencer::kOutputClock);

    start[6].fill (1.0f);   // beyond the four active voices
    Sequencer::render (seq);
    EXPECT_FALSE (seq.running);
    start[2].fill (1.0f);
    Sequencer::render (seq);
    EXPECT_TRUE (seq.running);

    // Start is still high on voice 2 when stop rises, and the sequencer must stop all the same.
    stop.fill (1.0f);
    Sequencer::render (seq);
    EXPECT_FALSE (seq.running);
}

TEST_F (SequencerTest, BusThreeRestartsPlaysOrSkipsInEightStepMode)
{
    struct Case
    {
        // What bus 3 does to the step it is set on: 0 goes back to the first step, 1 plays it and
        // 2 passes over it.
        int mode;
        int busStep;    // step 5 of row A, or its neighbour on row B
        std::vector<int> positions;
    };
    // With two rows of eight, steps 4 and 12 share a column, so the bus set on either one affects
    // position 4. In mode 2 the position goes from 3 straight to 5, and the eighth advance is
    // already in the next round.
    const Case cases[] = {
        { 0, 4, { 1, 2, 3, 0, 1, 2, 3, 0 } },
        { 0, 12, { 1, 2, 3, 0, 1, 2, 3, 0 } },
        { 1, 4, { 1, 2, 3, 4, 5, 6, 7, 0 } },
        { 2, 4, { 1, 2, 3, 5, 6, 7, 0, 1 } },
        { 2, 12, { 1, 2, 3, 5, 6, 7, 0, 1 } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "mode " << c.mode << " bus step " << c.busStep);
        Sequencer::free (seq);
        ASSERT_EQ (0, Sequencer::allocate (seq, s, 44100));
        s.rate = 50.0f;
        s.sixteenSteps = 0;
        s.bus3Mode = c.mode;
        send (Sequencer::settingsCode);
        setBus (c.busStep, 2);
        send (Sequencer::startStopCode);
        // At 50 Hz a step is about 20 blocks, so 189 blocks give at least the eight advances
        // compared.
        const auto frames = run (9 * 21);
        auto steps = advances (frames);
        ASSERT_GE (steps.size(), c.positions.size());
        steps.resize (c.positions.size());
        EXPECT_EQ (c.positions, positionsAt (frames, steps));
        // A restart or a skip happens within the block that reaches the step: it never shows.
        for (const Frame& f : frames)
            EXPECT_TRUE (c.mode == 1 || f.position != 4);
    }
}

TEST_F (SequencerTest, RandomOrderFollowsTheLogisticMap)
{
    s.rate = 100.0f;
    s.random = 1;
    send (Sequencer::settingsCode);
    send (Sequencer::startStopCode);
    const auto frames = run (40 * 11);
    const auto steps = advances (frames);
    ASSERT_GE (steps.size(), 30u);

    std::vector<int> expected;
    double x = 0.0001;
    for (size_t k = 0; k < steps.size(); ++k)
    {
        // Keep the expression as it is: the map is chaotic, and a rounding difference about
        // doubles with each step until the positions differ.
        x = 1.0 * 4.0 * x * (1.0 - x);
        // Adding 0.5 before cutting off rounds to the nearest of 0 to 15. From 0.0001, x grows
        // about fourfold at first, so the sequence opens 0, 0, 0, 0, 1, 5.
        expected.push_back ((int) std::trunc (x * 15.0 + 0.5));
    }
    EXPECT_EQ (expected, positionsAt (frames, steps));
}

TEST_F (SequencerTest, ReturnsToTheFirstStep2000BlocksAfterAStop)
{
    s.rate = 50.0f;
    send (Sequencer::settingsCode);
    send (Sequencer::startStopCode);
    // About 20 blocks a step, so 70 blocks reach the fourth step, away from the first, where a
    // return would not show.
    run (70);
    const int stoppedAt = position();
    ASSERT_GE (stoppedAt, 3);
    send (Sequencer::startStopCode);
    Sequencer::render (seq);   // the block of the stop
    ASSERT_FALSE (seq.running);
    // Renders 1999 blocks after the one that took the stop; the position must survive these and go
    // back in the next, about two seconds after the stop.
    for (int b = 1; b < 2000; ++b)
        Sequencer::render (seq);
    EXPECT_EQ (stoppedAt, position());
    Sequencer::render (seq);
    EXPECT_EQ (0, position());
}

TEST_F (SequencerTest, AllNotesOffStopsAndDropsTheGateInTheNextBlock)
{
    const SignalBuffer* clock = listen (Sequencer::kOutputClock);
    s.rate = 50.0f;
    send (Sequencer::settingsCode);
    send (Sequencer::startStopCode);
    run (30);
    const int at = position();
    send (Sequencer::allNotesOffCode);
    // Unlike the start/stop command, this one takes effect at once, without waiting for a render.
    EXPECT_FALSE (seq.running);
    // The gate is cleared here, and this render already counts as the first of the 2000 blocks.
    Sequencer::render (seq);
    EXPECT_EQ (0.0f, clock->data[0]);
    // The stop came between two blocks: the 2000th block after it rewinds.
    for (int b = 2; b < 2000; ++b)
        Sequencer::render (seq);
    EXPECT_EQ (at, position());
    Sequencer::render (seq);
    EXPECT_EQ (0, position());
}

TEST_F (SequencerTest, RateModulationBendsOrDividesThePeriod)
{
    struct Case
    {
        float amount;
        float modulation;
        double periodMs;
    };
    // The free rate is 1 Hz, and bending multiplies it by 64 to the power of amount times
    // modulation: 0.5 * 0.5 gives about 2.83 Hz, or 354 ms. In the second case bending would give
    // a factor of 16, so 250 ms shows that the divider is at work.
    const Case cases[] = {
        { 0.5f, 1.0f, 1000.0 / 8.0 },                        // divider window: 8
        { 0.33333334f, 2.0f, 1000.0 / 4.0 },                 // divider window: 4
        { 0.5f, 0.5f, 1000.0 / std::pow (64.0, 0.25) },      // below 1: bent, not divided
        { 0.25f, 1.0f, 1000.0 / std::pow (64.0, 0.25) },     // outside the windows
        { 0.2f, -1.0f, 1000.0 / std::pow (64.0, -0.2) },
    };
    EngineSignal fm;
    patch (seq, Sequencer::kInputRateModulation, fm.get());
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.periodMs);
        // Stopping first, then setting amount and signal, then resetting and starting makes the
        // measured period begin under the new modulation.
        send (Sequencer::allNotesOffCode);
        s.rateModulation = c.amount;
        send (Sequencer::settingsCode);
        fm.fill (c.modulation);
        send (Sequencer::resetCode);
        send (Sequencer::startStopCode);
        // One and a half periods hold exactly one advance.
        const auto steps = advances (run ((int) (1.5 * c.periodMs / blockMs())));
        ASSERT_EQ (1u, steps.size());
        EXPECT_NEAR (steps[0], c.periodMs / blockMs(), 1.0);
    }
}

TEST_F (SequencerTest, GateModulationSetsTheGateLengthWithinTheStep)
{
    struct Case
    {
        float modulation;
        float amount;
        double gateMs;
    };
    // Two blocks in milliseconds, the shortest gate allowed.
    const double blocks2 = 2.0 * 44000.0 / 44100.0;
    // Amount times modulation shifts the width by half its value: 1 * 0.5 adds 0.25 to 0.5, and 75
    // percent of 500 ms is 375. The larger products run into the limits, 0.999 of the step above
    // and two blocks below.
    const Case cases[] = {
        { 1.0f, 0.5f, 375.0 },            // width 0.5 + 0.25
        { -1.0f, 0.5f, 125.0 },
        { 4.0f, 1.0f, 0.999 * 500.0 },
        { -4.0f, 1.0f, blocks2 },         // 0.5 ms would be shorter than two blocks
    };
    EngineSignal pwm;
    patch (seq, Sequencer::kInputGateModulation, pwm.get());
    s.rate = 2.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.gateMs);
        send (Sequencer::allNotesOffCode);
        s.gateModulation = c.amount;
        send (Sequencer::settingsCode);
        pwm.fill (c.modulation);
        send (Sequencer::resetCode);
        send (Sequencer::startStopCode);
        // The period is about 501.1 blocks, so these 501 end just before the first advance, and
        // the count covers a single gate.
        const auto frames = run ((int) (500.0 / blockMs()));
        int on = 0;
        for (const Frame& f : frames)
            on += f.clock == 1.0f ? 1 : 0;
        EXPECT_NEAR (on, c.gateMs / blockMs(), 1.0);
    }
}

TEST_F (SequencerTest, QuantizersRoundToKeysAndAddTheTransposition)
{
    struct Case
    {
        float input;
        float transposition;
        float expected;
    };
    // The input is halved and rounded to the nearest 1/48: 0.52 becomes 0.26, or 12.48
    // forty-eighths, giving 12/48 = 0.25, and 0.03 becomes 0.72, giving 1/48. The transposition is
    // added afterwards, unrounded and unhalved.
    const Case cases[] = {
        { 0.52f, 0.0f, 0.25f },
        { -0.52f, 0.0f, -0.25f },
        { 0.03f, 0.0f, 0.020833334f },
        { -0.03f, 0.0f, -0.020833334f },
        { 1.0f, 0.0f, 0.5f },
        { 0.52f, 0.125f, 0.375f },
    };
    EngineSignal a, b, keyboard;
    patch (seq, Sequencer::kInputA, a.get());
    patch (seq, Sequencer::kInputB, b.get());
    patch (seq, Sequencer::kInputKeyboard, keyboard.get());
    const SignalBuffer* outA[4];
    const SignalBuffer* outB[4];
    for (int v = 0; v < 4; ++v)
    {
        outA[v] = listen (Sequencer::kOutputQuantizedA, v);
        outB[v] = listen (Sequencer::kOutputQuantizedB, v);
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.input);
        a.fill (c.input);
        b.fill (-c.input);
        keyboard.fill (c.transposition);
        send (Sequencer::resetCode);   // the transposition is taken at a reset or a step
        Sequencer::render (seq);
        for (int v = 0; v < 4; ++v)
            for (int n = 0; n < 44; ++n)
            {
                EXPECT_FLOAT_EQ (c.expected, outA[v]->data[n]);
                // B gets the negated input but the same transposition, so its sign turns for the
                // key part alone: with 0.52 and 0.125, -0.375 + 0.25 = -0.125.
                EXPECT_FLOAT_EQ (-c.expected + 2.0f * c.transposition, outB[v]->data[n]);
            }
    }
}

TEST_F (SequencerTest, QuantizersWithoutInputHoldTheGlidedStepPerVoice)
{
    EngineSignal keyboard[4];
    for (int v = 0; v < 4; ++v)
    {
        keyboard[v].buffer.shared = 0;
        // Each voice gets its own transposition, from 0 up to 1.5, on a buffer marked as not
        // shared.
        keyboard[v].fill (0.5f * (float) v);
        Sequencer::setInput (seq, Sequencer::kInputKeyboard, keyboard[v].get(), v);
    }
    const SignalBuffer* out[5];
    for (int v = 0; v < 5; ++v)
        out[v] = listen (Sequencer::kOutputQuantizedA, v);
    setStep (0, 0.52f);
    send (Sequencer::resetCode);
    // 132 samples are ample for the glide of about 4.4 samples, so the last sample of the block
    // holds the settled value.
    for (int b = 0; b < 3; ++b)
        Sequencer::render (seq);
    // The step's 0.52 is quantized to 0.25 just like an input, and voice 3 gets 0.25 + 1.5 = 1.75.
    for (int v = 0; v < 4; ++v)
        EXPECT_FLOAT_EQ (0.25f + 0.5f * (float) v, out[v]->data[43]);
    EXPECT_EQ (0.0f, out[4]->data[43]);   // beyond the voice count
}

TEST_F (SequencerTest, StepValuesGlideWithATenthOfAMillisecond)
{
    const SignalBuffer* a = listen (Sequencer::kOutputA);
    const SignalBuffer* b = listen (Sequencer::kOutputB);
    setStep (0, 0.8f);
    Sequencer::render (seq);
    // A tenth of a millisecond is 4.41 samples, which makes k about 0.203: the first sample
    // reaches 0.162 of the 0.8, and the last of the block is within 0.0001 of it.
    const double k = 1.0 - std::exp (-1.0 / 4.41);
    for (int n = 0; n < 44; ++n)
    {
        EXPECT_NEAR (0.8 * (1.0 - std::pow (1.0 - k, n + 1)), a->data[n], 1e-5);
        EXPECT_EQ (a->data[n], b->data[n]);   // one row of 16: both read the same step
    }

    // Two rows of 8: B reads the step beside A's on the second row.
    s.sixteenSteps = 0;
    send (Sequencer::settingsCode);
    // Step 8 is the first of the second row, so the position stays in the first column and A keeps
    // reading step 0.
    setStep (8, -0.4f);
    for (int blocks = 0; blocks < 2; ++blocks)
        Sequencer::render (seq);
    EXPECT_FLOAT_EQ (0.8f, a->data[43]);
    EXPECT_FLOAT_EQ (-0.4f, b->data[43]);
}

TEST_F (SequencerTest, StepValuesFarBeyondFullScaleAreKeptTo16)
{
    const SignalBuffer* a = listen (Sequencer::kOutputA);
    setStep (0, 3.0e38f);
    EXPECT_EQ (kAmountLimit, seq.stepValues[0]);
    // Infinity is limited like any large number, while NaN, which has no order, becomes 0.
    setStep (0, -INFINITY);
    EXPECT_EQ (-kAmountLimit, seq.stepValues[0]);
    setStep (0, NAN);
    EXPECT_EQ (0.0f, seq.stepValues[0]);
    setStep (0, -1.0e30f);
    for (int blocks = 0; blocks < 4; ++blocks)
        Sequencer::render (seq);
    // Four blocks let the glide arrive, so the output shows the limited value.
    EXPECT_FLOAT_EQ (-kAmountLimit, a->data[43]);
}

TEST_F (SequencerTest, StepCodesIgnoreIndexesOutsideTheRow)
{
    setStep (15, 0.75f);
    // The later call decides the position, which is now 5; step 15 keeps its value as a witness
    // for writes past the end of the row.
    setStep (5, 0.5f);
    ASSERT_EQ (5, position());
    for (int step : { -1, -100, 16, 1000 })
    {
        // The value -1 and bus 0 differ from what the steps hold, so a write that landed on a
        // neighbouring step would show below.
        setStep (step, -1.0f);
        setBus (step, 0);
    }
    EXPECT_EQ (5, position());
    EXPECT_EQ (0.75f, seq.stepValues[15]);
    EXPECT_EQ (0.5f, seq.stepValues[5]);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (1, seq.stepBuses[i]);
}

TEST_F (SequencerTest, OutputsOutsideTheCodesOrVoicesAreRefused)
{
    EXPECT_EQ (nullptr, Sequencer::getOutput (seq, 47, 0));
    EXPECT_EQ (nullptr, Sequencer::getOutput (seq, 58, 0));
    // Here a voice out of range gets a null pointer, unlike in the ring modulator and the sample
    // and hold, which still return a buffer.
    EXPECT_EQ (nullptr, Sequencer::getOutput (seq, Sequencer::kOutputClock, -1));
    EXPECT_EQ (nullptr, Sequencer::getOutput (seq, Sequencer::kOutputClock, kMaxVoices));
    // A refused request must not count as a reader.
    EXPECT_FALSE (Sequencer::isActive (seq));
    EngineSignal x;
    Sequencer::setInput (seq, 31, x.get(), 0);
    Sequencer::setInput (seq, Sequencer::kInputStep, x.get(), kMaxVoices);
    for (const auto& in : seq.inputs)
        EXPECT_FALSE (in.isConnected());
}

TEST_F (SequencerTest, AnOutputLosingItsLastReaderIsZeroed)
{
    const SignalBuffer* clock = listen (Sequencer::kOutputClock);
    const SignalBuffer* first = listen (Sequencer::kOutputPosition1);
    send (Sequencer::startStopCode);
    Sequencer::render (seq);
    ASSERT_EQ (1.0f, clock->data[0]);
    Sequencer::releaseOutput (seq, Sequencer::kOutputClock, 0);
    // Losing its reader clears the clock in the next block, although the sequencer still runs and
    // the other output goes on.
    Sequencer::render (seq);
    EXPECT_EQ (0.0f, clock->data[0]);
    EXPECT_EQ (1.0f, first->data[0]);
    Sequencer::releaseOutput (seq, Sequencer::kOutputPosition1, 0);
    EXPECT_FALSE (Sequencer::isActive (seq));
    // With no reader left the sequencer is inactive at once, but one more render has to clear the
    // output that was just released.
    Sequencer::render (seq);
    EXPECT_EQ (0.0f, first->data[0]);
}

TEST (SequencerCommands, StepLampsAndTheLampFlagReachTheEditor)
{
    AllocatedEngine e;
    cmd::Sequencer settings;
    settings.rate = 2.0f;
    settings.width = 0.5f;
    settings.sixteenSteps = 0;   // two rows of 8
    settings.bus3Mode = 1;
    settings.triggerMode = 1;
    SynthEngine::command (*e, settings);

    SynthEngine::command (*e, cmd::SequencerStepValue { 11, 0.3f, 0 });
    // Lamps are numbered from 1 and step values from 0: value 11 puts the position in the fourth
    // column of the second row, which lights lamps 4 and 12 together.
    for (int n = 1; n <= 16; ++n)
        EXPECT_EQ (n == 4 || n == 12, SynthEngine::isSequencerStepLit (*e, n)) << n;

    // While a preset re-sends its steps the position stays.
    SynthEngine::command (*e, cmd::SequencerStepValue { 6, 0.3f, 1 });
    EXPECT_TRUE (SynthEngine::isSequencerStepLit (*e, 4));
    EXPECT_FLOAT_EQ (0.3f, e->sequencer.stepValues[11]);

    settings.sixteenSteps = 1;   // one row of 16
    SynthEngine::command (*e, settings);
    EXPECT_TRUE (SynthEngine::isSequencerStepLit (*e, 4));
    // With a single row a position has one lamp, so 12 goes dark.
    EXPECT_FALSE (SynthEngine::isSequencerStepLit (*e, 12));

    SynthEngine::command (*e, cmd::SequencerStepBus { 2, 2 });
    EXPECT_EQ (2, e->sequencer.stepBuses[2]);

    // The lamp flag is set by a block with the gate on, and reading it clears it.
    SynthEngine::connect (*e, kOutSequencerClock, kInSequencerA);
    SynthEngine::command (*e, cmd::SequencerStartStop {});
    Sequencer::render (e->sequencer);
    EXPECT_TRUE (e->sequencer.running);
    EXPECT_TRUE (SynthEngine::takeSequencerFlag (*e));
    EXPECT_FALSE (SynthEngine::takeSequencerFlag (*e));

    SynthEngine::command (*e, cmd::SequencerNextStep { 1 });
    // The step and reset commands only leave a request in the sequencer here; no render follows,
    // so the stored fields are checked, not the position.
    EXPECT_EQ (1, e->sequencer.nextStepButton);
    SynthEngine::command (*e, cmd::SequencerReset {});
    EXPECT_TRUE (e->sequencer.resetRequest);
}

} // namespace vornix::test
