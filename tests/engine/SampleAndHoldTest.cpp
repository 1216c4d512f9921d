/*
 * Checks the sample and hold by feeding it audio and clock signals computed from the sample index,
 * so that a held value tells when it was taken. Tests allocate the number of voices they need,
 * take an output, patch inputs, then send settings and render. The run helper records the held
 * output of one voice, while clockToggles watches the internal clock and writes no input. Rates,
 * glide, limits, voice handling and index checks are covered, with the settings object carrying
 * its values from one command to the next.
 */
#include "SampleAndHold.h"
#include "TestSignal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace vornix::test {
namespace {

// Output codes of the held signal and the internal clock; code 6 is refused in the last test.
constexpr int kHeld = 4, kClock = 5;

class SampleAndHoldTest : public ::testing::Test
{
protected:
    std::unique_ptr<SampleAndHold> sh = std::make_unique<SampleAndHold>();
    SampleAndHoldSettings settings;
    TestSignal audio { kHistory, kBlock };
    TestSignal clock { kHistory, kBlock, 1 };
    // Used by run, not by clockToggles, and set back to 0 by a test that wants to replay a signal.
    long position = 0;

    // Frees whatever sh points at when the test ends, so a test that replaces the object must free
    // the earlier one itself.
    void TearDown() override { SampleAndHold::free (*sh); }

    /** Allocated as the engine does it: tag 52 at 44.1 kHz, before any rate change. */
    void allocate (int voices)
    {
        settings.config = { voices, kBlock, kHistory };
        ASSERT_EQ (0, SampleAndHold::allocate (*sh, settings, 44100));
    }

    void connect (int code)
    {
        for (int v = 0; v < kMaxVoices; ++v)
            SampleAndHold::getOutput (*sh, code, v);
    }

    void patch (int slot, TestSignal& source)
    {
        for (int v = 0; v < kMaxVoices; ++v)
            SampleAndHold::setInput (*sh, slot, &source.buffer, v);
    }

    void setState (int v, int state)
    {
        settings.voice = v;
        settings.state = state;
        SampleAndHold::update (*sh, settings, SampleAndHold::voiceStateCode);
    }

    // Also switches tempo sync off, so it undoes an earlier configureTempo.
    void configure (float rate, float level = 1.0f, float glide = 0.0f)
    {
        settings.rate = rate;
        settings.level = level;
        settings.glide = glide;
        settings.tempoSync = 0;
        SampleAndHold::update (*sh, settings, SampleAndHold::settingsCode);
    }

    // Leaves the free-running rate in the settings untouched, as the clock should follow tempo and
    // code while sync is on.
    void configureTempo (float bpm, int code)
    {
        settings.level = 1.0f;
        settings.glide = 0.0f;
        settings.tempoSync = 1;
        settings.tempo = bpm;
        settings.tempoCode = code;
        SampleAndHold::update (*sh, settings, SampleAndHold::settingsCode);
    }

    /** Renders blocks with the audio and clock inputs taken from functions of the sample index,
        recording a voice's held output. */
    template <typename AudioFunction, typename ClockFunction>
    std::vector<float> run (int samples, AudioFunction&& audioAt, ClockFunction&& clockAt, int voice = 0)
    {
        std::vector<float> held;
        for (int done = 0; done < samples; done += kBlock)
        {
            // Both signals are written even if a test has not patched them; an unpatched one has
            // no effect.
            audio.writeBlock (position, audioAt);
            clock.writeBlock (position, clockAt);
            SampleAndHold::render (*sh);
            append (held, sh->heldOut.voice[voice]);
            position += kBlock;
        }
        return held;
    }

    /** Sample indexes at which each of the first voices' internal clocks toggles. */
    std::vector<std::vector<long>> clockToggles (int voices, long samples)
    {
        std::vector<std::vector<long>> toggles ((size_t) voices);
        // The clock is taken to start at 0, so an output that is already high in its first sample
        // would be reported as a toggle at 0.
        std::vector<float> last ((size_t) voices, 0.0f);
        for (long first = 0; first < samples; first += kBlock)
        {
            SampleAndHold::render (*sh);
            for (int v = 0; v < voices; ++v)
            {
                const SignalBuffer& out = sh->clockOut.voice[v];
                for (int n = 0; n < kBlock; ++n)
                {
                    // Rises and falls both count, which makes two toggles for each period of the
                    // square wave.
                    if (out.data[n] != last[(size_t) v])
                        toggles[(size_t) v].push_back (first + n);
                    last[(size_t) v] = out.data[n];
                }
            }
        }
        return toggles;
    }
};

// As audio, this makes the held value equal the index at which it was sampled. Floats represent
// whole numbers exactly up to 16,777,216, far beyond the lengths used.
double sampleIndex (long n)
{
    return (double) n;
}

TEST_F (SampleAndHoldTest, InternalClockTogglesAtTwiceTheRateWithStaggeredVoices)
{
    allocate (2);
    connect (kClock);
    configure (5.0f);   // a 5 Hz square: 10 toggles a second, every 4,410 samples
    // Voice 0 toggles at 4409, 8819, 13229 and 17639, and voice 1 100 samples before each; the
    // fifth toggles would come near 22,000, after the end, hence exactly four.
    const std::vector<std::vector<long>> toggles = clockToggles (2, 20000);
    ASSERT_EQ (4u, toggles[0].size());
    ASSERT_EQ (4u, toggles[1].size());
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (4409 + 4410 * (long) i, toggles[0][i]);
        EXPECT_EQ (toggles[0][i] - 100, toggles[1][i]);
    }
}

struct ClockCase
{
    const char* name;
    int sync;
    float rate;
    float tempo;
    // A positive code gives toggles per beat and a negative one beats per toggle: 90 bpm with 3 is
    // 1.5 * 3 = 4.5 a second, 120 bpm with -2 is 2 / 2 = 1.
    int code;
    double togglesPerSecond;
};

TEST_F (SampleAndHoldTest, ClockFollowsRateAndTempoAtEverySampleRate)
{
    const ClockCase cases[] = {
        { "free 5 Hz", 0, 5.0f, 0.0f, 0, 10.0 },
        { "free 0.5 Hz", 0, 0.5f, 0.0f, 0, 1.0 },
        { "120 bpm, 2 per beat", 1, 0.0f, 120.0f, 2, 4.0 },
        { "120 bpm, one every 2 beats", 1, 0.0f, 120.0f, -2, 1.0 },
        { "90 bpm, 3 per beat", 1, 0.0f, 90.0f, 3, 4.5 },
    };
    for (float rate : { 44100.0f, 48000.0f, 96000.0f })
        for (const ClockCase& c : cases)
        {
            SCOPED_TRACE (testing::Message() << c.name << " at " << rate << " Hz");
            // Each case starts from a new object, so no clock phase is left from the one before.
            SampleAndHold::free (*sh);
            sh = std::make_unique<SampleAndHold>();
            allocate (1);
            SampleAndHold::setSampleRate (*sh, rate);
            connect (kClock);
            if (c.sync != 0)
                configureTempo (c.tempo, c.code);
            else
                configure (c.rate);
            // In samples, and not always whole: 48000 / 4.5 is 10666.67. Toggles land on whole
            // samples, so a distance may differ from it by up to one.
            const double period = rate / c.togglesPerSecond;
            // Four and a half periods hold four toggles with half a period to spare, so a small
            // offset of the first cannot change the count.
            const std::vector<long> toggles = clockToggles (1, (long) (period * 4.5))[0];
            ASSERT_EQ (4u, toggles.size());
            for (size_t i = 1; i < toggles.size(); ++i)
                EXPECT_NEAR (period, (double) (toggles[i] - toggles[i - 1]), 1.0);
        }
}

TEST_F (SampleAndHoldTest, SyncWithTempoCodeZeroHoldsTheClock)
{
    allocate (1);
    connect (kClock);
    configureTempo (120.0f, 0);
    // About four and a half seconds at 44.1 kHz without a toggle.
    EXPECT_TRUE (clockToggles (1, 200000)[0].empty());
}

/** Hand-made clock: edges at 100 (up), 250 (down), 600 (up) and 700 (down), with excursions
    into the dead band between 0.4 and 0.5 that must not count as edges. */
double patchedClock (long n)
{
    if (n < 100)
        return 0.0;
    // A dip to 0.45 at sample 180 is still above 0.4, so the clock counts as high throughout.
    if (n < 250)
        return n == 180 ? 0.45 : 1.0;
    // The reverse case: 0.45 at sample 300 stays below 0.5, so a low clock stays low.
    if (n < 400)
        return n == 300 ? 0.45 : 0.0;
    if (n < 500)
        return 0.45;
    // Swings to both sides of 0.45 without leaving the dead band.
    if (n < 600)
        return n % 2 == 0 ? 0.48 : 0.42;
    if (n < 700)
        return 1.0;
    // Low enough to count as down without being 0. With no later edge, the sample taken at 700
    // stays held to the end of any longer run.
    return 0.3;
}

TEST_F (SampleAndHoldTest, SamplesAtBothEdgesOfAPatchedClockWithHysteresis)
{
    allocate (1);
    connect (kHeld);
    patch (1, audio);
    patch (2, clock);
    setState (0, kVoiceActive);
    configure (1.0f);
    const std::vector<float> held = run (1100, sampleIndex, patchedClock);

    const long edges[] = { 0, 100, 250, 600, 700 };   // a low clock at the start counts as an edge
    size_t next = 0;
    for (long n = 0; n < (long) held.size(); ++n)
    {
        // Moves to the latest edge at or before n, so at n = 100 the expected value changes from 0
        // to 100 in that very sample.
        while (next + 1 < std::size (edges) && edges[next + 1] <= n)
            ++next;
        ASSERT_EQ ((float) edges[next], held[(size_t) n]) << "sample " << n;
    }
    EXPECT_EQ (1, sh->heldOut.voice[0].control) << "the held value changes at the clock's rate";
}

TEST_F (SampleAndHoldTest, ClockStuckInTheDeadBandTakesNoSample)
{
    allocate (1);
    connect (kHeld);
    patch (1, audio);
    patch (2, clock);
    setState (0, kVoiceActive);
    configure (1.0f);
    // The audio is never 0 here, so a single sample taken would show. Unlike a low clock, one that
    // starts in the dead band gives no edge at the start.
    const std::vector<float> held = run (880, [] (long n) { return 5.0 + (double) n; }, [] (long) { return 0.45; });
    for (float x : held)
        ASSERT_EQ (0.0f, x);
}

TEST_F (SampleAndHoldTest, GlideUsesTheTimeUnitThatTheFirstRateChangeSets)
{
    allocate (1);
    connect (kHeld);
    patch (1, audio);
    patch (2, clock);
    setState (0, kVoiceActive);
    // Audio and clock rise together at sample 1000, so the edge must pick up the new audio value
    // of the same sample.
    const auto stepAudio = [] (long n) { return n < 1000 ? 0.0 : 1.0; };
    const auto stepClock = [] (long n) { return n < 1000 ? 0.0 : 1.0; };
    const float glide = 0.002f;   // what the settings command always sends

    // Straight after allocation the unit is a millisecond: the glide is far below a sample.
    configure (1.0f, 1.0f, glide);
    std::vector<float> held = run (1320, stepAudio, stepClock);
    // The time constant is 0.002 * 44.1 = 0.0882 samples, so the very first sample already gets to
    // about 0.99999 of the step.
    EXPECT_NEAR (1.0 - std::exp (-1.0 / (glide * 44.1)), held[1000], 1.0e-6);

    // The first rate change, even to the same rate, makes the unit ten times longer.
    SampleAndHold::setSampleRate (*sh, 44100.0f);
    configure (1.0f, 1.0f, glide);
    // Replaying from 0 drops the clock from 1 to 0, an edge that samples the audio at 0, so the
    // held value has glided back down long before the rise at 1000.
    position = 0;
    held = run (1320, stepAudio, stepClock);
    // Now the time constant is 0.882 samples and k about 0.678: the held value is 0.678 at sample
    // 1000 and about 0.896 at 1001.
    const double k = 1.0 - std::exp (-1.0 / (glide * 441.0));
    for (long n = 1000; n < 1010; ++n)
        EXPECT_NEAR (1.0 - std::pow (1.0 - k, (double) (n - 999)), held[(size_t) n], 1.0e-5) << "sample " << n;
}

TEST_F (SampleAndHoldTest, NegativeGlideIsNoGlide)
{
    allocate (1);
    connect (kHeld);
    patch (1, audio);
    patch (2, clock);
    setState (0, kVoiceActive);
    SampleAndHold::setSampleRate (*sh, 48000.0f);
    // Put into the glide formula, a negative time would give a negative coefficient and a value
    // that grows without end. The long run would let that show.
    configure (1.0f, 0.5f, -0.002f);
    const std::vector<float> held = run (44000, sampleIndex, patchedClock);
    // The last edge of the patched clock is at 700, and the level halves the sampled value to 350.
    EXPECT_EQ (0.5f * 700.0f, held.back());
    for (float x : held)
        ASSERT_TRUE (std::isfinite (x));
}

TEST_F (SampleAndHoldTest, ASampleThatIsNotANumberDoesNotStick)
{
    allocate (1);
    connect (kHeld);
    patch (1, audio);
    patch (2, clock);
    setState (0, kVoiceActive);
    SampleAndHold::setSampleRate (*sh, 44100.0f);
    configure (1.0f, 1.0f, 0.002f);
    // The edge at 100 falls in the NaN stretch and the next one, at 250, after it. The glide feeds
    // on its own last value, so a NaN let in once would stay for good; it has to be taken as 0
    // instead.
    const auto brokenAudio = [] (long n) { return n >= 100 && n < 200 ? std::numeric_limits<double>::quiet_NaN() : (double) n; };
    const std::vector<float> held = run (1100, brokenAudio, patchedClock);
    for (float x : held)
        ASSERT_TRUE (std::isfinite (x));
    EXPECT_EQ (0.0f, held[150]);
    EXPECT_NEAR (700.0f, held.back(), 0.01f);
}

// A level far beyond any parameter is kept to 16, and held values stay within the rails, so
// the module patched into its own input cannot grow without bound.
TEST_F (SampleAndHoldTest, HugeLevelsAndInputsStayWithinTheRails)
{
    allocate (1);
    connect (kHeld);
    patch (1, audio);
    patch (2, clock);
    setState (0, kVoiceActive);
    configure (1.0f, 1.0e30f);
    EXPECT_EQ (kAmountLimit, sh->level);
    const std::vector<float> held = run (1100, [] (long) { return 3.0e38; }, patchedClock);
    // The sampled value is limited first and scaled by the level afterwards, so the largest output
    // is the product of the two limits.
    EXPECT_EQ (kSignalLimit * kAmountLimit, held.back());
}

TEST_F (SampleAndHoldTest, SharedSourceIsSampledOnceWhileAnyVoiceSounds)
{
    allocate (3);
    connect (kHeld);
    TestSignal wheel (kHistory, kBlock, 1, 1);
    patch (1, wheel);
    configure (5.0f);
    setState (1, kVoiceActive);   // voice 0 is idle: the shared value still comes through

    InputSlot reader;   // a module reading the held output through a cable
    // Each reader slot is given its own voice's buffer, so reading voice 1 or 2 and getting voice
    // 0's buffer proves that the held output has been marked as shared.
    for (int v = 0; v < kMaxVoices; ++v)
        reader.set (v, &sh->heldOut.voice[v]);

    float seen = 0.0f;
    for (int b = 0; b < 200; ++b)
    {
        wheel.writeBlock (position, [] (long n) { return 1.0 + (double) n; });
        position += kBlock;
        SampleAndHold::render (*sh);
        seen = std::max (seen, reader.read (1)->data[0]);
    }
    EXPECT_EQ (&sh->heldOut.voice[0], reader.read (1));
    EXPECT_EQ (&sh->heldOut.voice[0], reader.read (2));
    // The wheel signal is its index plus 1, so a value above 4000 must come from the first clock
    // toggle, near sample 4400, and not from the start.
    EXPECT_GT (seen, 4000.0f);

    // With the last sounding voice idle, a single render must clear the shared buffer, history
    // included.
    setState (1, kVoiceIdle);
    SampleAndHold::render (*sh);
    for (int n = -kHistory; n < kBlock; ++n)
        ASSERT_EQ (0.0f, sh->heldOut.voice[0].data[n]);
}

TEST_F (SampleAndHoldTest, IdleDroppedAndUnreadVoicesAreZeroed)
{
    allocate (4);
    connect (kHeld);
    connect (kClock);
    patch (1, audio);
    // 400 toggles a second, one about every 110 samples, so the voices sample many times within
    // the run. The clock input is not patched, so the zeros passed for it do not matter.
    configure (200.0f);
    for (int v = 0; v < 4; ++v)
        setState (v, kVoiceActive);
    run (4400, [] (long n) { return 1.0 + (double) n; }, [] (long) { return 0.0; });
    for (int v = 0; v < 4; ++v)
        ASSERT_NE (0.0f, sh->heldOut.voice[v].data[0]);

    setState (3, kVoiceIdle);
    SampleAndHold::render (*sh);
    EXPECT_EQ (0.0f, sh->heldOut.voice[3].data[0]);

    // Dropped voices are cleared by the update itself, in both outputs, before another render.
    settings.voices = 2;
    SampleAndHold::update (*sh, settings, SampleAndHold::voiceCountCode);
    for (int n = -kHistory; n < kBlock; ++n)
    {
        ASSERT_EQ (0.0f, sh->heldOut.voice[2].data[n]);
        ASSERT_EQ (0.0f, sh->clockOut.voice[2].data[n]);
    }

    // Both outputs must lose their readers before the module counts as inactive, and one release
    // per output lies past the last voice slot.
    for (int code : { kHeld, kClock })
        for (int v = 0; v < kMaxVoices + 1; ++v)
            SampleAndHold::releaseOutput (*sh, code, v);
    EXPECT_FALSE (SampleAndHold::isActive (*sh));
    SampleAndHold::render (*sh);
    for (int v = 0; v < 2; ++v)
        for (int n = -kHistory; n < kBlock; ++n)
            ASSERT_EQ (0.0f, sh->heldOut.voice[v].data[n]);
}

TEST_F (SampleAndHoldTest, IndexesFromOutsideAreIgnoredOrKeptInRange)
{
    allocate (2);
    // An input for a voice out of range is ignored, while getOutput still hands back a buffer.
    for (int v : { -1, kMaxVoices, std::numeric_limits<int>::max() })
    {
        SampleAndHold::setInput (*sh, 1, &audio.buffer, v);
        SampleAndHold::clearInput (*sh, 2, v);
        setState (v, kVoiceActive);
        EXPECT_NE (nullptr, SampleAndHold::getOutput (*sh, kHeld, v));
    }
    SampleAndHold::setInput (*sh, 0, &audio.buffer, 0);
    SampleAndHold::setInput (*sh, 3, &audio.buffer, 0);
    EXPECT_FALSE (sh->audioIn.isConnected());
    EXPECT_FALSE (sh->clockIn.isConnected());
    EXPECT_EQ (nullptr, SampleAndHold::getOutput (*sh, 6, 0));
    SampleAndHold::releaseOutput (*sh, 6, 0);
    // Rendering with no input connected and after the refused calls has to work too.
    SampleAndHold::render (*sh);
}

} // namespace
} // namespace vornix::test
