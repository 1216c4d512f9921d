#include "Checksum.h"
#include "support/EngineFixture.h"

#include <cmath>
#include <cstdint>

using namespace vornix;
using namespace vornix::test;

/*
    The engine's output is a deterministic function of its input (the build keeps every float
    operation as written), so a phrase rendered from allocation on always gives the same bits.
    These checksums pin that down: work on speed must leave them exactly as they are. A change
    of sound on purpose changes them too, and then they are recorded again.
*/

namespace {

/** A short phrase at 44.1 kHz in host blocks of 256: a chord, a fourth note, releases
    overlapping new notes, and everything let go into the tails. */
uint64_t renderPhrase (SynthEngine& e)
{
    double energy = 0.0;
    std::vector<float> input (4096);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = 0.4f * (float) std::sin (0.021 * (double) i);

    Fnv1a checksum;
    std::vector<float> left, right;
    auto play = [&] (int frames) {
        for (int done = 0; done < frames; done += 4096)
        {
            SynthEngine::setExternalInput (e, input.data(), 4096);
            renderFrames (e, 4096, 256, left, right);
            checksum.add (left);
            checksum.add (right);
            for (size_t i = 0; i < left.size(); ++i)
                energy += (double) left[i] * left[i] + (double) right[i] * right[i];
        }
    };
    sendNotes (e, { 48, 55, 64 }, true, 90);
    play (12288);
    sendNotes (e, { 71 }, true, 120);
    play (8192);
    sendNotes (e, { 48, 64 }, false);
    sendNotes (e, { 50, 62, 69 }, true, 70);
    play (12288);
    sendNotes (e, { 55, 71, 50, 62, 69 }, false);
    play (32768);
    EXPECT_GT (std::sqrt (energy / 65536.0), 0.01) << "the phrase did not sound";
    return checksum.hash;
}

} // namespace

TEST (RenderChecksum, HeavyPatchPhraseIsBitIdentical)
{
    AllocatedEngine e (44100.0f);
    connectDefaults (*e);
    sendHeavyPatch (*e, 8);
    EXPECT_EQ (0x5d3c8e72a7ceb251ull, renderPhrase (*e));
}

TEST (RenderChecksum, DefaultPatchPhraseIsBitIdentical)
{
    AllocatedEngine e (44100.0f);
    connectDefaults (*e);
    sendPlainVoice (*e, 8);
    EXPECT_EQ (0x3f8ffc9db05c12d1ull, renderPhrase (*e));
}
