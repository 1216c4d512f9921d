#include "VoiceStageFixture.h"

#include <cmath>

using namespace vornix;
using namespace vornix::test;

namespace {

/** The plain voice, its amplifier following the ADSR over 160 dB as the factory sounds have
    it, with a long release. */
void sendExponentialVoice (SynthEngine& e, int mode, int voices)
{
    sendPlainVoice (e, voices);
    setVoiceMode (e, mode, voices);
    SynthEngine::command (e, cmd::Adsr { 2.0f, 100.0f, 2000.0f, 1.0f });
    cmd::Amplifier amplifier;
    amplifier.audio1Amount = 1.0f;
    amplifier.exponentialAmAmount = 1.0f;
    amplifier.am2Exponential = 1;
    SynthEngine::command (e, amplifier);
}

double peakOfBlocks (SynthEngine& e, int blocks)
{
    double peak = 0.0;
    for (int b = 0; b < blocks; ++b)
    {
        float left[64] {}, right[64] {};
        SynthEngine::renderBlock (e, left, right);
        for (int i = 0; i < e.blockLength; ++i)
            peak = std::max ({ peak, (double) std::fabs (left[i]), (double) std::fabs (right[i]) });
    }
    return peak;
}

} // namespace

TEST (AllSoundOff, EveryVoiceIsSilentFromTheBlockThatTakesIt)
{
    // Voice 0 is rendered in every block, note or not: its amplifier must not fade out of the
    // note it played after the cut, nor the voices that took notes just before it.
    struct Case
    {
        const char* name;
        int mode;
        int voices;
        std::vector<int> held;      ///< keys struck and held well before
        std::vector<int> justBefore;   ///< keys struck in the block that takes the all sound off
    };
    const Case cases[] = {
        { "mono, on voice 0", 0, 1, { 48 }, {} },
        { "unison", 1, 4, { 48 }, {} },
        { "poly, every voice sounding", 2, 8, { 48, 52, 55, 60, 64, 67, 72, 76 }, {} },
        { "poly, notes struck in the same block", 2, 8, { 48, 52 }, { 55, 60, 64, 67, 72, 76 } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.name);
        AllocatedEngine e;
        connectDefaults (*e);
        sendExponentialVoice (*e, c.mode, c.voices);
        SynthEngine::command (*e, cmd::Sustain { 1 });
        for (int key : c.held)
            sendNote (*e, key, true);
        renderBlocks (*e, 50);
        for (int key : c.held)
            sendNote (*e, key, false);   // held on by the pedal
        const double sounding = peakOfBlocks (*e, 5);
        ASSERT_GT (sounding, 0.05);

        for (int key : c.justBefore)
            sendNote (*e, key, true);
        SynthEngine::command (*e, cmd::AllSoundOff {});
        EXPECT_LT (peakOfBlocks (*e, 1), 1e-5) << "the block that takes it";
        EXPECT_LT (peakOfBlocks (*e, 200), 1e-5) << "after it";

        // The instrument plays on, the pedal still down.
        sendNote (*e, 60, true);
        EXPECT_GT (peakOfBlocks (*e, 20), 0.05);
        sendNote (*e, 60, false);
        EXPECT_GT (peakOfBlocks (*e, 20), 0.05) << "the pedal holds the note";
    }
}
