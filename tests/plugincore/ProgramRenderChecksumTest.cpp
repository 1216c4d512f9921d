#include "PluginFixture.h"

#include <cmath>
#include <cstdint>
#include <cstring>

using namespace vornix;
using namespace vornix::test;

/*
    A program's sound through the whole parameter road: every panel parameter moved off its
    default, each module's update sending its commands and cables, then a chord rendered. The
    checksum pins the bits, so a change in how the model turns words into engine settings, or
    in how the engine applies them, shows here.
*/

namespace {

using ProgramRenderChecksum = ModelTest;

/** FNV-1a over the bits of every sample. */
uint64_t hashSamples (const std::vector<float>& left, const std::vector<float>& right, double& energy)
{
    uint64_t hash = 1469598103934665603ull;
    auto add = [&hash] (float x) {
        uint32_t bits;
        std::memcpy (&bits, &x, 4);
        for (int b = 0; b < 4; ++b)
        {
            hash ^= (bits >> (8 * b)) & 0xffu;
            hash *= 1099511628211ull;
        }
    };
    energy = 0.0;
    for (size_t i = 0; i < left.size(); ++i)
    {
        add (left[i]);
        add (right[i]);
        energy += (double) left[i] * left[i];
    }
    return hash;
}

} // namespace

TEST_F (ProgramRenderChecksum, EveryPanelParameterMovedThenAChordIsBitIdentical)
{
    // Words spread over 0..1 by the golden ratio from two starts, so that switches, selectors
    // and knobs all move, each switch both ways across the two programs.
    struct Case { double start; uint64_t hash; };
    const Case cases[] = { { 0.37, 0x3ba6ec7a89285be3ull }, { 0.87, 0x54d1365705b0f744ull } };
    for (const Case& c : cases)
    {
        model.resetProgram();
        model.resendAllParameters();
        SynthEngine::reset (*engine);
        model.setTempo (100.0);
        for (int index = 0; index < param::kPanelCount; ++index)
            model.setParameter (index, (float) std::fmod (c.start + 0.6180339887 * index, 1.0));
        model.setParameter (param::kVolume, 0.7f);   // 0 dB
        model.setParameter (param::kVoiceCount, 7.0f);
        model.setParameter (param::kVoiceMode, 0.2f);   // polyphonic

        sendChord (*engine, 4);
        std::vector<float> left, right;
        renderFrames (*engine, 32768, 512, left, right);
        double energy = 0.0;
        EXPECT_EQ (c.hash, hashSamples (left, right, energy)) << "start " << c.start;
        EXPECT_GT (std::sqrt (energy / 32768.0), 0.001) << "start " << c.start << ": the chord did not sound";
    }
}
