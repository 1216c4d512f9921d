/*
 * Checks an envelope generator against arithmetic done apart from it. EnvelopeRig holds a
 * generator with two voices and one gate buffer that feeds both; set sends the times and levels,
 * and block fills the gate, renders and returns voice 0's samples. coefficient turns a time
 * constant into the step of a one-pole segment, and closedFormEnvelope uses it to predict a whole
 * curve from powers instead of recursion. Further tests read states, coefficients or buffers
 * directly to check time floors, level limits, gate thresholds, repeated sustain blocks and the
 * clearing of voices.
 */
#include "EnvelopeGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vornix;

namespace {

constexpr int kBlock = 44;
constexpr int kHistory = 9;

/** One envelope with two voices and a gate input that the test drives. */
struct EnvelopeRig
{
    EnvelopeGenerator envelope;
    EnvelopeSettings settings;
    SignalBuffer gate;
    // Holds the history as well as the block. gate works in this memory, so the vector must keep
    // its size once bound.
    std::vector<float> gateStorage = std::vector<float> (kHistory + kBlock, 0.0f);
    SignalBuffer* output[2] {};

    explicit EnvelopeRig (float rate = 44100.0f)
    {
        settings.config = { 2, kBlock, kHistory };
        EXPECT_EQ (0, EnvelopeGenerator::allocate (envelope, settings, 44100));
        // allocate is given 44100 whatever the test asks for, so another rate reaches the
        // generator as a change after allocation.
        EnvelopeGenerator::setSampleRate (envelope, rate);
        bindSignal (gate, gateStorage.data(), kHistory, kBlock, 1, 1);
        // Both voices read the same gate and so pass through the same states. getOutput also makes
        // the rig a reader, without which state answers idle.
        for (int v = 0; v < 2; ++v)
        {
            EnvelopeGenerator::setInput (envelope, 0, &gate, v);
            output[v] = EnvelopeGenerator::getOutput (envelope, 80, v);
        }
    }

    ~EnvelopeRig() { EnvelopeGenerator::free (envelope); }

    void set (float attack, float decay, float sustain, float release)
    {
        // Hold is kept at 0 and the peak goes back to 1 on each call, so a test that wants another
        // peak sets it afterwards and calls update itself.
        settings.attack = attack;
        settings.hold = 0.0f;
        settings.decay = decay;
        settings.release = release;
        settings.peak = 1.0f;
        settings.sustainLevel = sustain;
        EnvelopeGenerator::update (envelope, settings, EnvelopeGenerator::settingsCode);
    }

    /** Renders one block with the gate at x and returns voice 0's samples. */
    std::vector<float> block (float x)
    {
        fillBlock (gate, x);
        EnvelopeGenerator::render (envelope);
        // The samples are copied out, so a returned block stays as it was when the next one is
        // rendered.
        return { output[0]->data, output[0]->data + kBlock };
    }

    int state (int v = 0) const { return EnvelopeGenerator::state (envelope, v); }
};

double coefficient (float rate, float ms)
{
    return (double) (float) (1.0 - std::exp (-1.0 / ((double) (rate * 0.001f) * ms)));
}

// One run of the closed-form test. Times are in milliseconds, sustain is a level below or at the
// peak of 1, and the gate's fall and the length of the run are counted in blocks.
struct EnvelopeCase
{
    float rate;
    float attack, decay, sustain, release;
    int gateOffBlock;
    int blocks;
};

/**
    The envelope written from the closed form of each one-pole segment,
    y(n) = T + (y0 - T)(1 - k)^n, with the hand-over rules between segments.
*/
std::vector<float> closedFormEnvelope (const EnvelopeCase& c)
{
    // Attack and decay stretch the set time by 1.5 and 1.1, and their targets lie beyond the
    // levels at which they end. The floors are 0.3, 1 and 10 ms; the 2 ms of the sustain glide
    // depend on no setting.
    const double kA = coefficient (c.rate, std::max (1.5f * c.attack, 0.3f));
    const double kD = coefficient (c.rate, std::max (1.1f * c.decay, 1.0f));
    const double kS = coefficient (c.rate, 2.0f);
    const double kR = coefficient (c.rate, std::max (c.release, 10.0f));
    const double s = c.sustain;

    enum { attack, decay, sustain, release, done } segment = attack;
    double from = 0.0, y = 0.0;
    int start = 0;
    // The + 1 makes the first sample of a segment a full step away from its start level; an
    // exponent of 0 would repeat the old level for one sample.
    auto glide = [&] (double target, double k, int i) { return target + (from - target) * std::pow (1.0 - k, i - start + 1); };
    // The sample that ends a segment still belongs to it, so the next segment starts at i + 1 from
    // that sample's level.
    auto next = [&] (auto to, int i) { segment = to; start = i + 1; from = y; };

    std::vector<float> out;
    for (int i = 0; i < c.blocks * kBlock; ++i)
    {
        // The gate's fall acts on the first sample of its block, so start is i and not i + 1, and
        // from is the level of the sample before. It cuts short whatever segment is running, but
        // does not revive a finished envelope.
        if (i == c.gateOffBlock * kBlock && segment != done)
        {
            segment = release;
            start = i;
            from = y;
        }
        switch (segment)
        {
            case attack:
                y = glide (1.5, kA, i);
                // The curve is still rising towards 1.5 when it passes 0.999, and the level then
                // becomes exactly 1, the value from which the decay starts.
                if (y > 0.999)
                {
                    y = 1.0;
                    next (decay, i);
                }
                break;
            case decay:
                y = glide (s - 0.1, kD, i);
                // With s = 1 the first decay sample is already below 1.001, so the decay lasts a
                // single sample.
                if (y < s + 0.001)
                    next (sustain, i);
                break;
            case sustain:
                y = glide (s, kS, i);
                break;
            case release:
                y = glide (-0.1, kR, i);
                // From a level of 1 the release takes ln(1.1 / 0.1001), about 2.4 time constants,
                // to fall below 0.0001. The level is then set to exactly 0 and stays there.
                if (y < 0.0001)
                {
                    y = 0.0;
                    segment = done;
                }
                break;
            case done:
                break;
        }
        out.push_back ((float) y);
    }
    return out;
}

/** Index of the first sample at or past which pred holds, -1 if none. */
template <typename Pred>
int firstIndex (const std::vector<float>& x, int from, Pred pred)
{
    for (int i = from; i < (int) x.size(); ++i)
        if (pred (x[i]))
            return i;
    return -1;
}

} // namespace

TEST (EnvelopeGenerator, SegmentsFollowTheClosedFormOnePoleSolution)
{
    // In the first case the gate falls after 60 x 44 = 2640 samples, about 60 ms, while the decay
    // is near 0.67, so that run skips the sustain. The second holds the gate into the sustain. The
    // lengths let each release end, which the idle check after the loop needs.
    const EnvelopeCase cases[] = {
        { 44100.0f, 10.0f, 50.0f, 0.5f, 100.0f, 60, 300 },
        { 48000.0f, 200.0f, 300.0f, 1.0f, 200.0f, 600, 1200 },   // AR: decay hands over at once
        { 96000.0f, 100.0f, 20.0f, 0.3f, 30.0f, 1, 40 },         // released during the attack
        { 44100.0f, 0.0f, 0.0f, 0.95f, 0.0f, 3, 30 },            // every floor: attack, decay, sustain in one block
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, A " << c.attack << " D " << c.decay << " S " << c.sustain);
        EnvelopeRig rig (c.rate);
        rig.set (c.attack, c.decay, c.sustain, c.release);

        std::vector<float> rendered;
        for (int b = 0; b < c.blocks; ++b)
        {
            const auto block = rig.block (b < c.gateOffBlock ? 1.0f : 0.0f);
            rendered.insert (rendered.end(), block.begin(), block.end());
            // With the floors at 44.1 kHz the attack takes 15 samples and the decay 18, so 33 of
            // the first block's 44 samples bring the envelope to its sustain.
            if (b == 0 && c.attack == 0.0f)
            {
                EXPECT_EQ (kEnvelopeSustain, rig.state());
            }
        }
        const auto expected = closedFormEnvelope (c);
        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_NEAR (expected[i], rendered[i], 2.0e-6) << "sample " << i;

        EXPECT_EQ (kEnvelopeIdle, rig.state());
        EXPECT_EQ (0.0f, rendered.back());
    }
}

TEST (EnvelopeGenerator, SegmentEndsMatchTheirAnalyticTimes)
{
    // 10 ms attack at 44.1 kHz aims at 1.5 with a 15 ms constant and stops at 0.999:
    // n = ln(1 - 0.999 / 1.5) / ln(1 - k) samples.
    const float rate = 44100.0f;
    EnvelopeRig rig (rate);
    rig.set (10.0f, 40.0f, 0.6f, 80.0f);
    std::vector<float> out;
    for (int b = 0; b < 400; ++b)
    {
        const auto block = rig.block (b < 150 ? 1.0f : 0.0f);
        out.insert (out.end(), block.begin(), block.end());
    }

    // Solves y(n) = T + (y0 - T)(1 - k)^n for the first whole n at which the level has reached
    // end. The result is a count, hence the - 1 where an index from 0 is wanted.
    auto samplesTo = [] (double from, double target, double end, double k) {
        return (int) std::ceil (std::log ((end - target) / (from - target)) / std::log (1.0 - k));
    };
    // ln(0.334) / ln(1 - k) is about 725.4, so the 726th sample, index 725, is the first at the
    // peak.
    const int attackEnd = samplesTo (0.0, 1.5, 0.999, coefficient (rate, 15.0f)) - 1;
    EXPECT_EQ (attackEnd, firstIndex (out, 0, [] (float y) { return y == 1.0f; }));

    // The decay's constant is 44 ms or 1940.4 samples. Falling from 1 towards 0.5 as far as 0.601
    // takes 3104 samples, which gives index 725 + 3104 = 3829, well before the gate falls at 6600.
    const int decayEnd = attackEnd + samplesTo (1.0, 0.5, 0.601, coefficient (rate, 1.1f * 40.0f));
    EXPECT_EQ (decayEnd, firstIndex (out, attackEnd, [] (float y) { return y < 0.601f; }));

    const int releaseStart = 150 * kBlock;
    const double level = out[releaseStart - 1];
    // level is the last sample before the release and counts as step 0, so step n has the index
    // releaseStart - 1 + n.
    const int releaseEnd = releaseStart - 1 + samplesTo (level, -0.1, 0.0001, coefficient (rate, 80.0f));
    EXPECT_EQ (releaseEnd, firstIndex (out, releaseStart, [] (float y) { return y == 0.0f; }));
}

TEST (EnvelopeGenerator, TimesBelowTheirFloorsUseTheFloor)
{
    struct Case
    {
        float attack, decay, release;
        float attackMs, decayMs, releaseMs;   // effective times
    };
    // 0.19 x 1.5 = 0.285 and 0.9 x 1.1 = 0.99 lie just under their floors, while the third row
    // lies above them. NaN and infinity take the floor too: an infinite release time acts as 10
    // ms.
    const Case cases[] = {
        { 0.0f, 0.0f, 0.0f, 0.3f, 1.0f, 10.0f },
        { 0.19f, 0.9f, 9.9f, 0.3f, 1.0f, 10.0f },
        { 1.0f, 10.0f, 20.0f, 1.5f, 11.0f, 20.0f },
        { -5.0f, -1.0f, -3.0f, 0.3f, 1.0f, 10.0f },
        { NAN, NAN, INFINITY, 0.3f, 1.0f, 10.0f },
    };
    for (const auto& c : cases)
    {
        EnvelopeRig rig (48000.0f);
        rig.set (c.attack, c.decay, 0.5f, c.release);
        EXPECT_FLOAT_EQ ((float) coefficient (48000.0f, c.attackMs), rig.envelope.attackCoefficient) << c.attack;
        EXPECT_FLOAT_EQ ((float) coefficient (48000.0f, c.decayMs), rig.envelope.decayCoefficient) << c.decay;
        EXPECT_FLOAT_EQ ((float) coefficient (48000.0f, c.releaseMs), rig.envelope.releaseCoefficient) << c.release;
        // set sends a hold of 0, so the hold shows its own floor of 1 ms.
        EXPECT_FLOAT_EQ ((float) coefficient (48000.0f, 1.0f), rig.envelope.holdCoefficient);
    }
}

TEST (EnvelopeGenerator, LevelsFarBeyondFullScaleAreKeptTo16)
{
    for (const float sustain : { 3.0e38f, -3.0e38f, 1.0e9f })
    {
        EnvelopeRig rig;
        rig.set (1.0f, 1.0f, sustain, 10.0f);
        // set has just sent a peak of 1, so the huge peak needs an update of its own.
        rig.settings.peak = 3.0e38f;
        EnvelopeGenerator::update (rig.envelope, rig.settings, EnvelopeGenerator::settingsCode);
        // The sign survives the limit: a hugely negative sustain ends at the negative limit, not
        // at 0.
        EXPECT_EQ (sustain > 0.0f ? kAmountLimit : -kAmountLimit, rig.envelope.sustainLevel) << sustain;
        EXPECT_EQ (kAmountLimit, rig.envelope.peak);
        // The bound leaves room for an attack that aims at 1.5 times the peak.
        for (int b = 0; b < 100; ++b)
            for (float y : rig.block (1.0f))
                ASSERT_TRUE (std::isfinite (y) && std::abs (y) <= 1.5f * kAmountLimit) << sustain << ", block " << b << ": " << y;
    }
}

// A settled sustain repeats its last block without computing it again; a new sustain level,
// a new rate or the gate's fall must still move it at once.
TEST (EnvelopeGenerator, ASettledSustainStillFollowsEveryChange)
{
    EnvelopeRig rig;
    rig.set (1.0f, 5.0f, 0.5f, 10.0f);
    // 400 blocks last about 0.4 s, many times the 2 ms of the sustain glide, so the level has
    // stopped moving and two blocks can be equal sample for sample.
    std::vector<float> settled;
    for (int b = 0; b < 400; ++b)
        settled = rig.block (1.0f);
    ASSERT_EQ (kEnvelopeSustain, rig.state());
    EXPECT_EQ (settled, rig.block (1.0f));
    EXPECT_NEAR (0.5f, settled[43], 1e-6f);

    rig.set (1.0f, 5.0f, 0.25f, 10.0f);
    std::vector<float> moved;
    for (int b = 0; b < 400; ++b)
        moved = rig.block (1.0f);
    EXPECT_NEAR (0.25f, moved[43], 1e-6f);

    EnvelopeGenerator::setSampleRate (rig.envelope, 96000.0f);
    // The coefficient kept for the repeated block differs from the new one, so that block no
    // longer fits the current rate. The level has to stay at 0.25 all the same.
    EXPECT_NE (rig.envelope.sustainCoefficient, rig.envelope.repeatCoefficient[0]);
    EXPECT_NEAR (0.25f, rig.block (1.0f)[43], 1e-6f);

    const std::vector<float> released = rig.block (0.0f);
    EXPECT_EQ (kEnvelopeRelease, rig.state());
    EXPECT_LT (released[43], released[0]);
}

TEST (EnvelopeGenerator, RateChangeKeepsTheTimesInMilliseconds)
{
    EnvelopeRig rig;
    rig.set (10.0f, 20.0f, 0.5f, 30.0f);
    // set is not called again, so the new coefficients must come from the times the generator
    // already has: 10 x 1.5 = 15 ms and 20 x 1.1 = 22 ms.
    EnvelopeGenerator::setSampleRate (rig.envelope, 96000.0f);
    EXPECT_FLOAT_EQ ((float) coefficient (96000.0f, 15.0f), rig.envelope.attackCoefficient);
    EXPECT_FLOAT_EQ ((float) coefficient (96000.0f, 22.0f), rig.envelope.decayCoefficient);
    EXPECT_FLOAT_EQ ((float) coefficient (96000.0f, 30.0f), rig.envelope.releaseCoefficient);
    EXPECT_FLOAT_EQ ((float) coefficient (96000.0f, 2.0f), rig.envelope.sustainCoefficient);
}

TEST (EnvelopeGenerator, GateHasHysteresisBetweenPointOneAndPointFour)
{
    EnvelopeRig rig;
    rig.set (50.0f, 50.0f, 0.5f, 50.0f);
    const struct
    {
        float gate;
        int state;
    } steps[] = {
        { 0.3f, kEnvelopeIdle },      // between the thresholds from low: stays low
        { 0.41f, kEnvelopeAttack },   // rise
        { 0.35f, kEnvelopeAttack },   // between the thresholds from high: stays high
        { 0.11f, kEnvelopeAttack },
        { 0.09f, kEnvelopeRelease },  // fall
        { 0.39f, kEnvelopeRelease },
        { 0.5f, kEnvelopeAttack },    // a new rise restarts the attack from the level reached
    };
    float levelBeforeRestart = 0.0f;
    for (const auto& step : steps)
    {
        // Read before each render, so after the loop it holds the level just before the last step
        // restarts the attack, about 0.05.
        levelBeforeRestart = rig.output[0]->data[kBlock - 1];
        rig.block (step.gate);
        EXPECT_EQ (step.state, rig.state()) << "gate " << step.gate;
        EXPECT_EQ (step.state, rig.state (1)) << "gate " << step.gate;
    }
    EXPECT_GT (levelBeforeRestart, 0.0f);
    EXPECT_GT (rig.output[0]->data[0], levelBeforeRestart);
}

TEST (EnvelopeGenerator, LosingItsLastReaderClearsEveryVoiceOnce)
{
    EnvelopeRig rig;
    rig.set (1.0f, 1.0f, 0.8f, 100.0f);
    for (int b = 0; b < 5; ++b)
        rig.block (1.0f);
    ASSERT_EQ (kEnvelopeSustain, EnvelopeGenerator::state (rig.envelope, 1));
    ASSERT_GT (rig.output[1]->data[kBlock - 1], 0.5f);

    // The rig took one reader for each voice, so both have to go.
    for (int v = 0; v < 2; ++v)
        EnvelopeGenerator::releaseOutput (rig.envelope, 80, v);
    EXPECT_EQ (kEnvelopeIdle, EnvelopeGenerator::state (rig.envelope, 0));   // nobody reads it
    rig.block (1.0f);
    for (int v = 0; v < 2; ++v)
    {
        // Reads the stored state itself, since state already answers idle once there is no reader.
        EXPECT_EQ (kEnvelopeIdle, rig.envelope.voiceState[v].load());
        for (int i = -kHistory; i < kBlock; ++i)
            EXPECT_EQ (0.0f, rig.output[v]->data[i]);
    }
}

TEST (EnvelopeGenerator, VoiceCountChangeIdlesAndClearsTheDroppedVoices)
{
    EnvelopeRig rig;
    rig.set (1.0f, 1.0f, 0.8f, 100.0f);
    rig.block (1.0f);
    ASSERT_NE (kEnvelopeIdle, rig.state (1));

    rig.settings.voices = 1;
    EnvelopeGenerator::update (rig.envelope, rig.settings, EnvelopeGenerator::voiceCountCode);
    // The state is idle straight after update, while the buffer is checked after the next render,
    // in which voice 0 plays on.
    EXPECT_EQ (kEnvelopeIdle, rig.state (1));
    rig.block (1.0f);
    EXPECT_EQ (0.0f, rig.output[1]->data[kBlock - 1]);
    EXPECT_GT (rig.output[0]->data[kBlock - 1], 0.5f);

    // code 53 idles one voice, its index clamped to the voices in use
    rig.settings.voice = 7;
    EnvelopeGenerator::update (rig.envelope, rig.settings, EnvelopeGenerator::idleVoiceCode);
    // With one voice in use the index 7 becomes 0, so the sounding voice is the one that goes
    // idle.
    EXPECT_EQ (kEnvelopeIdle, rig.state (0));
}
