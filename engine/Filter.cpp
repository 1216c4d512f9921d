/*
 * Filters each voice's summed audio inputs through a two-pole (low, high, band pass or notch) or a
 * four-pole low pass with limited resonance. Updates store targets; render gathers each active
 * voice's audio and modulation, lets its cutoff drift and runs its filter type. Four-poles whose
 * cutoff has settled are only queued, and run together after the voice loop. The modulation
 * buffer, the chaos value and the drift are shared, so voices are prepared one after another.
 * Allocate must provide the lookup tables before any design.
 */
#include "Filter.h"

#include <cmath>
#include <cstring>
#include <iterator>

namespace vornix {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kFirstAudioSlot = 3;
constexpr int kAudioInputs = 5;
constexpr int kModulationInputs = 3;
constexpr int kFourPole = 1;
constexpr int kTwoPole = 2;

constexpr float kMinCutoff = 30.0f;
// At 44100 Hz the ceiling is 19845 Hz. It stays below half the sample rate, where the tangent of
// the prewarping grows without bound.
constexpr float kCeilingRatio = 0.45f;
constexpr float kAudioLimit = 5.0f;
constexpr float kMaxResonance = 100.0f;       // five times the panel's range
constexpr float kMinNotchRatio = 1.0f / 16.0f;
constexpr float kMaxNotchRatio = 16.0f;
constexpr float kMaxFourPoleResonance = 4.0f; // the edge of self-oscillation
constexpr double kExcitationThreshold = 3.99;
constexpr float kExcitationPeak = 0.001f;
constexpr float kExcitationPeriods = 3.0f;
constexpr float kCutoffDriftGlide = 0.07f;
constexpr float kPeakReset = 5.0f;
constexpr float kLimiterOffResonance = 3.5f;
constexpr float kFlushFloat = 1e-37f;
constexpr double kFlushOutput = 1e-38;

/** NaN and infinities become 0 and +-kAudioLimit, so one bad sample cannot poison the memories. */
inline float sanitiseAudio (float x)
{
    // std::clamp would hand a NaN back unchanged, so it needs its own test.
    if (std::isnan (x))
        return 0.0f;
    return std::clamp (x, -kAudioLimit, kAudioLimit);
}

/** Keeps a cutoff inside 30 Hz .. ceiling; NaN reads as the floor. */
inline float clampCutoff (float fc, float ceiling)
{
    if (! (fc >= kMinCutoff))
        return kMinCutoff;
    return std::min (fc, ceiling);
}

/** The cutoff that a modulation sum moves the target to: 512^sum, in the shared table. */
inline float modulatedCutoff (const Filter& m, float target, float sum)
{
    // A sum of 1/3 multiplies the cutoff by 8, so 100 Hz becomes 800 Hz. Without modulation the
    // lookup is skipped and the target stays exact.
    return sum != 0.0f ? target * rangeLookup (m.exp512, sum) : target;
}

/** fs tan(pi fc / fs) / pi from the tangent table: the prewarped cutoff in Hz. */
inline double prewarpedHz (const Filter& m, float fc)
{
    // Cancels the frequency warp of the bilinear transform. At 48000 Hz a cutoff of 12000 Hz gives
    // tan(pi / 4) = 1 and so about 15279 Hz.
    const float t = rangeLookup (m.tangent, fc * (float) kPi * m.samplePeriod);
    return (double) (t * m.sampleRate / (float) kPi);
}

/** The bilinear transform of the analog prototype of a two-pole type at cutoff fc. */
BiquadCoefficients designTwoPole (const Filter& m, int type, float fc, double q, double ratio)
{
    // g is the prewarped cutoff in radians per second. Each case fills the analog response (n2 s^2
    // + n1 s + n0) / (d2 s^2 + d1 s + d0); q divides, so it must not be 0.
    const double g = prewarpedHz (m, fc) * 2.0 * kPi;
    double n2 = 0.0, n1 = 0.0, n0 = 0.0, d2 = 0.0, d1 = 0.0, d0 = 0.0;
    switch (type)
    {
        case kFilterHighPass:
            n2 = d2 = 1.0 / (g * g);
            d1 = 1.0 / (q * g);
            d0 = 1.0;
            break;
        case kFilterBandPass:
            n1 = d1 = g / q;
            d2 = 1.0;
            d0 = g * g;
            break;
        case kFilterNotch: // its zeros at ratio x cutoff
            n2 = d2 = 1.0;
            // The gain is 1 at high frequencies and ratio squared at 0 Hz: a ratio of 2 lifts the
            // lows by 4.
            n0 = (g * ratio) * (g * ratio);
            d1 = g * ratio / q;
            d0 = g * g;
            break;
        default: // kFilterLowPass
            n0 = d0 = 1.0;
            d2 = 1.0 / (g * g);
            d1 = 1.0 / (q * g);
            break;
    }
    // u is half a sample period. Substituting s = (1 / u)(1 - z^-1) / (1 + z^-1) and multiplying
    // through by u^2 gives the sums below; scale makes the leading denominator term 1, which is
    // why no a0 is kept.
    const double u = 0.5 / (double) m.sampleRate;
    const double uu = u * u;
    const double scale = 1.0 / (d2 + u * d1 + uu * d0);
    BiquadCoefficients c;
    c.a1 = 2.0 * (uu * d0 - d2) * scale;
    c.a2 = (d2 - u * d1 + uu * d0) * scale;
    c.b0 = (n2 + u * n1 + uu * n0) * scale;
    c.b1 = 2.0 * (uu * n0 - n2) * scale;
    c.b2 = (n2 - u * n1 + uu * n0) * scale;
    return c;
}

// One factor for all five keeps the set on the straight line between two designs. The stable pairs
// (a1, a2) form a triangle, so every point between two stable designs is stable too.
inline void glideTowards (BiquadCoefficients& c, const BiquadCoefficients& target, double k)
{
    c.b0 -= (c.b0 - target.b0) * k;
    c.b1 -= (c.b1 - target.b1) * k;
    c.b2 -= (c.b2 - target.b2) * k;
    c.a1 -= (c.a1 - target.a1) * k;
    c.a2 -= (c.a2 - target.a2) * k;
}

inline void clearTwoPole (FilterVoice& fv)
{
    fv.x1 = fv.x2 = fv.y1 = fv.y2 = 0.0;
}

/** A voice's two-pole memories, worked on in a local copy: kept in the voice, which holds the
    coefficients too, every store to them would make the compiler read the coefficients again. */
struct TwoPoleMemory
{
    double x1, x2, y1, y2;

    // The copy must be written back with storeIn at the end of the block, or the next block
    // resumes from old memories.
    explicit TwoPoleMemory (const FilterVoice& fv) noexcept : x1 (fv.x1), x2 (fv.x2), y1 (fv.y1), y2 (fv.y2) {}

    void storeIn (FilterVoice& fv) const noexcept
    {
        fv.x1 = x1;
        fv.x2 = x2;
        fv.y1 = y1;
        fv.y2 = y2;
    }
};

// One sample of the direct form: the last two inputs and outputs are the whole memory, so the
// coefficients may change between samples. The negated limit test also catches NaN, which would
// otherwise stay in the recursion.
inline float twoPoleStep (TwoPoleMemory& s, const BiquadCoefficients& c, double x)
{
    double y = c.b0 * x + c.b1 * s.x1 + c.b2 * s.x2 - c.a1 * s.y1 - c.a2 * s.y2;
    // Every design is stable, but a resonant design swept at audio rate can pump energy into
    // the recursion until it overflows. No steady sound comes near the rails (the input is
    // held within +-5 and no design gains 2,000 times), so a runaway restarts from silence,
    // as the four-pole does.
    if (! (std::fabs (y) <= (double) kSignalLimit))
    {
        s.x1 = s.x2 = s.y1 = s.y2 = 0.0;
        return 0.0f;
    }
    if (std::fabs (y) < kFlushOutput)
        y = 0.0;
    s.x2 = s.x1;
    s.x1 = x;
    s.y2 = s.y1;
    s.y1 = y;
    return (float) y;
}

/**
    The cutoff-dependent terms of c^4 (1 + z^-1)^4 / (((c + 2) + (c - 2) z^-1)^4 + k c^4 (1 + z^-1)^4),
    c = 2 tan(pi fc / fs): four bilinear one-pole sections inside a feedback loop of gain k.
*/
void designFourPole (const Filter& m, FilterVoice& fv, float fc)
{
    const double c = prewarpedHz (m, fc) * 2.0 * kPi / (double) m.sampleRate;
    const double c2 = c * c;
    const double c3 = c2 * c;
    const double c4 = c2 * c2;
    fv.b[0] = fv.b[4] = c4;
    fv.b[1] = fv.b[3] = 4.0 * c4;
    fv.b[2] = 6.0 * c4;
    // The d terms are the powers of z^-1 in ((c + 2) + (c - 2) z^-1)^4. They do not contain the
    // resonance, so a change of resonance alone needs only deriveDenominator.
    fv.d[0] = c4 + 8.0 * c3 + 24.0 * c2 + 32.0 * c + 16.0;
    fv.d[1] = 4.0 * c4 + 16.0 * c3 - 64.0 * c - 64.0;
    fv.d[2] = 6.0 * c4 - 48.0 * c2 + 96.0;
    fv.d[3] = 4.0 * c4 - 16.0 * c3 + 64.0 * c - 64.0;
    fv.d[4] = (c - 2.0) * (c - 2.0) * (c - 2.0) * (c - 2.0);
    // Resonance targets are clamped to 0 or more, so -1 matches none of the smoothed values and
    // the next step must derive the denominator again.
    fv.designedResonance = -1.0f;
}

inline void deriveDenominator (FilterVoice& fv, float k)
{
    // a[0] holds the reciprocal of the leading term, unlike a[1] to a[4]: fourPoleStep multiplies
    // by it once instead of dividing at each sample.
    fv.a[0] = 1.0 / ((double) k * fv.b[0] + fv.d[0]);
    for (int i = 1; i < 5; ++i)
        fv.a[i] = (double) k * fv.b[i] + fv.d[i];
    fv.designedResonance = k;
}

inline void clearFourPole (FilterVoice& fv)
{
    for (int i = 0; i < 4; ++i)
        fv.x[i] = fv.y[i] = 0.0;
}

/** One sample of the four-pole: resonance smoothing, the recursion, the peak follower and the limiter. */
inline float fourPoleStep (const Filter& m, FilterVoice& fv, double x)
{
    const float c3 = m.resonanceSmoothing;
    // The limiter acts on the feedback, not on the output: with a target of 4 and a gain of 0.5
    // the resonance glides toward 2.
    const float k = flushTiny (fv.resonance - (fv.resonance - fv.resonanceTarget * fv.limiterGain) * c3);
    fv.resonance = k;
    if (k != fv.designedResonance)
        deriveDenominator (fv, k);

    double y = (fv.b[0] * x + fv.b[1] * fv.x[0] + fv.b[2] * fv.x[1] + fv.b[3] * fv.x[2] + fv.b[4] * fv.x[3]
                - fv.a[1] * fv.y[0] - fv.a[2] * fv.y[1] - fv.a[3] * fv.y[2] - fv.a[4] * fv.y[3])
               * fv.a[0];
    // A non-finite output would stay in the memories for good, so the voice restarts from silence,
    // with resonance 0 and the limiter open.
    if (! std::isfinite (y))
    {
        clearFourPole (fv);
        fv.resonance = 0.0f;
        fv.peak = fv.limiterGain = fv.limiterTarget = 1.0f;
        return 0.0f;
    }
    if (std::fabs (y) < kFlushOutput)
        y = 0.0;

    const float level = (float) std::fabs (y);
    // The peak follower rises at once and falls with the smoothing factor, so the limiter reacts
    // to the first loud sample and does not follow each cycle down.
    if (level > fv.peak)
        fv.peak = level;
    else
        fv.peak -= (fv.peak - level) * c3;
    if (fv.peak < kFlushFloat)
        fv.peak = 0.0f;

    // Peaks of 0.8, 1.2, 1.4 and 2 give targets of 1, 0.99, 0.9 and 0.5. The reset has to be
    // tested before the reciprocal, which would accept those levels too.
    if (fv.peak < 1.0f)
        fv.limiterTarget = 1.0f;
    else if (fv.peak < 1.3f)
        fv.limiterTarget = 0.99f;
    else if (fv.peak < 1.5f)
        fv.limiterTarget = 0.9f;
    else if (fv.peak >= kPeakReset)
    {
        // Runaway: restart the resonance from 0 rather than let the level grow
        fv.resonance = 0.0f;
        // The peak itself is kept, so the output stays 0 until the follower has decayed below the
        // reset level.
        fv.y[0] = fv.y[1] = fv.y[2] = fv.y[3] = 0.0;
        y = 0.0;
    }
    else
        fv.limiterTarget = 1.0f / fv.peak;
    // The gain glides as well, so a step between the limiter's levels does not reach the resonance
    // abruptly.
    fv.limiterGain -= (fv.limiterGain - fv.limiterTarget) * c3;

    fv.y[3] = fv.y[2];
    fv.y[2] = fv.y[1];
    fv.y[1] = fv.y[0];
    fv.y[0] = y;
    fv.x[3] = fv.x[2];
    fv.x[2] = fv.x[1];
    fv.x[1] = fv.x[0];
    fv.x[0] = x;
    // The limiter's levels refer to y before this doubling: a peak of 1 there is 2 at the output.
    return (float) (2.0 * y);
}

/** One step of the logistic map that drives the drift and the excitation burst. */
inline double nextChaos (Filter& m)
{
    // With a factor of 1, a value of 0.1 goes to 0.36 and then to 0.9216. The bounds below matter
    // because 1 maps to 0 and 0 maps to itself, which would stop the sequence; their negated tests
    // also catch NaN.
    double x = m.chaosFactor * 4.0 * m.chaos * (1.0 - m.chaos);
    if (! (x > 0.0))
        x = 0.000001;
    else if (! (x < 1.0))
        x = 0.999999;
    m.chaos = x;
    return x;
}

inline float excitationBlocksFor (const Filter& m, const FilterVoice& fv)
{
    // Three periods of 100 Hz at 48000 Hz are 1440 samples, 22.5 blocks of 64. With the 0.1 added,
    // the count of 22.6 falls by 1 per block and the burst lasts 23 blocks.
    return m.sampleRate * kExcitationPeriods * fv.excitationPeriod / (float) m.block + 0.1f;
}

inline float periodOf (float cutoff)
{
    // A cutoff of 0 has no period; the fixed value avoids the division by zero.
    return cutoff != 0.0f ? 1.0f / cutoff : 100.0f;
}

/** Writes the clamped sum of the audio inputs for voice v at dst. */
void gatherAudio (Filter& m, int v, float* dst)
{
    const int n = m.block;
    bool any = false;
    for (int i = 0; i < kAudioInputs; ++i)
    {
        const float amount = m.audioAmount[i];
        const SignalBuffer* src = m.inputs[kFirstAudioSlot + i].read (v);
        if (src == nullptr || src->data == nullptr || amount == 0.0f)
            continue;
        const float* in = src->data;
        // The first contributing input overwrites dst and the later ones add to it, so the old
        // contents need no clearing.
        if (any)
            for (int j = 0; j < n; ++j)
                dst[j] += amount * in[j];
        else
            for (int j = 0; j < n; ++j)
                dst[j] = amount * in[j];
        any = true;
    }
    if (! any)
    {
        std::fill (dst, dst + n, 0.0f);
        return;
    }
    // The limit applies to the sum: inputs of 4 and 3 at amount 1 add up to 7 and enter the filter
    // as 5.
    for (int j = 0; j < n; ++j)
        dst[j] = sanitiseAudio (dst[j]);
}

/**
    Sums the modulation inputs of voice v into the modulation buffer. Returns true when every
    contributing input is a control signal: then only the first sample is summed.
*/
bool gatherModulation (Filter& m, int v)
{
    const SignalBuffer* sources[kModulationInputs];
    float amounts[kModulationInputs];
    int count = 0;
    bool constant = true;
    for (int i = 0; i < kModulationInputs; ++i)
    {
        const SignalBuffer* src = m.inputs[i].read (v);
        if (src == nullptr || src->data == nullptr || m.modulationAmount[i] == 0.0f)
            continue;
        sources[count] = src;
        amounts[count] = m.modulationAmount[i];
        ++count;
        // One audio-rate input is enough to sum the whole block for all inputs. With no input the
        // result is constant, with a sum of 0.
        constant = constant && src->control != 0;
    }
    float* sum = m.modulationSum;
    const int n = constant ? 1 : m.block;
    std::fill (sum, sum + n, 0.0f);
    for (int i = 0; i < count; ++i)
    {
        const float* x = sources[i]->data;
        const float a = amounts[i];
        for (int j = 0; j < n; ++j)
            sum[j] += a * x[j];
    }
    return constant;
}

void renderTwoPole (Filter& m, FilterVoice& fv, bool restart, bool modulationConstant, const float* x, float* out)
{
    const float* mod = m.modulationSum;
    const int n = m.block;
    // The two filter kinds keep separate memories, so a voice that comes from the four-pole starts
    // like a new one. Cutoff, resonance and coefficients jump to their targets here; gliding from
    // the old note's values would be heard as a sweep.
    if (restart || fv.lastMode == kFourPole)
    {
        fv.cutoffTarget = fv.noteCutoff;
        fv.currentCutoff = clampCutoff (modulatedCutoff (m, fv.cutoffTarget, mod[0]), m.cutoffCeiling);
        fv.resonance = fv.resonanceTarget;
        fv.lastNotchRatio = fv.notchRatio;
        fv.lastMode = kTwoPole;
        fv.target = designTwoPole (m, fv.type, fv.currentCutoff, fv.resonance, fv.lastNotchRatio);
        fv.current = fv.target;
        clearTwoPole (fv);
    }

    if (modulationConstant)
    {
        // One design per block; the coefficients glide to it so that control-rate steps do not click
        const float c = clampCutoff (modulatedCutoff (m, fv.cutoffTarget, mod[0]), m.cutoffCeiling);
        // The design is computed only when one of its inputs has moved; otherwise the coefficients
        // finish their glide to the target they have.
        if (c != fv.currentCutoff || fv.resonanceTarget != fv.resonance || fv.notchRatio != fv.lastNotchRatio)
        {
            fv.currentCutoff = c;
            fv.resonance = fv.resonanceTarget;
            fv.lastNotchRatio = fv.notchRatio;
            fv.target = designTwoPole (m, fv.type, c, fv.resonance, fv.lastNotchRatio);
        }
        const double k = m.coefficientSmoothing;
        const BiquadCoefficients target = fv.target;
        BiquadCoefficients gliding = fv.current;
        TwoPoleMemory memory (fv);
        for (int j = 0; j < n; ++j)
        {
            glideTowards (gliding, target, k);
            out[j] = twoPoleStep (memory, gliding, x[j]);
        }
        fv.current = gliding;
        memory.storeIn (fv);
        return;
    }

    // Under audio-rate modulation each sample gets its own design. The cutoff glides instead of
    // the coefficients, and resonance and notch ratio take effect at the start of the block.
    fv.resonance = fv.resonanceTarget;
    fv.lastNotchRatio = fv.notchRatio;
    BiquadCoefficients c = fv.current;
    TwoPoleMemory memory (fv);
    for (int j = 0; j < n; ++j)
    {
        const float goal = fv.cutoffTarget * rangeLookup (m.exp512, mod[j]);
        fv.currentCutoff = clampCutoff (fv.currentCutoff - (fv.currentCutoff - goal) * m.cutoffGlide, m.cutoffCeiling);
        c = designTwoPole (m, fv.type, fv.currentCutoff, fv.resonance, fv.lastNotchRatio);
        out[j] = twoPoleStep (memory, c, x[j]);
    }
    memory.storeIn (fv);
    // Both are set to the last design, so a following block with constant modulation glides on
    // from here and not from an outdated set.
    fv.current = fv.target = c;
}

/** A voice whose four-pole runs through the block at a settled cutoff: left for runFourPoles. */
struct SettledFourPole
{
    FilterVoice* voice;
    const float* x;
    float* out;
};

/** The settled four-poles of the block, side by side across voices. */
void runFourPoles (const Filter& m, const SettledFourPole* settled, int count)
{
    // Each recursion waits for its own previous sample but not for the neighbouring voices, so
    // stepping up to four voices per sample lets their work overlap. fourPoleStep writes only to
    // its own voice, so the grouping does not change the results.
    inGroupsOfFour (count, [&] (int first, auto lanes) {
        constexpr int N = decltype (lanes)::value;
        const SettledFourPole* q = settled + first;
        for (int j = 0; j < m.block; ++j)
            for (int l = 0; l < N; ++l)
                q[l].out[j] = fourPoleStep (m, *q[l].voice, q[l].x[j]);
    });
}

/** Renders the voice's four-pole; at a settled cutoff, only prepares it and adds it to settled. */
void renderFourPole (Filter& m, FilterVoice& fv, bool restart, bool modulationConstant, float* x, float* out,
                     SettledFourPole* settled, int& settledCount)
{
    float* mod = m.modulationSum;
    const int n = m.block;
    if (restart || fv.lastMode != kFourPole)
    {
        fv.cutoffTarget = fv.noteCutoff;
        fv.resonance = fv.resonanceTarget;
        // Equals 1 - resonance / 64, the same ceiling as in later blocks: at resonance 4 it is
        // 0.9375 of the cutoff ceiling, about 18605 Hz at 44100 Hz.
        const float factor = (4.0f - fv.resonance * 0.0625f) * 0.25f;
        fv.currentCutoff = clampCutoff (modulatedCutoff (m, fv.cutoffTarget, mod[0]), m.cutoffCeiling * factor);
        clearFourPole (fv);
        fv.lastMode = kFourPole;
        designFourPole (m, fv, fv.currentCutoff);
        fv.peak = fv.limiterGain = fv.limiterTarget = 1.0f;
        fv.excitationPeriod = periodOf (fv.noteCutoff);
        // Assigned in both cases, so a restarted voice does not inherit the rest of an earlier
        // burst.
        fv.excitationBlocks = (double) fv.resonance > kExcitationThreshold ? excitationBlocksFor (m, fv) : 0.0f;
    }

    if (fv.excitationBlocks > 0.0f)
    {
        // A burst of noise at the note start lets a filter on the edge of oscillation start ringing
        for (int j = 0; j < n; ++j)
            x[j] += (float) (2.0 * (2.0 * nextChaos (m) - 1.0));
        fv.excitationBlocks = std::max (fv.excitationBlocks - 1.0f, 0.0f);
    }

    bool perSample = ! modulationConstant;
    if (modulationConstant)
    {
        const float ceiling = m.cutoffCeiling * (1.0f - fv.resonance / 64.0f);
        const float fc = clampCutoff (modulatedCutoff (m, fv.cutoffTarget, mod[0]), ceiling);
        // From 1000 to 1020 Hz the ratio is 0.980 and the step is taken at once; to 1050 Hz it is
        // 0.952 and the cutoff glides. At the ceiling the band narrows to half a percent.
        const float r = fv.currentCutoff / fc;
        // Small steps are taken at once; a larger one glides there during this block
        if (fv.currentCutoff >= ceiling)
            perSample = r < 0.995f || r > 1.005f;
        else
            perSample = r < 0.9756f || r > 1.025f;

        if (perSample)
        {
            // Only the first sample was summed for constant modulation, but the loop below reads
            // one per sample.
            std::fill (mod + 1, mod + n, mod[0]);
        }
        else
        {
            if (fc != fv.currentCutoff)
            {
                fv.currentCutoff = fc;
                designFourPole (m, fv, fc);
            }
            // At lower resonance the limiter starts each settled block fully open, so an earlier
            // loud passage does not go on damping the resonance.
            if (fv.resonanceTarget < kLimiterOffResonance)
                fv.peak = fv.limiterGain = 1.0f;
            // The queue keeps pointers to the voice's own input and output, which the other voices
            // leave alone. The shared modulation buffer may be overwritten before the queue runs,
            // so the cutoff has to be designed by now.
            settled[settledCount++] = { &fv, x, out };
        }
    }

    if (perSample)
    {
        // Serves audio-rate modulation and large control steps alike. The ceiling uses the
        // resonance at the start of the block, although fourPoleStep goes on smoothing it.
        const float ceiling = m.cutoffCeiling * (1.0f - fv.resonance / 64.0f);
        for (int j = 0; j < n; ++j)
        {
            const float goal = clampCutoff (fv.cutoffTarget * rangeLookup (m.exp512, mod[j]), ceiling);
            fv.currentCutoff -= (fv.currentCutoff - goal) * m.cutoffGlide;
            designFourPole (m, fv, fv.currentCutoff);
            out[j] = fourPoleStep (m, fv, x[j]);
        }
    }
}

void renderVoice (Filter& m, int v, bool restart, SettledFourPole* settled, int& settledCount)
{
    FilterVoice& fv = m.voice[v];
    SignalBuffer& out = m.output.voice[v];
    shiftHistory (out);

    // The delay line: the last kInputDelay samples of the previous block, then this block
    std::memmove (fv.input, fv.input + m.block, sizeof (float) * Filter::kInputDelay);
    gatherAudio (m, v, fv.input + Filter::kInputDelay);
    const bool modulationConstant = gatherModulation (m, v);

    const double chaos = nextChaos (m);
    // One step per rendered voice and block. The drift is a single slow value for the whole
    // filter, so the voices wander together.
    m.drift -= (m.drift - (float) (1.0 - 2.0 * chaos)) * m.driftRate;
    // Also carries a running voice to a new note cutoff, 7 percent of the way per block: without
    // drift, a change from 100 to 200 Hz passes 107 and 113.5. A restart jumps to the note cutoff
    // instead.
    fv.cutoffTarget -= (fv.cutoffTarget - (1.0f + m.drift * m.driftAmount) * fv.noteCutoff) * kCutoffDriftGlide;

    if (fv.type != fv.lastType)
    {
        fv.lastType = fv.type;
        // The memories and coefficients belong to the former type's design, so the new type starts
        // without them.
        restart = true;
    }
    if (fv.mode == kFourPole)
        renderFourPole (m, fv, restart, modulationConstant, fv.input, out.data, settled, settledCount);
    else
        renderTwoPole (m, fv, restart, modulationConstant, fv.input, out.data);
}

void setRate (Filter& m, float rate)
{
    m.sampleRate = rate;
    m.samplesPerMs = rate * 0.001f;
    m.samplePeriod = 1.0f / rate;
    m.cutoffCeiling = kCeilingRatio * rate;
    // The three time constants are in ms, so a rate change keeps the glide times: 0.3 ms is 14.4
    // samples at 48000 Hz.
    m.coefficientSmoothing = onePoleCoefficient (m.samplesPerMs, 0.3);
    m.cutoffGlide = onePoleCoefficient (m.samplesPerMs, 5.0);
    m.resonanceSmoothing = onePoleCoefficient (m.samplesPerMs, 0.5);
}

bool usable (const TableRef& t)
{
    // A lookup needs at least two entries and a range that is not empty.
    return t.table != nullptr && t.count > 1 && t.upper > t.lower;
}

} // namespace

int Filter::allocate (Filter& m, const FilterSettings& s, int sampleRate)
{
    // Drops the buffers of an earlier allocation first, so allocate can be called again. Each
    // failure below also returns 1.
    free (m);
    const ModuleConfig& config = s.config;
    if (config.block < 1 || config.history < 0 || config.history > config.block)
        return 1;
    m.block = config.block;
    m.history = config.history;
    m.voices = std::clamp (config.voices, 1, kMaxVoices);
    setRate (m, sampleRate > 0 ? (float) sampleRate : 44100.0f);

    m.chaos = 0.1;
    m.chaosFactor = 1.0;
    m.drift = 0.0f;
    m.driftRate = 0.000002f;
    m.driftAmount = 1.0f;
    std::fill (std::begin (m.audioAmount), std::end (m.audioAmount), 0.0f);
    std::fill (std::begin (m.modulationAmount), std::end (m.modulationAmount), 0.0f);

    // The shared tables are taken only as a pair; if either is unusable, the filter builds both
    // for itself.
    if (usable (s.exp512) && usable (s.tangent))
    {
        m.exp512 = s.exp512;
        m.tangent = s.tangent;
    }
    else
    {
        if (! m.ownTables.build())
            return 1;
        m.exp512 = m.ownTables.exp512.ref();
        m.tangent = m.ownTables.tangent.ref();
    }

    const int inputLength = m.block + kInputDelay;
    m.inputStorage = allocateFloats (kMaxVoices * inputLength);
    m.modulationSum = allocateFloats (m.block);
    if (! m.output.allocate (m.history, m.block, 0) || m.inputStorage == nullptr || m.modulationSum == nullptr)
    {
        free (m);
        return 1;
    }
    for (int v = 0; v < kMaxVoices; ++v)
    {
        m.voice[v] = FilterVoice {};
        // Set after the reset above, which would wipe the pointer. All voices share one
        // allocation, cut into strips of block + kInputDelay samples.
        m.voice[v].input = m.inputStorage + v * inputLength;
    }
    m.uses.reset();
    m.active.set (0);
    m.wasActive.set (0);
    return 0;
}

void Filter::setSampleRate (Filter& m, float rate)
{
    if (! std::isfinite (rate) || rate <= 0.0f)
        return;
    setRate (m, rate);
    // Designs and cutoffs belong to the old rate: every voice starts afresh
    for (auto& fv : m.voice)
        fv.lastRenderedState = kVoiceIdle;
}

int Filter::update (Filter& m, FilterSettings& s, int code)
{
    switch (code)
    {
        case voiceSettingsCode:
        {
            FilterVoice& fv = m.voice[clampVoice (s.voice, m.voices)];
            fv.notchRatio = std::isfinite (s.notchRatio) ? std::clamp (s.notchRatio, kMinNotchRatio, kMaxNotchRatio) : 1.0f;
            // A NaN or infinite frequency leaves the last good cutoff in place.
            if (std::isfinite (s.frequency))
                fv.noteCutoff = std::max (s.frequency, 0.0f);
            // A negative resonance would turn the feedback into an unstable one
            const float resonance = std::isnan (s.resonance) ? 0.0f : std::clamp (s.resonance, 0.0f, kMaxResonance);
            switch (s.mode)
            {
                case kFilterFourPoleLowPass:
                {
                    fv.type = kFilterFourPoleLowPass;
                    fv.mode = kFourPole;
                    // A setting of 10 gives a feedback of 2; from 20 upward it stays at 4.
                    const float k = std::min (resonance * 0.2f, kMaxFourPoleResonance);
                    // Turning the resonance up to the edge on a nearly silent voice needs a new
                    // burst, since there is nothing left to ring. A voice that still sounds keeps
                    // its signal free of added noise.
                    if ((double) k > kExcitationThreshold && k != fv.resonanceTarget)
                    {
                        fv.excitationPeriod = periodOf (fv.noteCutoff);
                        if (fv.peak < kExcitationPeak)
                            fv.excitationBlocks = excitationBlocksFor (m, fv);
                    }
                    fv.resonanceTarget = k;
                    break;
                }
                case kFilterBandPass:
                case kFilterNotch:
                    fv.type = s.mode;
                    fv.mode = kTwoPole;
                    // The added 0.01 keeps q above 0, because the designs divide by it.
                    fv.resonanceTarget = resonance + 0.01f;
                    break;
                case kFilterHighPass:
                case kFilterLowPass:
                    fv.type = s.mode;
                    fv.mode = kTwoPole;
                    // A setting of 0 gives q = 0.707, a response without a resonant peak; 5 gives
                    // 20.707.
                    fv.resonanceTarget = resonance * 4.0f + 0.707f;
                    break;
                default:
                    break; // an unknown type leaves the voice's type alone
            }
            break;
        }
        case audioAmountsCode:
            std::copy (std::begin (s.audioAmount), std::end (s.audioAmount), m.audioAmount);
            break;
        case modulationAmountsCode:
            std::copy (std::begin (s.modulationAmount), std::end (s.modulationAmount), m.modulationAmount);
            break;
        case voiceStateCode:
            m.voice[clampVoice (s.voice, m.voices)].state = s.state;
            break;
        case voiceCountCode:
            setModuleVoices (m.voices, s.voices, [&] (int v) {
                // Clearing lastRenderedState too makes the voice restart its filter when it plays
                // again.
                m.voice[v].state = m.voice[v].lastRenderedState = kVoiceIdle;
                m.output.clear (v);
            });
            break;
        case driftCode:
            m.driftAmount = std::isfinite (s.driftAmount) ? s.driftAmount : 0.0f;
            // A factor of at most 1 cannot carry the drift past the value it is heading for.
            m.driftRate = std::isnan (s.driftRate) ? 0.0f : std::clamp (s.driftRate, 0.0f, 1.0f);
            break;
        default:
            break;
    }
    return 0;
}

SignalBuffer* Filter::getOutput (Filter& m, int code, int voice)
{
    if (code != 0 || voice < 0 || voice >= kMaxVoices)
        return nullptr;
    addReader (m.uses, m.active, m.wasActive);
    return &m.output.voice[voice];
}

void Filter::releaseOutput (Filter& m, int code, int voice)
{
    // The same tests as in getOutput: a request that got no buffer counted no reader and must not
    // remove one.
    if (code != 0 || voice < 0 || voice >= kMaxVoices)
        return;
    removeReader (m.uses, m.active);
}

void Filter::setInput (Filter& m, int slot, SignalBuffer* source, int voice)
{
    // Slots 0 to 2 are the modulation inputs and 3 to 7 the audio inputs.
    if (slot >= 0 && slot < 8 && voice >= 0 && voice < kMaxVoices)
        m.inputs[slot].set (voice, source);
}

void Filter::clearInput (Filter& m, int slot, int voice)
{
    if (slot >= 0 && slot < 8 && voice >= 0 && voice < kMaxVoices)
        m.inputs[slot].clear (voice);
}

bool Filter::isActive (const Filter& m)
{
    return m.active.get() != 0;
}

void Filter::render (Filter& m)
{
    if (m.active.get() == 0)
    {
        // The flag is raised when a reader connects, so the buffers are zeroed after use and not
        // in every unused block.
        if (m.wasActive.take())
            m.output.clearAll();
        return;
    }
    // Each voice adds at most one entry per block, so the array cannot overflow.
    SettledFourPole settled[kMaxVoices];
    int settledCount = 0;
    for (int v = 0; v < m.voices; ++v)
    {
        FilterVoice& fv = m.voice[v];
        if (fv.state == kVoiceActive)
        {
            // The state of the previous render decides the restart: a voice that was idle for a
            // block begins with empty memories and its cutoff at the note.
            renderVoice (m, v, fv.lastRenderedState != kVoiceActive, settled, settledCount);
            fv.lastRenderedState = kVoiceActive;
        }
        else
        {
            fv.lastRenderedState = kVoiceIdle;
        }
    }
    // Must follow the loop: until then the queued voices have no output for this block.
    runFourPoles (m, settled, settledCount);
}

void Filter::free (Filter& m)
{
    m.output.free();
    freeFloats (m.inputStorage);
    freeFloats (m.modulationSum);
    for (auto& fv : m.voice)
        fv.input = nullptr;
    m.ownTables.free();
    // The references may point into the tables just freed, so they are reset with them.
    m.exp512 = {};
    m.tangent = {};
}

} // namespace vornix
