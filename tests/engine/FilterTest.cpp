/*
 * Measures a multimode filter against formulas worked out apart from it. FilterRig owns the
 * tables, the filter and one audio signal; for each block it writes the input, sends the voice
 * state and settings and renders, and run joins such blocks into one output. The frequency tests
 * turn an impulse response into a spectrum and compare chosen bins with designedResponse. Others
 * feed steps, tones, noise, silence or broken values and check delay, gain, self-oscillation,
 * limits, cutoff glides and the clearing of voices. Drift is switched off so that equal input
 * gives equal output.
 */
#include "Filter.h"
#include "ModuleHarness.h"
#include "support/Spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace vornix::test {
namespace {

// Audio and modulation inputs share one numbering; audio input 2 is kAudioSlot + 1.
constexpr int kAudioSlot = 3;        // audio input 1
constexpr int kModulationSlot = 0;   // modulation input 1
constexpr double kPi = 3.14159265358979323846;

/**
    A filter allocated on the engine's tables with audio input 1 fed by a test signal, read by
    one reader per voice, and without drift, so that its response is the plain design.
*/
struct FilterRig
{
    // Declared ahead of the filter and so destroyed after it, because the filter is allocated on
    // references into these tables.
    TestTables tables;
    Filter filter;
    FilterSettings settings;
    TestSignal audio { kHistory, kBlock };
    float rate;
    int voices;
    int type = kFilterLowPass;
    float cutoff = 1000.0f;
    float resonance = 0.0f;
    float notchRatio = 1.0f;

    // allocate has to come first, as the updates and patches work on an allocated filter. Taking
    // an output for each voice in use makes the rig its reader; without readers render only zeroes
    // the buffers.
    explicit FilterRig (float sampleRate, int voiceCount = 1) : rate (sampleRate), voices (voiceCount)
    {
        settings.config = { voices, kBlock, kHistory };
        settings.exp512 = tables.tables.exp512.ref();
        settings.exp8 = tables.tables.exp8.ref();
        settings.exp10 = tables.tables.exp10.ref();
        settings.tangent = tables.tables.tangent.ref();
        settings.sine = tables.tables.sine.ref();
        EXPECT_EQ (0, Filter::allocate (filter, settings, (int) rate));
        settings.driftAmount = 0.0f;
        settings.driftRate = 0.000002f;
        Filter::update (filter, settings, Filter::driftCode);
        settings.audioAmount[0] = 1.0f;
        Filter::update (filter, settings, Filter::audioAmountsCode);
        // The signal goes to kMaxVoices voices, also to those beyond the count in use.
        for (int v = 0; v < kMaxVoices; ++v)
            Filter::setInput (filter, kAudioSlot, audio.get(), v);
        for (int v = 0; v < voices; ++v)
            EXPECT_NE (nullptr, Filter::getOutput (filter, 0, v));
    }

    ~FilterRig() { Filter::free (filter); }
    // The destructor frees the filter, so copying is barred to keep one free for one allocation.
    FilterRig (const FilterRig&) = delete;
    FilterRig& operator= (const FilterRig&) = delete;

    /** Sends what the engine sends for a sounding voice before each block. */
    void sound (int v)
    {
        // Both updates below address the voice named here. Type, cutoff, resonance and ratio are
        // taken from the rig's fields each time, so a test changes them between blocks by plain
        // assignment.
        settings.voice = v;
        settings.state = kVoiceActive;
        Filter::update (filter, settings, Filter::voiceStateCode);
        settings.frequency = cutoff;
        settings.mode = type;
        settings.resonance = resonance;
        settings.notchRatio = notchRatio;
        Filter::update (filter, settings, Filter::voiceSettingsCode);
    }

    const float* output (int v = 0) const { return filter.output.voice[v].data; }

    /** Patches a source into modulation input 1 of voice 0 at an amount. */
    void modulateWith (TestSignal& source, float amount)
    {
        // Voice 0 alone gets the source; other voices of the rig stay without modulation.
        Filter::setInput (filter, kModulationSlot, source.get(), 0);
        settings.modulationAmount[0] = amount;
        Filter::update (filter, settings, Filter::modulationAmountsCode);
    }

    /** One block of every voice from one input block. */
    void block (const float* in)
    {
        // The input and the voice settings have to be in place before render, which works from
        // both.
        audio.write (in);
        for (int v = 0; v < voices; ++v)
            sound (v);
        Filter::render (filter);
    }

    /** Voice 0's output for an input, rendered block by block (the input is padded to whole blocks). */
    std::vector<float> run (std::vector<float> input)
    {
        // Rounds up to whole blocks: with blocks of 44, 400 samples become 440, and the result is
        // as long. The filter keeps its state afterwards, so a second run continues the first.
        input.resize ((input.size() + kBlock - 1) / kBlock * kBlock, 0.0f);
        std::vector<float> out;
        out.reserve (input.size());
        for (size_t i = 0; i < input.size(); i += kBlock)
        {
            block (input.data() + i);
            out.insert (out.end(), output(), output() + kBlock);
        }
        return out;
    }
};

std::vector<float> sine (size_t length, double frequency, double rate, float amplitude)
{
    std::vector<float> x (length);
    for (size_t i = 0; i < length; ++i)
        x[i] = amplitude * (float) std::sin (2.0 * kPi * frequency * (double) i / rate);
    return x;
}

// Largest magnitude from index from up to but not including to; an empty range gives 0. std::max
// passes over a NaN here, so a test that must exclude NaN checks isfinite as well.
float peakOf (const std::vector<float>& x, size_t from, size_t to)
{
    float p = 0.0f;
    for (size_t i = from; i < to; ++i)
        p = std::max (p, std::fabs (x[i]));
    return p;
}

// Root mean square over the same kind of half-open range. from must lie below to, because the sum
// is divided by the count.
double rmsOf (const std::vector<float>& x, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += (double) x[i] * x[i];
    return std::sqrt (sum / (double) (to - from));
}

/**
    The bilinear transform of each type's analog prototype, evaluated on the unit circle: the
    analog response at the prewarped frequency 2 fs tan(pi f / fs), cutoff prewarped the same
    way, and the 10-sample input delay.
*/
std::complex<double> designedResponse (int type, double cutoff, double resonance, double ratio, double rate, double f)
{
    // The tangent grows without bound towards half the rate, so f has to stay below rate / 2.
    const std::complex<double> s (0.0, 2.0 * rate * std::tan (kPi * f / rate));
    // With the same warping for f and the cutoff, s / g is exactly j at f = cutoff, so the corner
    // lands on the requested frequency.
    const double g = 2.0 * rate * std::tan (kPi * cutoff / rate);
    std::complex<double> h;
    switch (type)
    {
        case kFilterHighPass:
        case kFilterLowPass:
        {
            // Resonance 0 gives a Q of 0.707, a maximally flat low-pass or high-pass, and
            // resonance 1 gives 4.707.
            const double q = resonance * 4.0 + 0.707;
            const std::complex<double> den = s * s / (g * g) + s / (q * g) + 1.0;
            h = (type == kFilterHighPass ? s * s / (g * g) : 1.0) / den;
            break;
        }
        case kFilterBandPass:
        {
            // The 0.01 keeps Q above 0 at resonance 0, where the division below would otherwise
            // fail.
            const double q = resonance + 0.01;
            h = s * g / q / (s * s + s * g / q + g * g);
            break;
        }
        case kFilterNotch:
        {
            const double q = resonance + 0.01;
            // The zeros sit at ratio times the prewarped cutoff. At 48 kHz with a cutoff of 1000
            // Hz and a ratio of 2 the dip therefore falls near 1991 Hz and not at 2000, and the
            // gain at DC is the ratio squared, 4.
            h = (s * s + g * ratio * g * ratio) / (s * s + s * g * ratio / q + g * g);
            break;
        }
        default:
        {
            // Resonance 20 gives the largest feedback, k = 4. At the cutoff p is 1 / (1 + j) and
            // its fourth power is -1/4, so the response there is -2 / (4 - k), and k = 4 is the
            // point of self-oscillation.
            const double k = std::min (resonance * 0.2, 4.0);
            const std::complex<double> p = g / (s + g);
            const std::complex<double> p4 = p * p * p * p;
            h = 2.0 * p4 / (1.0 + k * p4);
            break;
        }
    }
    // The input delay leaves the magnitude alone and only turns the phase, by 2 pi f / rate for
    // each sample of delay.
    return h * std::polar (1.0, -2.0 * kPi * f / rate * Filter::kInputDelay);
}

struct ResponseCase
{
    int type;
    float cutoff;
    float resonance;
    float notchRatio;
    float rate;
    double effectiveCutoff;   ///< after the clamps
};

// gtest calls this overload to describe a case by its values instead of its raw bytes.
void PrintTo (const ResponseCase& c, std::ostream* os)
{
    *os << "type " << c.type << " at " << c.cutoff << " Hz, resonance " << c.resonance << ", ratio " << c.notchRatio
        << ", " << c.rate << " Hz";
}

class FilterResponse : public ::testing::TestWithParam<ResponseCase> {};

TEST_P (FilterResponse, ImpulseResponseMatchesTheBilinearDesign)
{
    const ResponseCase c = GetParam();
    FilterRig rig (c.rate);
    rig.type = c.type;
    rig.cutoff = c.cutoff;
    rig.resonance = c.resonance;
    rig.notchRatio = c.notchRatio;
    const float amplitude = 0.1f;   // keeps the four-pole limiter out of the way
    const size_t size = 16384;
    // The spectrum of an impulse response is the frequency response times the impulse's amplitude,
    // hence the division by amplitude further down.
    const Spectrum x = spectrumOf (rig.run (impulse (size, 0, amplitude)), size);

    // Multiples of the effective cutoff, from far below to far above it. The notch adds its ratio,
    // which puts a point close to its zero.
    std::vector<double> points { 0.1, 0.5, 0.9, 1.0, 1.1, 2.0, 5.0 };
    if (c.type == kFilterNotch)
        points.push_back (c.notchRatio);
    for (double p : points)
    {
        const double f = p * c.effectiveCutoff;
        // Leaves out points close to half the rate. With the cutoff at 19845 Hz, 1.1 times that is
        // 21829.5 Hz, beyond 0.49 x 44100 = 21609 Hz.
        if (f >= 0.49 * c.rate)
            continue;
        const size_t bin = binOf (f, c.rate, size);
        // The design is evaluated at the bin's own frequency and not at f. Bins at 44.1 kHz are
        // about 2.7 Hz apart, which would show as an error on the slopes of a resonance or a
        // notch.
        const double binFrequency = (double) bin * c.rate / (double) size;
        const std::complex<double> expected
            = designedResponse (c.type, c.effectiveCutoff, c.resonance, c.notchRatio, c.rate, binFrequency);
        const std::complex<double> measured = x[bin] / (double) amplitude;
        // The margin is relative, 1e-4 of the expected gain, but does not shrink below 1e-6, since
        // near the notch's zero a purely relative margin would leave nothing.
        EXPECT_LT (std::abs (measured - expected), 1e-4 * std::max (std::abs (expected), 0.01))
            << "at " << binFrequency << " Hz: measured " << measured << ", designed " << expected;
    }
}

// In the last case k = 18 x 0.2 = 3.6, which lowers the upper clamp by the factor 1 - 3.6 / 64 =
// 0.94375, from 19845 Hz to about 18729 Hz.
INSTANTIATE_TEST_SUITE_P (
    Types, FilterResponse,
    ::testing::Values (ResponseCase { kFilterLowPass, 1000.0f, 1.0f, 1.0f, 44100.0f, 1000.0 },
                       ResponseCase { kFilterLowPass, 5000.0f, 0.0f, 1.0f, 48000.0f, 5000.0 },
                       ResponseCase { kFilterHighPass, 1000.0f, 1.0f, 1.0f, 44100.0f, 1000.0 },
                       ResponseCase { kFilterHighPass, 300.0f, 0.5f, 1.0f, 96000.0f, 300.0 },
                       ResponseCase { kFilterBandPass, 2000.0f, 2.0f, 1.0f, 44100.0f, 2000.0 },
                       ResponseCase { kFilterNotch, 1000.0f, 1.0f, 1.0f, 44100.0f, 1000.0 },
                       ResponseCase { kFilterNotch, 1000.0f, 1.0f, 2.0f, 48000.0f, 1000.0 },
                       ResponseCase { kFilterFourPoleLowPass, 1000.0f, 0.0f, 1.0f, 44100.0f, 1000.0 },
                       ResponseCase { kFilterFourPoleLowPass, 2000.0f, 10.0f, 1.0f, 48000.0f, 2000.0 },
                       ResponseCase { kFilterFourPoleLowPass, 500.0f, 18.0f, 1.0f, 96000.0f, 500.0 },
                       // clamped to 30 Hz .. 0.45 fs, and lower for a resonant four-pole
                       ResponseCase { kFilterLowPass, 30000.0f, 0.0f, 1.0f, 44100.0f, 0.45 * 44100.0 },
                       ResponseCase { kFilterLowPass, 10.0f, 0.0f, 1.0f, 44100.0f, 30.0 },
                       ResponseCase { kFilterFourPoleLowPass, 30000.0f, 18.0f, 1.0f, 44100.0f, 0.45 * 44100.0 * (1.0 - 3.6 / 64.0) }));

TEST (Filter, AudioReachesTheOutputTenSamplesLate)
{
    // With blocks of 44 the three positions put the delayed impulse into different blocks: 0 + 10
    // stays in the first, 40 + 10 = 50 crosses the border into the second, and 100 + 10 lies in
    // the third.
    for (int type : { kFilterHighPass, kFilterLowPass, kFilterBandPass, kFilterNotch, kFilterFourPoleLowPass })
        for (size_t at : { 0, 40, 100 })
        {
            FilterRig rig (44100.0f);
            rig.type = type;
            const std::vector<float> out = rig.run (impulse (400, at, 0.5f));
            // Samples up to the delay must be exactly 0 and the next one must already respond, so
            // a delay of 9 or of 11 samples would both fail.
            for (size_t i = 0; i < at + Filter::kInputDelay; ++i)
                ASSERT_EQ (0.0f, out[i]) << "type " << type << ", impulse at " << at << ", sample " << i;
            EXPECT_NE (0.0f, out[at + Filter::kInputDelay]) << "type " << type << ", impulse at " << at;
        }
}

TEST (Filter, FourPoleGainIsTwoOverOnePlusKAtDcAndTwoOverFourMinusKAtTheCutoff)
{
    const float rate = 48000.0f;
    const double cutoff = 1000.0;
    // k = 4 is left out because 2 / (4 - k) has no value there. For k = 3 the gains are 0.5 at DC
    // and 2 at the cutoff, so an input of 0.1 gives 0.05 and 0.2.
    for (float k : { 0.0f, 1.0f, 2.0f, 3.0f })
    {
        FilterRig dc (rate);
        dc.type = kFilterFourPoleLowPass;
        dc.cutoff = (float) cutoff;
        // k is a fifth of the resonance, so five times k has to be set.
        dc.resonance = k * 5.0f;
        const std::vector<float> step = dc.run (std::vector<float> (kBlock * 300, 0.1f));
        EXPECT_NEAR (step.back(), 0.1 * 2.0 / (1.0 + k), 1e-4) << "k = " << k;

        FilterRig tone (rate);
        tone.type = kFilterFourPoleLowPass;
        tone.cutoff = (float) cutoff;
        tone.resonance = k * 5.0f;
        // At 48 samples a period, 14400 samples are 300 periods. The first 200 let the resonance
        // settle, and over whole periods rms times the square root of 2 is the amplitude of a
        // sine.
        const std::vector<float> out = tone.run (sine (14400, cutoff, rate, 0.1f));
        // 100 whole periods at the end
        const double amplitude = rmsOf (out, 9600, 14400) * std::sqrt (2.0);
        EXPECT_NEAR (amplitude, 0.1 * 2.0 / (4.0 - k), 1e-3) << "k = " << k;
    }
}

TEST (Filter, FullResonanceOscillatesAtTheCutoffFromTheNoteOnWithoutInput)
{
    for (float rate : { 44100.0f, 96000.0f })
    {
        FilterRig rig (rate);
        rig.type = kFilterFourPoleLowPass;
        rig.resonance = 20.0f;   // k = 4: the burst at the note start is the only excitation
        rig.cutoff = 1000.0f;
        const size_t length = (size_t) (2.0f * rate);
        // Half a second, a quarter of the two seconds rendered. early then covers 0.5 s to 1.0 s
        // and late 1.5 s to 2.0 s.
        const size_t half = length / 4;
        const std::vector<float> out = rig.run (std::vector<float> (length, 0.0f));

        for (float y : out)
            ASSERT_TRUE (std::isfinite (y));
        EXPECT_LT (peakOf (out, 0, length), 2.6f) << rate;
        const double early = rmsOf (out, length - 3 * half, length - 2 * half);
        const double late = rmsOf (out, length - half, length);
        // Two silent stretches would also have equal levels, so the late one must be shown to
        // sound before the two are compared.
        EXPECT_GT (late, 0.1) << rate;
        EXPECT_NEAR (late, early, 0.05 * early) << rate << ": the oscillation neither grows nor dies";

        int crossings = 0;
        // 0 counts as positive, so a sample of exactly 0 between two signs is not counted twice. A
        // period has two crossings: 1000 Hz gives 1000 of them in half a second, and 1000 / 2 /
        // 0.5 s is 1000 Hz again.
        for (size_t i = length - half + 1; i < length; ++i)
            crossings += (out[i - 1] < 0.0f) != (out[i] < 0.0f);
        EXPECT_NEAR (crossings / 2.0 / ((double) half / rate), 1000.0, 10.0) << rate;
    }
}

TEST (Filter, LoudInputAtFullResonanceStaysBelowTheLimiterReset)
{
    FilterRig rig (44100.0f);
    rig.type = kFilterFourPoleLowPass;
    rig.resonance = 20.0f;
    rig.cutoff = 300.0f;
    // The fixed seed repeats the same noise on each run. Its peaks of 50 are ten times the level
    // of 5 to which the filter clamps its input.
    std::mt19937 random (7);
    std::uniform_real_distribution<float> noise (-50.0f, 50.0f);
    std::vector<float> input (88200);
    for (float& x : input)
        x = noise (random);
    const std::vector<float> out = rig.run (input);
    for (float y : out)
        ASSERT_TRUE (std::isfinite (y));
    // The limiter holds the oscillation near 1 (output 2); a peak of 5 would reset the voice
    EXPECT_LT (peakOf (out, 0, out.size()), 10.0f);
    // An output that had fallen silent would pass the peak check, so the second half must still
    // carry a clear level.
    EXPECT_GT (rmsOf (out, out.size() / 2, out.size()), 0.5);
}

TEST (Filter, NonFiniteInputIsReadAsZeroOrTheClamp)
{
    std::vector<float> dirty = sine (4400, 440.0, 44100.0, 1.0f);
    // clean holds the values the filter has to read in place of the broken ones: 0 for NaN and 5
    // or -5 for the infinities. If the two outputs are equal sample for sample, nothing of the
    // broken input has reached the filter's memories.
    std::vector<float> clean = dirty;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (size_t i = 100; i < dirty.size(); i += 300)
    {
        dirty[i] = nan;
        clean[i] = 0.0f;
        dirty[i + 1] = inf;
        clean[i + 1] = 5.0f;
        dirty[i + 2] = -inf;
        clean[i + 2] = -5.0f;
    }
    for (int type : { kFilterHighPass, kFilterLowPass, kFilterBandPass, kFilterNotch, kFilterFourPoleLowPass })
    {
        FilterRig a (44100.0f), b (44100.0f);
        a.type = b.type = type;
        a.resonance = b.resonance = 2.0f;
        const std::vector<float> fromDirty = a.run (dirty);
        const std::vector<float> fromClean = b.run (clean);
        for (size_t i = 0; i < fromDirty.size(); ++i)
        {
            ASSERT_TRUE (std::isfinite (fromDirty[i])) << "type " << type << ", sample " << i;
            ASSERT_EQ (fromClean[i], fromDirty[i]) << "type " << type << ", sample " << i;
        }
    }
}

TEST (Filter, MemoriesRestartWhenTheOutputIsNotFinite)
{
    for (int type : { kFilterLowPass, kFilterFourPoleLowPass })
    {
        FilterRig rig (44100.0f);
        rig.type = type;
        const std::vector<float> input = sine (kBlock * 40, 440.0, 44100.0, 0.5f);
        // These blocks bring the voice into normal running before its state is overwritten.
        for (int b = 0; b < 20; ++b)
            rig.block (input.data() + b * kBlock);

        // The reference writes straight into the live voice between two renders, so the next block
        // starts from values that are not finite.
        FilterVoice& fv = rig.filter.voice[0];
        fv.y1 = fv.y[0] = std::numeric_limits<double>::quiet_NaN();
        fv.y[1] = std::numeric_limits<double>::infinity();

        std::vector<float> out;
        for (int b = 20; b < 40; ++b)
        {
            rig.block (input.data() + b * kBlock);
            out.insert (out.end(), rig.output(), rig.output() + kBlock);
        }
        // The check includes the block that started from the overwritten state; it must already
        // come out finite.
        for (float y : out)
            ASSERT_TRUE (std::isfinite (y)) << "type " << type;
        // A voice that stayed silent after its restart would be finite too, so the last five
        // blocks must carry the sine again.
        EXPECT_GT (peakOf (out, out.size() - kBlock * 5, out.size()), 0.1f) << "type " << type << " did not recover";
    }
}

TEST (Filter, ResonantTwoPoleSweptAtAudioRateStaysWithinItsRail)
{
    // Found by a fuzz of the plug-in's parameters: a notch at the top of the range (its poles
    // four times the cutoff of its zeros), swept by an audio-rate sine through the whole
    // range every few samples, pumps the recursion up by 10^13 within a second although each
    // design alone is stable. A runaway restarts the voice from silence instead.
    FilterRig rig (44100.0f);
    rig.type = 10;
    rig.resonance = 6.4f;
    rig.notchRatio = 0.25f;
    rig.cutoff = 20000.0f;
    // The 0 marks an audio-rate source, which can move the cutoff within a block.
    TestSignal modulation (kHistory, kBlock, 0);
    rig.modulateWith (modulation, 1.0f);

    std::mt19937 noise (7);
    std::uniform_real_distribution<float> full (-5.0f, 5.0f);
    float input[kBlock];
    float peak = 0.0f;
    for (long b = 0; b < 2 * 44100 / kBlock; ++b)
    {
        // The start index b * kBlock lets the sine run on from one block to the next. At 1700 Hz
        // one period takes about 26 samples, less than a block.
        modulation.writeBlock (b * kBlock, [] (long n) { return std::sin (2.0 * kPi * 1700.0 * (double) n / 44100.0); });
        for (float& x : input)
            x = full (noise);
        rig.block (input);
        for (int n = 0; n < kBlock; ++n)
        {
            ASSERT_LE (std::fabs (rig.output()[n]), kSignalLimit) << "block " << b << ", sample " << n;
            peak = std::max (peak, std::fabs (rig.output()[n]));
        }
    }
    EXPECT_GT (peak, 5.0f);   // it still sounds, resonant as it is
}

struct ModulationCase
{
    int type;
    int control;   ///< 1 control-rate source, 0 audio-rate source
};

class FilterModulation : public ::testing::TestWithParam<ModulationCase> {};

TEST_P (FilterModulation, OneNinthOfModulationDoublesTheCutoff)
{
    const ModulationCase c = GetParam();
    FilterRig rig (44100.0f);
    rig.type = c.type;
    rig.resonance = 1.0f;
    rig.cutoff = 800.0f;
    TestSignal modulation (kHistory, kBlock, c.control);
    // The cutoff is multiplied by 512 to the power of source times amount. The source of 2/9 used
    // below and this 0.5 give 1/9, and as 512 is 2 to the ninth power the factor is 2: 800 Hz
    // becomes 1600 Hz.
    rig.modulateWith (modulation, 0.5f);

    const size_t size = 16384;
    const float amplitude = 0.1f;
    // The loop takes whole blocks only. 16384 samples hold 372 blocks of 44, which is 16368
    // samples and too few for the spectrum; one block more makes it 373 blocks and 16412 samples.
    std::vector<float> input = impulse (size + kBlock, 0, amplitude);
    std::vector<float> out;
    for (size_t i = 0; i + kBlock <= input.size(); i += kBlock)
    {
        // Filled before the first block as well, so that the impulse at sample 0 already meets the
        // doubled cutoff.
        modulation.fill (2.0f / 9.0f);
        rig.block (input.data() + i);
        out.insert (out.end(), rig.output(), rig.output() + kBlock);
    }
    const Spectrum x = spectrumOf (out, size);
    for (double p : { 0.5, 1.0, 2.0 })
    {
        const size_t bin = binOf (p * 1600.0, 44100.0, size);
        const double f = (double) bin * 44100.0 / (double) size;
        const std::complex<double> expected = designedResponse (c.type, 1600.0, 1.0, 1.0, 44100.0, f);
        EXPECT_LT (std::abs (x[bin] / (double) amplitude - expected), 1e-4 * std::max (std::abs (expected), 0.01))
            << "at " << f << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P (Sources, FilterModulation,
                          ::testing::Values (ModulationCase { kFilterLowPass, 1 }, ModulationCase { kFilterLowPass, 0 }, ModulationCase { kFilterHighPass, 0 },
                                             ModulationCase { kFilterFourPoleLowPass, 1 }, ModulationCase { kFilterFourPoleLowPass, 0 }));

TEST (Filter, FourPoleTakesSmallCutoffStepsAtOnceAndGlidesThroughLargeOnes)
{
    FilterRig rig (44100.0f);
    rig.type = kFilterFourPoleLowPass;
    rig.cutoff = 1000.0f;
    TestSignal modulation (kHistory, kBlock, 1);
    rig.modulateWith (modulation, 1.0f);
    const std::vector<float> silence (kBlock, 0.0f);
    // Renders one silent block with the modulation m and returns the cutoff the voice has after
    // it. The amount of 1 makes m itself the exponent of 512.
    auto blockWith = [&] (float m) {
        modulation.fill (m);
        rig.block (silence.data());
        return rig.filter.voice[0].currentCutoff;
    };
    const TableRef exp512 = rig.tables.tables.exp512.ref();

    for (int b = 0; b < 5; ++b)
        EXPECT_EQ (1000.0f, blockWith (0.0f));

    // The modulation that raises the cutoff by 2 percent, about 0.00317. The expected value below
    // is looked up in the table the filter was given, so it can be compared exactly.
    const float small = std::log (1.02f) / std::log (512.0f);
    EXPECT_EQ (1000.0f * rangeLookup (exp512, small), blockWith (small));

    const float octave = 1.0f / 9.0f;
    // The glide starts from about 1020 Hz. A fifth of the way to 2000 Hz is about 1200 Hz, within
    // the bounds below, while a jump would show 2000 at once.
    const float afterOneBlock = blockWith (octave);
    EXPECT_GT (afterOneBlock, 1050.0f);
    EXPECT_LT (afterOneBlock, 1400.0f);   // 44 samples of a 5 ms glide cover about a fifth
    float settled = afterOneBlock;
    // 50 blocks are 2200 samples or about 50 ms, ten times the 5 ms of the glide, which brings the
    // cutoff within 2 Hz of its goal.
    for (int b = 0; b < 50; ++b)
        settled = blockWith (octave);
    EXPECT_NEAR (settled, 2000.0f, 2.0f);
}

TEST (Filter, ChangingTheTypeClearsTheVoiceAtTheNextBlock)
{
    FilterRig rig (44100.0f);
    rig.type = kFilterFourPoleLowPass;
    rig.resonance = 20.0f;
    const std::vector<float> silence (kBlock, 0.0f);
    for (int b = 0; b < 200; ++b)
        rig.block (silence.data());
    // The voice has to be oscillating at this point, or the zeros after the change of type would
    // prove nothing.
    EXPECT_GT (peakOf (std::vector<float> (rig.output(), rig.output() + kBlock), 0, kBlock), 0.1f);

    // The input is silent and the resonance still 20, so anything left of the old oscillation in
    // the memories would ring on through the new type.
    rig.type = kFilterLowPass;
    rig.block (silence.data());
    for (int i = 0; i < kBlock; ++i)
        EXPECT_EQ (0.0f, rig.output()[i]);
}

TEST (Filter, AudioInputsAreSummedWithTheirAmountsAndClamped)
{
    struct Case
    {
        float value1, amount1, value2, amount2, expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The sum is clamped after weighting: 4 + 2 = 6 gives 5, and -4 - 4 = -8 gives -5. In the
    // fourth case the amount is 0, yet NaN times 0 is still NaN, so the product must not reach the
    // sum.
    for (const Case& c : { Case { 4.0f, 1.0f, 4.0f, 0.5f, 5.0f }, Case { 4.0f, 1.0f, 4.0f, -0.5f, 2.0f },
                           Case { -4.0f, 1.0f, -4.0f, 1.0f, -5.0f }, Case { 3.0f, 0.5f, nan, 0.0f, 1.5f },
                           Case { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f } })
    {
        FilterRig rig (44100.0f);
        TestSignal second (kHistory, kBlock);
        // The rig patches the first audio input only, so the second one is added here for voice 0.
        Filter::setInput (rig.filter, kAudioSlot + 1, second.get(), 0);
        rig.settings.audioAmount[0] = c.amount1;
        rig.settings.audioAmount[1] = c.amount2;
        Filter::update (rig.filter, rig.settings, Filter::audioAmountsCode);
        const std::vector<float> first (kBlock, c.value1);
        // A low-pass passes a constant at gain 1, so after 200 blocks the output has settled on
        // the clamped sum.
        for (int b = 0; b < 200; ++b)
        {
            second.fill (c.value2);
            rig.block (first.data());
        }
        EXPECT_NEAR (rig.output()[kBlock - 1], c.expected, 1e-4)
            << c.value1 << " x " << c.amount1 << " + " << c.value2 << " x " << c.amount2;
    }
}

TEST (Filter, OutputsFollowTheVoicesAndTheReaders)
{
    FilterRig rig (44100.0f, 3);
    const std::vector<float> ones (kBlock, 1.0f);
    for (int b = 0; b < 20; ++b)
        rig.block (ones.data());
    for (int v = 0; v < 3; ++v)
        EXPECT_NEAR (rig.output (v)[0], 1.0f, 1e-3) << "voice " << v;
    EXPECT_EQ (kVoiceActive, rig.filter.voice[2].lastRenderedState);

    // An idle voice is not rendered: its output keeps its last block
    rig.settings.voice = 1;
    rig.settings.state = kVoiceIdle;
    Filter::update (rig.filter, rig.settings, Filter::voiceStateCode);
    rig.audio.fill (0.0f);
    // Calls render directly, because rig.block would first send kVoiceActive for each voice and so
    // wake voice 1 again.
    Filter::render (rig.filter);
    EXPECT_NEAR (rig.output (1)[0], 1.0f, 1e-3);

    // Dropped voices are zeroed
    rig.settings.voices = 2;
    Filter::update (rig.filter, rig.settings, Filter::voiceCountCode);
    // Read before any further render, so update itself must have cleared the buffer, its history
    // included.
    for (int i = -kHistory; i < kBlock; ++i)
        EXPECT_EQ (0.0f, rig.output (2)[i]);

    // After the last reader leaves, one render zeroes every buffer
    for (int v = 0; v < 3; ++v)
        Filter::releaseOutput (rig.filter, 0, v);
    // The three releases balance the getOutput calls made in the rig's constructor, which leaves
    // the filter without a reader.
    EXPECT_FALSE (Filter::isActive (rig.filter));
    Filter::render (rig.filter);
    for (int i = -kHistory; i < kBlock; ++i)
        EXPECT_EQ (0.0f, rig.output (0)[i]);
    // The cleared buffer is marked 0, audio rate.
    EXPECT_EQ (0, rig.filter.output.voice[0].control);
}

TEST (Filter, BuildsItsOwnTablesWhenTheConfigurationHasNone)
{
    FilterRig withTables (44100.0f);
    withTables.type = kFilterBandPass;
    withTables.resonance = 3.0f;
    const std::vector<float> expected = withTables.run (impulse (2000, 0, 1.0f));

    auto filter = std::make_unique<Filter>();
    // The table references stay at their defaults here, so allocate has to provide the tables.
    // They must equal the engine's, since the outputs are compared sample for sample without a
    // margin.
    FilterSettings settings;
    settings.config = { 1, kBlock, kHistory };
    ASSERT_EQ (0, Filter::allocate (*filter, settings, 44100));
    // From here on the steps repeat those of FilterRig's constructor and of sound. A change to
    // either has to be made here too, or the two outputs drift apart.
    settings.driftAmount = 0.0f;
    Filter::update (*filter, settings, Filter::driftCode);
    settings.audioAmount[0] = 1.0f;
    Filter::update (*filter, settings, Filter::audioAmountsCode);
    TestSignal audio (kHistory, kBlock);
    Filter::setInput (*filter, kAudioSlot, audio.get(), 0);
    SignalBuffer* out = Filter::getOutput (*filter, 0, 0);
    ASSERT_NE (nullptr, out);
    const std::vector<float> input = impulse (2000, 0, 1.0f);
    // Only whole blocks are compared: 45 blocks of 44 cover 1980 of the 2000 samples.
    for (size_t i = 0; i + kBlock <= input.size(); i += kBlock)
    {
        audio.write (input.data() + i);
        settings.state = kVoiceActive;
        Filter::update (*filter, settings, Filter::voiceStateCode);
        settings.frequency = 1000.0f;
        settings.mode = kFilterBandPass;
        settings.resonance = 3.0f;
        settings.notchRatio = 1.0f;
        Filter::update (*filter, settings, Filter::voiceSettingsCode);
        Filter::render (*filter);
        for (int j = 0; j < kBlock; ++j)
            ASSERT_EQ (expected[i + (size_t) j], out->data[j]) << "sample " << i + (size_t) j;
    }
    // No rig owns this filter, so the test has to free it itself.
    Filter::free (*filter);
}

} // namespace
} // namespace vornix::test
