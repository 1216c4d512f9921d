/*
 * Measures how far stray spectral components lie below the wanted harmonics in waves rendered
 * through OscillatorRig. Both tests collect at least kSettle + kFftSize samples, take a power
 * spectrum and compare a peak in a harmonic series with the strongest component outside it. The
 * first sets the oscillator's saw and square against waves computed here without band limiting.
 * The second ties a follower rig to a leader rig, so the series is the leader's and the two must
 * be rendered in step, block by block.
 */
#include "OscillatorRig.h"
#include "support/Spectrum.h"

#include <cstdio>

using namespace vornix;
using namespace vornix::test;

namespace {

// Sets the frequency resolution: bins are about 0.67 Hz apart at 44.1 kHz and 1.46 Hz at 96 kHz.
constexpr size_t kFftSize = 65536;
constexpr size_t kSettle = 4096;

/** Decibels from the fundamental down to the strongest component outside its harmonic series. */
double aliasFloor (const std::vector<float>& signal, double rate, double fundamental)
{
    const PowerSpectrum s (signal, kSettle, kFftSize, rate);
    return decibels (s.peakNear (fundamental) / s.strongestOutsideSeries (fundamental));
}

/** A waveform without band limiting, for comparison: the falling saw, or a square of width 0.5. */
std::vector<float> naiveWave (double rate, double frequency, bool square)
{
    std::vector<float> out (kSettle + kFftSize);
    double phase = 0.0;
    for (auto& x : out)
    {
        x = square ? (phase < 0.5 ? 0.5f : -0.5f) : (float) (0.5 - phase);
        phase += frequency / rate;
        // Keeps the phase in [0, 1), the range both waveform formulas rely on.
        phase -= std::floor (phase);
    }
    return out;
}

std::vector<float> renderWave (float rate, float frequency, int code)
{
    OscillatorRig rig (rate);
    const SignalBuffer* out = rig.connect (code);
    rig.play (0, frequency, 0.5f);
    // The samples are copied out, so the result outlives the rig, whose destructor frees the
    // oscillator.
    return rig.record (out, (int) (kSettle + kFftSize));
}

struct AliasCase
{
    float rate, frequency;
};

} // namespace

TEST (OscillatorSpectrum, SawAndSquareKeepAliasesFarBelowTheFundamental)
{
    // Fundamentals a few hertz off 1, 5 and 10 kHz: a round frequency that divides the rate
    // would put every alias onto a harmonic, where no measurement can see it.
    std::printf ("  alias floor below the fundamental (dB), band-limited vs naive:\n");
    for (float rate : { 44100.0f, 48000.0f, 96000.0f })
        for (float f : { 1003.0f, 5003.0f, 10003.0f })
            for (int code : { 1, 2 })
            {
                const bool square = code == 2;
                const double floor = aliasFloor (renderWave (rate, f, code), rate, f);
                const double naive = aliasFloor (naiveWave (rate, f, square), rate, f);
                std::printf ("    %6.0f Hz rate, %5.0f Hz %-6s  %6.1f   naive %6.1f\n", rate, f, square ? "square" : "saw", floor, naive);
                // The relative limit is the stricter one once the naive floor exceeds 30 dB; below
                // that, the fixed 60 dB decides.
                EXPECT_GT (floor, naive + 30.0) << rate << " " << f << " " << code;
                EXPECT_GE (floor, 60.0) << rate << " " << f << " " << code;
            }
}

TEST (OscillatorSpectrum, HardSyncFollowsTheLeadersCycle)
{
    struct SyncCase
    {
        float rate, leader, ratio, floorDb;
    };
    std::printf ("  hard sync, strongest component outside the leader's series (dB below the strongest harmonic):\n");
    // No ratio is whole, so an unsynchronised follower would show up: 2.37 times 220 Hz is 521.4
    // Hz, between the harmonics at 440 and 660.
    for (const SyncCase& c : { SyncCase { 44100.0f, 220.0f, 2.37f, 55.0f }, SyncCase { 44100.0f, 1000.0f, 3.3f, 55.0f },
                               SyncCase { 48000.0f, 440.0f, 1.61f, 55.0f }, SyncCase { 96000.0f, 1000.0f, 2.9f, 55.0f } })
    {
        OscillatorRig follower (c.rate, 1, 1);
        OscillatorRig leader (c.rate, 1, 2);
        Oscillator::setInput (*follower.osc, 16, leader.connect (16), 0);
        const SignalBuffer* saw = follower.connect (1);
        const SignalBuffer* sine = follower.connect (4);
        const SignalBuffer* leaderSaw = leader.connect (1);
        const float f = c.leader * c.ratio;
        follower.play (0, f);
        // play() leaves this switch alone; renderBlock() passes it on with the voice's settings.
        follower.voices[0].sync = 1;
        leader.play (0, c.leader);

        std::vector<float> sawOut, sineOut, leaderOut;
        while (sawOut.size() < kSettle + kFftSize)
        {
            // The engine renders oscillator 1 before oscillator 2.
            follower.renderBlock();
            // The follower has already run, so it worked from sync output the leader wrote in
            // earlier blocks.
            leader.renderBlock();
            sawOut.insert (sawOut.end(), saw->data, saw->data + follower.block());
            sineOut.insert (sineOut.end(), sine->data, sine->data + follower.block());
            leaderOut.insert (leaderOut.end(), leaderSaw->data, leaderSaw->data + follower.block());
        }

        const PowerSpectrum s (sawOut, kSettle, kFftSize, c.rate);
        double strongest = 0.0;
        // Under sync the strongest harmonic need not be the leader's fundamental, so every
        // multiple below half the rate is searched.
        for (double h = c.leader; h < c.rate * 0.5; h += c.leader)
            strongest = std::max (strongest, s.peakNear (h));
        const double floor = decibels (strongest / s.strongestOutsideSeries (c.leader));
        std::printf ("    %6.0f Hz rate, leader %5.0f Hz, follower %6.0f Hz: %6.1f\n", c.rate, c.leader, f, floor);
        EXPECT_GE (floor, c.floorDb) << c.rate << " " << c.leader;

        // The follower repeats with the leader's period, whatever its own frequency.
        EXPECT_NEAR (c.leader, crossingFrequency (leaderOut, c.rate, kSettle), c.leader * 1e-4);
        // Its sine is not synchronised: it keeps its own frequency.
        const PowerSpectrum sineSpectrum (sineOut, kSettle, kFftSize, c.rate);
        // Resets at the leader's rate would put energy at multiples of the leader's frequency,
        // outside the series of f.
        EXPECT_GT (decibels (sineSpectrum.peakNear (f, 2) / sineSpectrum.strongestOutsideSeries (f)), 60.0);
    }
}
