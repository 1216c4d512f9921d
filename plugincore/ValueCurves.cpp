/*
 * Maps parameter words to settings by straight lines between evenly spaced table points. One
 * template does the interpolation, and the public curves differ just in the table they hand it.
 * The amount curve can also be run backwards, which snapping relies on to turn an amount into a
 * word. Synced rates use no table but sixteen equal steps.
 */
#include "ValueCurves.h"

#include "WordConversion.h"

namespace vornix {

namespace {

// With 11 points, word 0.45 lands at 4.5, halfway between points 4 and 5, so the amount curve
// gives 0.5 * 0.1 + 0.5 * 0.2 = 0.15.
template <int Size>
float evaluate (const float (&p)[Size], float x) noexcept
{
    constexpr int n = Size - 1;
    if (x >= 1.0f)
        return p[n];
    // Written as a negated comparison so that NaN, for which comparisons are false, also takes the
    // first point.
    if (! (x >= 0.0f))
        return p[0];
    const float nx = (float) n * x;
    // k is the lower point of the segment and has to stay within 0..n - 1, because p[k + 1] is
    // read below.
    const int k = wordToInt (nx, 0, n - 1, 0);
    const float f = nx - (float) k;
    return (1.0f - f) * p[k] + f * p[k + 1];
}

// Points must keep rising strictly: amountCurveInverse searches them in order and divides by the
// gap between neighbours.
constexpr float kAmount[] = { 0.0f, 0.01f, 0.025f, 0.05f, 0.1f, 0.2f, 0.3f, 0.5f, 0.7f, 0.8f, 1.0f };
// The amount table mirrored around zero, so word 0.5 is exactly no modulation.
constexpr float kBipolarAmount[] = { -1.0f, -0.8f, -0.7f, -0.5f, -0.3f, -0.2f, -0.1f, -0.05f, -0.025f, -0.01f, 0.0f,
                                     0.01f, 0.025f, 0.05f, 0.1f, 0.2f, 0.3f, 0.5f, 0.7f, 0.8f, 1.0f };
// Seven points make steps of a sixth: word 0.5 falls on the fourth point, 300 Hz.
constexpr float kCutoff[] = { 10.0f, 30.0f, 100.0f, 300.0f, 1000.0f, 3000.0f, 20000.0f };
constexpr float kLowFrequency[] = { 0.03f, 0.05f, 0.1f, 0.3f, 0.5f, 1.0f, 3.0f, 5.0f, 10.0f, 20.0f, 30.0f };
constexpr float kNoiseTimbre[] = { 0.99f, 0.98f, 0.95f, 0.9f, 0.85f, 0.8f, 0.7f, 0.6f, 0.5f, 0.3f, 0.0f };
constexpr float kDelayTime[] = { 1.0f, 20.0f, 50.0f, 70.0f, 100.0f, 200.0f, 500.0f, 700.0f, 1000.0f, 2000.0f, 3000.0f };
constexpr float kMix[] = { 0.0f, 0.01f, 0.05f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.8f, 1.0f };
constexpr float kAttack[] = { 0.5f, 5.0f, 10.0f, 50.0f, 100.0f, 500.0f, 1000.0f, 5000.0f, 10000.0f };
constexpr float kDecay[] = { 1.0f, 7.0f, 20.0f, 50.0f, 100.0f, 500.0f, 1000.0f, 5000.0f, 30000.0f };
// The ends are one semitone down and up, 2^(-1/12) and 2^(1/12), and word 0.5 leaves the frequency
// unchanged.
constexpr float kFineTune[] = { 0.9438743f, 0.9615f, 0.9804f, 0.9852f, 0.99f, 1.0f, 1.01f, 1.015f, 1.02f, 1.04f, 1.0594631f };
constexpr float kNotch[] = { 0.25f, 0.3333333f, 0.5f, 1.0f, 2.0f, 3.0f, 4.0f };
constexpr float kPan[] = { 0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f };
constexpr float kRate[] = { 0.001f, 0.1f, 0.5f, 1.0f, 2.0f, 5.0f, 10.0f, 12.0f, 15.0f, 20.0f, 100.0f };
constexpr float kResonance[] = { 0.0f, 0.1f, 0.2f, 0.5f, 1.0f, 2.0f, 3.0f, 5.0f, 10.0f, 15.0f, 20.0f };
constexpr float kResonance24[] = { 0.0f, 1.0f, 5.0f, 12.0f, 17.0f, 19.0f, 19.2f, 19.6f, 19.8f, 19.99f, 20.0f };
constexpr float kTime[] = { 0.01f, 2.0f, 5.0f, 10.0f, 20.0f, 50.0f, 100.0f, 200.0f, 500.0f, 1000.0f, 5000.0f };
constexpr float kWidth[] = { 0.95f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.46f, 0.38f, 0.3f, 0.2f, 0.02f };
constexpr float kSequencerWidth[] = { 0.001f, 0.01f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.99f };
// Unity gain (0 dB) sits at word 0.7, not at the middle, where the curve gives -20 dB.
constexpr float kVolume[] = { -200.0f, -80.0f, -60.0f, -40.0f, -30.0f, -20.0f, -10.0f, 0.0f, 5.0f, 10.0f, 20.0f };

} // namespace

float amountCurve (float x) noexcept { return evaluate (kAmount, x); }
float bipolarAmountCurve (float x) noexcept { return evaluate (kBipolarAmount, x); }
float cutoffCurve (float x) noexcept { return evaluate (kCutoff, x); }
float lowFrequencyCurve (float x) noexcept { return evaluate (kLowFrequency, x); }
float noiseTimbreCurve (float x) noexcept { return evaluate (kNoiseTimbre, x); }
float delayTimeCurve (float x) noexcept { return evaluate (kDelayTime, x); }
float mixCurve (float x) noexcept { return evaluate (kMix, x); }
float attackCurve (float x) noexcept { return evaluate (kAttack, x); }
float decayCurve (float x) noexcept { return evaluate (kDecay, x); }
// Release shares the decay table, so a change to kDecay moves both.
float releaseCurve (float x) noexcept { return evaluate (kDecay, x); }
float fineTuneCurve (float x) noexcept { return evaluate (kFineTune, x); }
float notchCurve (float x) noexcept { return evaluate (kNotch, x); }
float panCurve (float x) noexcept { return evaluate (kPan, x); }
float rateCurve (float x) noexcept { return evaluate (kRate, x); }
float resonanceCurve (float x) noexcept { return evaluate (kResonance, x); }
float resonance24Curve (float x) noexcept { return evaluate (kResonance24, x); }
float timeCurve (float x) noexcept { return evaluate (kTime, x); }
float widthCurve (float x) noexcept { return evaluate (kWidth, x); }
float sequencerWidthCurve (float x) noexcept { return evaluate (kSequencerWidth, x); }
float volumeCurve (float x) noexcept { return evaluate (kVolume, x); }

// Finds the segment that holds y and reverses its line. For y = 0.15 the search stops at i = 5,
// and (4 + 0.05 / 0.1) / 10 gives word 0.45.
float amountCurveInverse (float y) noexcept
{
    constexpr int n = (int) (sizeof (kAmount) / sizeof (kAmount[0])) - 1;
    if (y >= 1.0f)
        return 1.0f;
    if (! (y >= 0.0f))
        return 0.0f;
    int i = 1;
    // A y equal to a point moves on to the next segment, where its fraction is 0, so the result is
    // the same word.
    while (i < n && ! (y < kAmount[i]))
        ++i;
    return ((float) (i - 1) + (y - kAmount[i - 1]) / (kAmount[i] - kAmount[i - 1])) / (float) n;
}

int syncDivision (float x) noexcept
{
    if (x < 0.0f)
        return -8;
    const int k = wordToInt (16.0f * x, 0, 15, 0);
    // The codes skip -1 and 0, since dividing by 1 would repeat the plain tempo. Word 0.25 is step
    // 4 and gives -4, 0.4375 is step 7 and gives 1, and 0.5 is step 8 and gives 2.
    return k <= 6 ? k - 8 : k - 6;
}

} // namespace vornix
