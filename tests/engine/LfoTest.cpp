/*
 * Drives the oscillator the way an engine would: allocate it, fill a settings block, call update
 * with a code that says what to apply, take outputs, then render block by block. Each output block
 * is a constant, so the tests record one value per block and work out frequency, shape, delay and
 * fade from that series. The fixture's settings persist between calls, and its rate turns seconds
 * into numbers of blocks. Outputs are counted as they are taken and released, and the oscillator
 * runs while at least one is in use.
 */
#include "Lfo.h"
#include "LookupTables.h"
#include "TestSignal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace vornix::test {
namespace {

// Output codes. The tests also use 70 as the input code of the amplitude source, so the same
// number means different things to getOutput and setInput.
constexpr int kSine = 65, kSquare = 66, kSaw = 67, kTriangle = 69, kMonoSquare = 70;

class LfoTest : public ::testing::Test
{
protected:
    LookupTables tables;
    Lfo lfo;
    // Serves both as configuration and as message: update reads it under the code it is given.
    // Fields that a helper does not set, such as amount, keep their last value and go out again
    // with the next update.
    LfoSettings settings;
    // Must equal the oscillator's own sample rate, or blockSeconds and the frequencies measured
    // with it would be wrong.
    float rate = 44100.0f;

    void SetUp() override { ASSERT_TRUE (tables.build()); }

    void TearDown() override
    {
        // The oscillator goes first because it points into the sine table that the next line
        // frees.
        Lfo::free (lfo);
        tables.free();
    }

    /** Allocates as the engine does (tag 5, its sine table, 44.1 kHz) and then changes the rate. */
    void allocate (int voices, float sampleRate = 44100.0f)
    {
        settings.config = { voices, kBlock, kHistory };
        // The reference is valid only once SetUp has built the tables.
        settings.sine = tables.sine.ref();
        ASSERT_EQ (0, Lfo::allocate (lfo, settings, 44100));
        rate = sampleRate;
        Lfo::setSampleRate (lfo, sampleRate);
    }

    // Sets a free-running rate; delay and fade are in milliseconds. The width returns to one half
    // unless it is given, but amount is left alone.
    void configure (float hz, float delayMs = 0.0f, float fadeMs = 0.0f, float width = 0.5f)
    {
        settings.rate = hz;
        settings.width = width;
        settings.delay = delayMs;
        settings.fade = fadeMs;
        settings.tempoSync = 0;
        Lfo::update (lfo, settings, Lfo::settingsCode);
    }

    // A positive code is a number of cycles per beat and a negative one a number of beats per
    // cycle. At 120 bpm, 4 gives 120 / 60 * 4 = 8 Hz and -2 gives 120 / 60 / 2 = 1 Hz.
    void configureTempo (float bpm, int code)
    {
        settings.width = 0.5f;
        settings.delay = 0.0f;
        settings.fade = 0.0f;
        settings.tempoSync = 1;
        settings.tempo = bpm;
        settings.tempoCode = code;
        Lfo::update (lfo, settings, Lfo::settingsCode);
    }

    /** A note starts on voice v: the engine marks it sounding and restarts its delay. */
    void startNote (int v)
    {
        // Both updates below read this voice number. The delay and fade last sent by configure
        // apply to the note, so call configure first.
        settings.voice = v;
        settings.state = kVoiceActive;
        Lfo::update (lfo, settings, Lfo::voiceStateCode);
        Lfo::update (lfo, settings, Lfo::noteStartCode);
    }

    /** Takes an output for every voice slot, as a cable connection does. */
    std::vector<SignalBuffer*> connect (int code)
    {
        // Each getOutput counts as one use, so a full connect has to be matched by a full release
        // before the oscillator can stop. After a new allocate the pointers must be fetched again.
        std::vector<SignalBuffer*> out;
        for (int v = 0; v < kMaxVoices; ++v)
            out.push_back (Lfo::getOutput (lfo, code, v));
        return out;
    }

    void release (int code)
    {
        for (int v = 0; v < kMaxVoices; ++v)
            Lfo::releaseOutput (lfo, code, v);
    }

    double blockSeconds() const { return kBlock / (double) rate; }
    // Rounds up, so a test renders at least the time it asks for.
    int blocksFor (double seconds) const { return (int) std::ceil (seconds / blockSeconds()); }
};

/** One value per block: every output block of the oscillator is a constant fill. */
float blockValue (const SignalBuffer* b)
{
    // Checks the constant fill on every call, which is what lets the tests treat one sample as the
    // whole block.
    for (int n = 1; n < b->block; ++n)
        EXPECT_EQ (b->data[0], b->data[n]);
    return b->data[0];
}

/** Cycles per second from the rising zero crossings of a per-block recording. */
double measureFrequency (const std::vector<float>& values, double blockSeconds)
{
    // Crossing times are interpolated between blocks: from -0.2 to 0.6 the crossing lies a quarter
    // of a block after the first value. The test of < 0 followed by >= 0 counts a value of exactly
    // zero once.
    std::vector<double> crossings;
    for (size_t b = 1; b < values.size(); ++b)
        if (values[b - 1] < 0.0f && values[b] >= 0.0f)
            crossings.push_back (((double) b - 1.0 + values[b - 1] / (values[b - 1] - values[b])) * blockSeconds);
    // One crossing bounds no cycle. The 0 returned here lies far from any expected rate, so the
    // caller's comparison fails.
    if (crossings.size() < 2)
        return 0.0;
    return (double) (crossings.size() - 1) / (crossings.back() - crossings.front());
}

// With sync at 0 only freeRate is used; otherwise tempo and code are.
struct PeriodCase
{
    const char* name;
    float freeRate;
    int sync;
    float tempo;
    int code;
    double expectedHz;
};

TEST_F (LfoTest, RatesAndTempoCodesGiveTheirPeriodsAtEverySampleRate)
{
    const PeriodCase cases[] = {
        { "free 1 Hz", 1.0f, 0, 0.0f, 0, 1.0 },
        { "free 8 Hz", 8.0f, 0, 0.0f, 0, 8.0 },
        { "free 0.5 Hz", 0.5f, 0, 0.0f, 0, 0.5 },
        { "free 20 Hz", 20.0f, 0, 0.0f, 0, 20.0 },
        { "120 bpm, 4 per beat", 0.0f, 1, 120.0f, 4, 8.0 },
        { "120 bpm, one over 2 beats", 0.0f, 1, 120.0f, -2, 1.0 },
        { "90 bpm, 3 per beat", 0.0f, 1, 90.0f, 3, 4.5 },
        { "140 bpm, one over 8 beats", 0.0f, 1, 140.0f, -8, 140.0 / 60.0 / 8.0 },
    };
    for (float sampleRate : { 44100.0f, 48000.0f, 96000.0f })
        for (const PeriodCase& c : cases)
        {
            SCOPED_TRACE (testing::Message() << c.name << " at " << sampleRate << " Hz");
            // Frees what the previous case allocated. The first pass calls it on an oscillator
            // that has not been allocated yet.
            Lfo::free (lfo);
            allocate (1, sampleRate);
            if (c.sync != 0)
                configureTempo (c.tempo, c.code);
            else
                configure (c.freeRate);
            startNote (0);
            SignalBuffer* sine = connect (kSine)[0];
            SignalBuffer* triangle = connect (kTriangle)[0];

            std::vector<float> sines, triangles;
            // Covers four cycles but at least one second: 20 Hz gets 1 s, while 140 bpm over 8
            // beats, about 0.29 Hz, gets about 13.7 s.
            const int blocks = blocksFor (std::max (4.0 / c.expectedHz, 1.0));
            for (int b = 0; b < blocks; ++b)
            {
                Lfo::render (lfo);
                sines.push_back (blockValue (sine));
                triangles.push_back (blockValue (triangle));
            }
            EXPECT_NEAR (c.expectedHz, measureFrequency (sines, blockSeconds()), c.expectedHz * 0.002);
            EXPECT_NEAR (c.expectedHz, measureFrequency (triangles, blockSeconds()), c.expectedHz * 0.002);
        }
}

// After a ten-thousandth of a cycle a sine that starts at zero has reached about 0.0006, hence the
// bound of 0.001.
TEST_F (LfoTest, TempoCodeZeroAlmostStandsStill)
{
    allocate (1);
    configureTempo (120.0f, 0);
    startNote (0);
    SignalBuffer* sine = connect (kSine)[0];
    float largest = 0.0f;
    for (int b = 0; b < blocksFor (10.0); ++b)
    {
        Lfo::render (lfo);
        largest = std::max (largest, std::abs (blockValue (sine)));
    }
    // 0.00001 Hz: a ten-thousandth of a cycle in ten seconds
    EXPECT_LT (largest, 0.001f);
}

TEST_F (LfoTest, WaveformsAtHalfWidth)
{
    allocate (1);
    configure (1.0f);
    startNote (0);
    SignalBuffer* triangle = connect (kTriangle)[0];
    SignalBuffer* square = connect (kSquare)[0];
    SignalBuffer* saw = connect (kSaw)[0];
    SignalBuffer* mono = connect (kMonoSquare)[0];

    std::vector<float> tri, sq, sw, mn;
    for (int b = 0; b < blocksFor (3.25); ++b)
    {
        Lfo::render (lfo);
        tri.push_back (blockValue (triangle));
        sq.push_back (blockValue (square));
        sw.push_back (blockValue (saw));
        mn.push_back (blockValue (mono));
    }

    // Two cycles from a quarter cycle past a turn, so that no turn sits on the window's edge.
    const size_t from = (size_t) blocksFor (1.25);
    int risingBlocks = 0, sawResets = 0;
    float lowest = 0.0f, highest = 0.0f;
    for (size_t b = from; b < tri.size(); ++b)
    {
        lowest = std::min (lowest, tri[b]);
        highest = std::max (highest, tri[b]);
        EXPECT_EQ (sq[b], mn[b]);
        EXPECT_TRUE (sq[b] == 0.0f || sq[b] == 1.0f);
        if (sq[b] == 1.0f)
            ++risingBlocks;
        // The square is 1 while the triangle rises and 0 while it falls. Where it changes, a turn
        // lies between the two blocks and the direction of that step says nothing.
        if (sq[b] == sq[b - 1])
        {
            if (sq[b] == 1.0f)
                EXPECT_GT (tri[b], tri[b - 1]) << "block " << b;
            else
                EXPECT_LT (tri[b], tri[b - 1]) << "block " << b;
        }
        // A jump up by more than 1 can only be the reset from near -1 to near 1; every other step
        // has to go down.
        if (sw[b] > sw[b - 1] + 1.0f)
            ++sawResets;
        else
            EXPECT_LT (sw[b], sw[b - 1]);
        EXPECT_GE (sw[b], -1.01f);
        EXPECT_LE (sw[b], 1.0f);
    }
    EXPECT_NEAR (-1.0f, lowest, 0.01f);
    EXPECT_NEAR (1.0f, highest, 0.01f);
    // At half width the triangle rises for half the time.
    EXPECT_NEAR (0.5, risingBlocks / (double) (tri.size() - from), 0.005);
    // The saw falls from 1 to -1 twice per triangle cycle.
    EXPECT_EQ (4, sawResets);
}

TEST_F (LfoTest, NoteStartWaitsForTheDelayThenFadesIn)
{
    for (float sampleRate : { 44100.0f, 96000.0f })
    {
        SCOPED_TRACE (sampleRate);
        Lfo::free (lfo);
        allocate (2, sampleRate);
        SignalBuffer* voice0 = connect (kSine)[0];
        SignalBuffer* voice1 = connect (kSine)[1];

        // Voice 0 has been sounding for a while at full level.
        configure (3.0f);
        // Voice 0 is the reference for voice 1, so it has to reach full level before the slower
        // fade is configured. The new delay does not touch it, as a delay restarts with a note
        // start.
        startNote (0);
        for (int b = 0; b < 4; ++b)
            Lfo::render (lfo);

        const float delayMs = 100.0f, fadeMs = 10.0f;
        configure (3.0f, delayMs, fadeMs);
        startNote (1);
        // The fade coefficient is computed from samples but applied once per block. At 44.1 kHz,
        // 10 ms is 441 samples, so c is about 0.00227 and the level reaches 63 % after 441 blocks.
        const double c = 1.0 - std::exp (-1.0 / (fadeMs * sampleRate * 0.001));

        int silentBlocks = 0;
        double largestError = 0.0;
        for (int b = 1; b <= blocksFor (1.0); ++b)
        {
            Lfo::render (lfo);
            const float reference = blockValue (voice0);
            const float value = blockValue (voice1);
            // Counts the leading run only: silentBlocks equals b - 1 as long as every earlier
            // block was silent, so a later zero crossing is not taken for delay.
            if (value == 0.0f && silentBlocks == b - 1)
                ++silentBlocks;
            // Dividing by a reference close to zero would magnify rounding errors, so those blocks
            // are left out.
            if (std::abs (reference) > 0.05f && b > silentBlocks)
            {
                // The first block after the silence has exponent 1 and therefore level c.
                const double expected = 1.0 - std::pow (1.0 - c, b - silentBlocks);
                largestError = std::max (largestError, std::abs (value / reference - expected));
            }
        }
        // Silent for the delay (whole blocks), then rising by the fade coefficient per block.
        EXPECT_NEAR (delayMs, silentBlocks * blockSeconds() * 1000.0, 2.0 * blockSeconds() * 1000.0);
        EXPECT_LT (largestError, 1.0e-4);
    }
}

// The first 0.2 s outlast the 50 ms delay of both voices. Starting voice 1 again puts it back into
// its delay, so its next block is 0 while voice 0 sounds on.
TEST_F (LfoTest, ANewNoteRestartsOnlyItsOwnVoice)
{
    allocate (2);
    SignalBuffer* voice0 = connect (kSaw)[0];
    SignalBuffer* voice1 = connect (kSaw)[1];
    configure (2.0f, 50.0f);
    startNote (0);
    startNote (1);
    for (int b = 0; b < blocksFor (0.2); ++b)
        Lfo::render (lfo);
    startNote (1);
    Lfo::render (lfo);
    EXPECT_NE (0.0f, blockValue (voice0));
    EXPECT_EQ (0.0f, blockValue (voice1));

    // An idle voice drops to 0 at once.
    settings.voice = 0;
    settings.state = kVoiceIdle;
    Lfo::update (lfo, settings, Lfo::voiceStateCode);
    Lfo::render (lfo);
    EXPECT_EQ (0.0f, blockValue (voice0));
}

TEST_F (LfoTest, SharedAmplitudeSourceAtZeroSilencesAllButTheVoiceIndependentSquare)
{
    allocate (2);
    configure (4.0f);
    startNote (0);
    startNote (1);
    TestSignal wheel (kHistory, kBlock, 1, 1);
    wheel.fill (0.0f);
    // The same buffer goes to every voice slot, so one source controls them all.
    for (int v = 0; v < kMaxVoices; ++v)
        Lfo::setInput (lfo, 70, &wheel.buffer, v);
    settings.amount = 1.0f;
    Lfo::update (lfo, settings, Lfo::settingsCode);

    const std::vector<SignalBuffer*> outputs[] = { connect (kSine), connect (kSquare), connect (kSaw), connect (kTriangle) };
    SignalBuffer* mono = connect (kMonoSquare)[0];
    int monoHigh = 0, monoLow = 0;
    for (int b = 0; b < blocksFor (1.0); ++b)
    {
        Lfo::render (lfo);
        for (const auto& output : outputs)
            for (int v = 0; v < 2; ++v)
                ASSERT_EQ (0.0f, blockValue (output[(size_t) v]));
        (blockValue (mono) == 1.0f ? monoHigh : monoLow)++;
    }
    // Seeing many blocks at each level shows that this square keeps swinging while the others are
    // held at zero.
    EXPECT_GT (monoHigh, 100);
    EXPECT_GT (monoLow, 100);
}

TEST_F (LfoTest, PerVoiceAmplitudeSourceSumsTheActiveVoices)
{
    allocate (2);
    configure (4.0f);
    startNote (0);
    startNote (1);
    TestSignal pressure0 (kHistory, kBlock, 1), pressure1 (kHistory, kBlock, 1), pressure2 (kHistory, kBlock, 1);
    pressure0.fill (0.25f);
    pressure1.fill (0.5f);
    // Were these slots counted, the result would be far above the 1.5 expected below.
    pressure2.fill (100.0f);   // beyond the active voices: not counted
    Lfo::setInput (lfo, 70, &pressure0.buffer, 0);
    Lfo::setInput (lfo, 70, &pressure1.buffer, 1);
    for (int v = 2; v < kMaxVoices; ++v)
        Lfo::setInput (lfo, 70, &pressure2.buffer, v);
    settings.amount = 2.0f;
    Lfo::update (lfo, settings, Lfo::settingsCode);

    const std::vector<SignalBuffer*> square = connect (kSquare);
    SignalBuffer* mono = connect (kMonoSquare)[0];
    int compared = 0;
    for (int b = 0; b < blocksFor (1.0); ++b)
    {
        Lfo::render (lfo);
        // The voice's square can equal the amplitude only in its high half, and the mono square,
        // which no amplitude scales, shows when that is.
        if (b > 0 && blockValue (mono) == 1.0f)
        {
            // Both voices get the whole sum, (0.25 + 0.5) * 2 = 1.5, not a share of their own.
            // These values are exact in binary, so an exact comparison holds.
            EXPECT_EQ ((0.25f + 0.5f) * 2.0f, blockValue (square[0]));
            EXPECT_EQ ((0.25f + 0.5f) * 2.0f, blockValue (square[1]));
            ++compared;
        }
    }
    // Without this count the test would pass even if no block had been compared.
    EXPECT_GT (compared, 100);
}

// A depth far beyond any parameter is kept to 16, and the amplitude stays within the rails, so
// the lfo patched into its own amplitude input cannot grow without bound.
TEST_F (LfoTest, HugeAmountsAndAmplitudesStayWithinTheRails)
{
    allocate (1);
    configure (4.0f);
    startNote (0);
    TestSignal level (kHistory, kBlock, 1, 1);
    for (int v = 0; v < kMaxVoices; ++v)
        Lfo::setInput (lfo, 70, &level.buffer, v);
    const std::vector<SignalBuffer*> square = connect (kSquare);
    SignalBuffer* mono = connect (kMonoSquare)[0];

    struct Case
    {
        float amount, input, expected;
    };
    // The first case shows the depth limit, 16 * 0.5 = 8, the second the limit on the product, and
    // the third that a depth which is not a number counts as 0.
    for (const Case c : { Case { 1.0e30f, 0.5f, 8.0f }, Case { 1.0f, 3.0e38f, kSignalLimit },
                          Case { std::numeric_limits<float>::quiet_NaN(), 1.0f, 0.0f } })
    {
        settings.amount = c.amount;
        Lfo::update (lfo, settings, Lfo::settingsCode);
        level.fill (c.input);
        int compared = 0;
        for (int b = 0; b < blocksFor (0.5); ++b)
        {
            Lfo::render (lfo);
            if (blockValue (mono) == 1.0f)
            {
                ASSERT_EQ (c.expected, blockValue (square[0])) << "amount " << c.amount << ", input " << c.input;
                ++compared;
            }
        }
        EXPECT_GT (compared, 10);
    }
}

TEST_F (LfoTest, WidthAtOrBeyondOneStaysFiniteAndKeepsTheRate)
{
    // Not a number and a negative width are tried as well as those from one upwards.
    for (float width : { 1.0f, 2.0f, std::numeric_limits<float>::quiet_NaN(), -1.0f })
    {
        SCOPED_TRACE (width);
        Lfo::free (lfo);
        allocate (1);
        configure (1.0f, 0.0f, 0.0f, width);
        startNote (0);
        const std::vector<SignalBuffer*> outputs = { connect (kSine)[0], connect (kSquare)[0], connect (kSaw)[0],
                                                     connect (kTriangle)[0] };
        SignalBuffer* mono = connect (kMonoSquare)[0];
        int fallingEdges = 0;
        // Starting at 0 keeps the first block from counting as a falling edge. At 1 Hz, 4 s hold
        // about four, give or take one at the ends.
        float previous = 0.0f;
        for (int b = 0; b < blocksFor (4.0); ++b)
        {
            Lfo::render (lfo);
            for (SignalBuffer* out : outputs)
                ASSERT_TRUE (std::isfinite (blockValue (out)));
            const float square = blockValue (mono);
            if (previous == 1.0f && square == 0.0f)
                ++fallingEdges;
            previous = square;
        }
        EXPECT_NEAR (4, fallingEdges, 1);
    }
}

TEST_F (LfoTest, DroppedVoicesAreIdledAndZeroed)
{
    allocate (8);
    configure (5.0f);
    const std::vector<SignalBuffer*> saw = connect (kSaw);
    for (int v = 0; v < 8; ++v)
        startNote (v);
    for (int b = 0; b < 20; ++b)
        Lfo::render (lfo);
    // The voice must be sounding first, or the zeros checked below would prove nothing.
    ASSERT_NE (0.0f, blockValue (saw[5]));

    settings.voices = 2;
    Lfo::update (lfo, settings, Lfo::voiceCountCode);
    for (int v = 2; v < 8; ++v)
        for (int n = -kHistory; n < kBlock; ++n)
            ASSERT_EQ (0.0f, saw[(size_t) v]->data[n]);
    for (int b = 0; b < 20; ++b)
        Lfo::render (lfo);
    EXPECT_NE (0.0f, blockValue (saw[1]));
    EXPECT_EQ (0.0f, blockValue (saw[5]));
}

TEST_F (LfoTest, ACablePatchedWithFewVoicesFollowsEachVoiceOnceMorePlay)
{
    allocate (2);
    configure (5.0f, 100.0f);
    // Outputs are taken for every slot while two voices are configured. The same pointers must
    // carry voices 2 and 3 once the count is raised, without a new connection.
    const std::vector<SignalBuffer*> sine = connect (kSine);
    settings.voices = 4;
    Lfo::update (lfo, settings, Lfo::voiceCountCode);
    for (int v = 0; v < 4; ++v)
        startNote (v);
    for (int b = 0; b < blocksFor (0.3); ++b)
        Lfo::render (lfo);
    ASSERT_NE (0.0f, blockValue (sine[3]));

    // A new note on voice 3 restarts its own delay and nobody else's: the others go on at
    // full depth, all with the one oscillator's value.
    startNote (3);
    Lfo::render (lfo);
    EXPECT_EQ (0.0f, blockValue (sine[3]));
    EXPECT_NE (0.0f, blockValue (sine[0]));
    for (int v : { 1, 2 })
        EXPECT_EQ (blockValue (sine[0]), blockValue (sine[(size_t) v])) << v;
}

TEST_F (LfoTest, ReleasingTheLastOutputStopsAndZeroesEverythingOnce)
{
    allocate (2);
    configure (3.0f);
    startNote (0);
    startNote (1);
    const std::vector<SignalBuffer*> sine = connect (kSine);
    SignalBuffer* mono = connect (kMonoSquare)[0];
    for (int b = 0; b < blocksFor (0.2); ++b)
        Lfo::render (lfo);
    ASSERT_NE (0.0f, blockValue (sine[0]));
    ASSERT_NE (0.0f, blockValue (mono));

    release (kSine);
    // The mono square is still in use, so releasing all the sines is not enough to stop the
    // oscillator.
    EXPECT_TRUE (Lfo::isActive (lfo));
    release (kMonoSquare);
    EXPECT_FALSE (Lfo::isActive (lfo));
    // If the count went below 0 here, the single getOutput at the end would not make the
    // oscillator active again.
    Lfo::releaseOutput (lfo, kMonoSquare, 0);   // one more release than uses: never below 0
    // The first render after the last release zeroes the buffers, history included. The phase is
    // read after it, to show that further renders leave it unchanged.
    Lfo::render (lfo);
    for (int n = -kHistory; n < kBlock; ++n)
    {
        ASSERT_EQ (0.0f, sine[0]->data[n]);
        ASSERT_EQ (0.0f, sine[1]->data[n]);
        ASSERT_EQ (0.0f, mono->data[n]);
    }

    // The oscillator stood still while nobody listened: it carries on from where it stopped.
    const float before = lfo.phase;
    Lfo::render (lfo);
    EXPECT_EQ (before, lfo.phase);
    Lfo::getOutput (lfo, kSine, 0);
    EXPECT_TRUE (Lfo::isActive (lfo));
}

TEST_F (LfoTest, ItsOwnSineTableMatchesTheEngineTable)
{
    allocate (1);
    configure (7.0f);
    startNote (0);
    SignalBuffer* shared = connect (kSine)[0];

    Lfo own;
    // Copied after startNote, so voice 0 and its active state come along and the three updates
    // below repeat the same start on the second oscillator.
    LfoSettings ownSettings = settings;
    // Without a table from outside, the oscillator has to provide its own, and it must agree
    // exactly with the shared one.
    ownSettings.sine = {};
    ASSERT_EQ (0, Lfo::allocate (own, ownSettings, 44100));
    ASSERT_EQ (kSineTableSize, Lfo::sineTableSize (own));
    Lfo::update (own, ownSettings, Lfo::settingsCode);
    Lfo::update (own, ownSettings, Lfo::voiceStateCode);
    Lfo::update (own, ownSettings, Lfo::noteStartCode);
    SignalBuffer* mine = Lfo::getOutput (own, kSine, 0);
    for (int b = 0; b < 500; ++b)
    {
        Lfo::render (lfo);
        Lfo::render (own);
        ASSERT_EQ (blockValue (shared), blockValue (mine));
    }
    // The first oscillator uses the shared table itself, not a copy.
    EXPECT_EQ (tables.sine.data, Lfo::sineTable (lfo));
    Lfo::free (own);
}

TEST_F (LfoTest, IndexesFromOutsideAreKeptInRange)
{
    allocate (4);
    configure (2.0f);
    TestSignal source (kHistory, kBlock, 1);
    source.fill (1.0f);
    // Voice numbers below and above the range. Every call that takes something is paired with the
    // one that gives it back under the same number, so nothing may remain connected or in use at
    // the end.
    for (int v : { -1, 32, 1000, std::numeric_limits<int>::min() })
    {
        settings.voice = v;
        settings.state = kVoiceActive;
        Lfo::update (lfo, settings, Lfo::voiceStateCode);
        Lfo::update (lfo, settings, Lfo::noteStartCode);
        Lfo::setInput (lfo, 70, &source.buffer, v);
        Lfo::clearInput (lfo, 70, v);
        EXPECT_NE (nullptr, Lfo::getOutput (lfo, kSine, v));
        Lfo::releaseOutput (lfo, kSine, v);
    }
    Lfo::setInput (lfo, 3, &source.buffer, 0);   // not an input of the oscillator
    EXPECT_FALSE (lfo.amplitudeInput.isConnected());
    // An unknown output code yields null and adds no use, so the oscillator stays inactive.
    EXPECT_EQ (nullptr, Lfo::getOutput (lfo, 68, 0));
    EXPECT_FALSE (Lfo::isActive (lfo));
}

} // namespace
} // namespace vornix::test
