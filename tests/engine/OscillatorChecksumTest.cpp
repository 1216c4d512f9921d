#include "Checksum.h"
#include "OscillatorRig.h"

#include <cmath>
#include <cstdint>

/*
    The oscillator's output pinned down bit for bit in each of its ways of running: keyboard and
    fixed pitch, pitch and width moved per block or per sample, hard sync, drift, at three rates.
    The engine's checksums cover the sounds of two patches; these cover the paths inside the
    generator that work on speed rearranges. Recorded from the generator as it stood before such
    work; a change of sound on purpose records them again.
*/

namespace vornix::test {
namespace {

struct ChecksumCase
{
    const char* name;
    float rate;
    int pitchMode;         ///< 0 keyboard, 1 fixed
    float audioFm;         ///< amount of an audio-rate sine on modulation 2, 0 for none
    float steppedPitch;    ///< amount of a control voltage that steps every few blocks, on modulation 1
    float widthModulation; ///< amount of a control voltage that moves every block, on the width input
    bool sync;             ///< follows a leader oscillator's cycles
    float drift;
    uint64_t expected;
};

constexpr int kVoices = 4;
constexpr int kBlocks = 400;

/** The checksum of every output of every voice; the energy rendered goes to `energy`. */
uint64_t renderCase (const ChecksumCase& c, double& energy)
{
    OscillatorRig rig (c.rate, kVoices);
    OscillatorRig leader (c.rate, kVoices, 2);
    rig.setPitchMode (c.pitchMode);
    rig.setDrift (c.drift);
    rig.setAmounts (c.steppedPitch, c.audioFm, 0.0f, 0.0f, c.widthModulation);

    TestSignal fm (rig.history(), rig.block(), 0);
    TestSignal stepped (rig.history(), rig.block(), 1);
    TestSignal width (rig.history(), rig.block(), 1);
    const SignalBuffer* outputs[kVoices][4];
    for (int v = 0; v < kVoices; ++v)
    {
        for (int code = 1; code <= 4; ++code)
            outputs[v][code - 1] = rig.connect (code, v);
        Oscillator::setInput (*rig.osc, 9, &stepped.buffer, v);
        Oscillator::setInput (*rig.osc, 10, &fm.buffer, v);
        Oscillator::setInput (*rig.osc, 14, &width.buffer, v);
        if (c.sync)
        {
            Oscillator::setInput (*rig.osc, 16, leader.connect (16, v), v);
            leader.connect (1, v);
            leader.play (v, 97.0f + 31.0f * (float) v);
            rig.voices[v].sync = 1;
        }
        rig.play (v, c.pitchMode == 1 ? 40.0f + 377.0f * (float) v : 110.0f * (float) (v + 1) + 3.0f, 0.2f + 0.15f * (float) v);
    }

    Fnv1a checksum;
    long position = 0;
    for (int b = 0; b < kBlocks; ++b)
    {
        fm.writeBlock (position, [] (long n) { return std::sin (0.031 * (double) n); });
        stepped.fill ((float) ((b / 7) % 5) * 0.05f - 0.1f);
        width.fill (0.3f * (float) std::sin (0.02 * (double) b));
        // A voice retriggered, another's width changed, a third stopped for a while.
        if (b == 150)
        {
            rig.stop (1);
            rig.voices[2].width = 0.7f;
        }
        if (b == 160)
            rig.play (1, 523.25f, 0.4f);
        if (b == 250)
            rig.stop (3);
        if (c.sync)
            leader.renderBlock();
        rig.renderBlock();
        for (int v = 0; v < kVoices; ++v)
            for (const SignalBuffer* out : outputs[v])
            {
                checksum.add (out->data, (size_t) rig.block());
                for (int n = 0; n < rig.block(); ++n)
                    energy += (double) out->data[n] * out->data[n];
            }
        position += rig.block();
    }
    return checksum.hash;
}

TEST (OscillatorChecksum, EveryWayOfRunningIsBitIdentical)
{
    const ChecksumCase cases[] = {
        { "keyboard, steady", 44100.0f, 0, 0.0f, 0.0f, 0.0f, false, 0.0f, 0xb599a6b4746a3977ull },
        { "keyboard, stepped pitch and moving width", 44100.0f, 0, 0.0f, 1.0f, 1.0f, false, 0.0f, 0xbfb53655ff2315abull },
        { "keyboard, audio-rate FM with drift", 44100.0f, 0, 0.3f, 1.0f, 1.0f, false, 1.0f, 0xadb4637f3bf77b80ull },
        { "keyboard, synced, audio-rate FM", 48000.0f, 0, 0.1f, 1.0f, 1.0f, true, 0.0f, 0x8baa5b9a5f034fbcull },
        { "keyboard, synced, stepped pitch and moving width", 44100.0f, 0, 0.0f, 1.0f, 1.0f, true, 0.0f, 0xb44f5b01be0d6c31ull },
        { "fixed, audio-rate FM and moving width", 48000.0f, 1, 0.2f, 0.0f, 1.0f, false, 0.0f, 0x22cedee3535d7880ull },
        { "fixed, synced, stepped pitch", 96000.0f, 1, 0.0f, 1.0f, 0.0f, true, 0.0f, 0x38a24d18604b53caull },
        { "keyboard, audio-rate FM at 96 kHz", 96000.0f, 0, 0.5f, 0.0f, 1.0f, false, 0.0f, 0x8bda365f8114679eull },
    };
    for (const ChecksumCase& c : cases)
    {
        double energy = 0.0;
        const uint64_t hash = renderCase (c, energy);
        EXPECT_GT (energy, 100.0) << c.name << ": the voices did not sound";
        EXPECT_EQ (c.expected, hash) << c.name << ": 0x" << std::hex << hash;
    }
}

} // namespace
} // namespace vornix::test
