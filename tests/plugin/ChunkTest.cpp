// The state chunk: what a host stores with its project and hands back, good or bad.

#include "CableRoutes.h"
#include "support/StateBytes.h"
#include "support/VstTestSupport.h"

#include <cmath>
#include <random>

namespace vornix::test {
namespace {

using Chunk = InstanceTest;

// Copies the block's object representation byte for byte, so a test can set fields by name and
// still hand setChunk the raw bytes a host would.
std::vector<char> bytesOf (const ProgramBlock& block)
{
    return std::vector<char> ((const char*) &block, (const char*) &block + sizeof (block));
}

TEST_F (Chunk, IsTheProgramBlockWithTheVersionFirstForBankAndProgramRequests)
{
    create();
    void* bank = nullptr;
    void* program = nullptr;
    EXPECT_EQ (5276, dispatch (effGetChunk, 0, 0, &bank));
    EXPECT_EQ (5276, dispatch (effGetChunk, 1, 0, &program));
    // Both requests give the same pointer, and it addresses the model's own block, not a copy: its
    // bytes follow later parameter changes and must be copied to be kept.
    EXPECT_EQ (bank, program);
    EXPECT_EQ (&effect->getParameterModel().getProgram(), bank);
    float version = 0.0f;
    std::memcpy (&version, bank, 4);
    EXPECT_EQ (1.0f, version);
    EXPECT_EQ (0, effect->getChunk (nullptr, false));
}

TEST_F (Chunk, RoundTripRestoresEveryValueAndReportsTheAutomatableOnes)
{
    create();
    // 37 and 100 share no factor, so the values repeat only after 100 indexes: 0.00, 0.37, 0.74,
    // 0.11 and so on. Neighbouring parameters always differ, and a restore shifted by one index
    // would show.
    for (int i = 0; i < 118; ++i)
        effect->setParameter (i, (float) ((i * 37) % 100) / 100.0f);
    effect->setParameter (200, 12.0f);   // a cable to output 12
    effect->setParameter (param::kMidiChannel, 9.0f);
    char name[] = "Round trip";
    effect->setProgramName (name);
    std::vector<char> saved = stateBytes (*effect);

    // The saved bytes are a vector of their own, so they outlive this instance, and the next one
    // can get the values only from the chunk.
    effect.reset();
    create();
    EXPECT_EQ (0, effect->setChunk (saved.data(), (VstInt32) saved.size(), false));
    EXPECT_EQ (saved, stateBytes (*effect));
    EXPECT_EQ (12, SynthEngine::getInputSource (engine(), cableRoute (200).input));
    EXPECT_EQ (9, effect->getParameterModel().getMidiChannel());
    EXPECT_EQ ((std::vector<int> { 9 }), parts.editor->channels);

    // The host heard of indexes 0..117 once each, and of nothing else.
    ASSERT_EQ (118u, host.automation.size());
    // Position i must hold index i, so this checks the ascending order too, and that the reported
    // value is the one the parameter now has.
    for (int i = 0; i < 118; ++i)
    {
        EXPECT_EQ (i, host.automation[(size_t) i].first);
        EXPECT_EQ (parameter (i), host.automation[(size_t) i].second);
    }
}

TEST_F (Chunk, RefusedChunksLeaveTheProgramAsItWas)
{
    create();
    effect->setParameter (3, 0.25f);
    const std::vector<char> before = stateBytes (*effect);

    // One byte below the shortest length accepted, 256.
    std::vector<char> tooShort (before.begin(), before.begin() + 255);
    EXPECT_EQ (1, effect->setChunk (tooShort.data(), 255, false));
    std::vector<char> wrongVersion = before;
    const float two = 2.0f;
    std::memcpy (wrongVersion.data(), &two, 4);
    // Byte 100 lies in the parameter words (36 + 4 * 16), so a chunk copied before its version was
    // checked would show in the comparison below.
    wrongVersion[100] = 0x55;
    EXPECT_EQ (1, effect->setChunk (wrongVersion.data(), (VstInt32) wrongVersion.size(), false));
    EXPECT_EQ (1, effect->setChunk (nullptr, 5276, false));
    EXPECT_EQ (before, stateBytes (*effect));
    EXPECT_EQ (0.25f, parameter (3));
    EXPECT_TRUE (host.automation.empty());
}

TEST_F (Chunk, ShortChunkOverlaysTheDefaultProgramAndLongOneIsCut)
{
    create();
    ProgramBlock source {};
    makeDefaultProgram (source);
    for (float& w : source.words)
        w = 0.75f;
    source.midiChannel = 5.0f;
    std::vector<char> bytes = bytesOf (source);

    EXPECT_EQ (0, effect->setChunk (bytes.data(), 256, false));
    // The first 256 bytes hold the version, the identification and words 0..54.
    ProgramBlock expected {};
    makeDefaultProgram (expected);
    const ProgramBlock& now = effect->getParameterModel().getProgram();
    // The words start at byte 36, and 36 + 55 * 4 = 256: word 54 is the last one supplied, and
    // word 55 onwards keeps its default.
    for (int slot = 0; slot < kParameterWordCount; ++slot)
        EXPECT_EQ (slot < 55 ? 0.75f : expected.words[slot], now.words[slot]) << "word " << slot;
    // The source's channel 5 lies past the cut, so the default, 0, stands.
    EXPECT_EQ (0, effect->getParameterModel().getMidiChannel());

    // The added bytes follow a complete block; the last word and the channel must still come from
    // the block itself.
    bytes.resize (9000, 0x3F);
    EXPECT_EQ (0, effect->setChunk (bytes.data(), (VstInt32) bytes.size(), false));
    EXPECT_EQ (0.75f, effect->getParameterModel().getProgram().words[kParameterWordCount - 1]);
    EXPECT_EQ (5, effect->getParameterModel().getMidiChannel());
}

TEST_F (Chunk, MidiChannelOutsideItsRangeRestoresAllChannels)
{
    create();
    // Fractions are cut, not rounded: 16.7 gives 16, where rounding would give 17, outside the
    // range.
    const std::pair<float, int> cases[] = { { 20.0f, 0 }, { -3.0f, 0 }, { 16.7f, 16 }, { 3.0f, 3 }, { NAN, 0 }, { INFINITY, 0 } };
    for (const auto& [word, channel] : cases)
    {
        ProgramBlock block {};
        makeDefaultProgram (block);
        block.midiChannel = word;
        std::vector<char> bytes = bytesOf (block);
        EXPECT_EQ (0, effect->setChunk (bytes.data(), (VstInt32) bytes.size(), false));
        EXPECT_EQ (channel, effect->getParameterModel().getMidiChannel()) << word;
        // The stored word is corrected as well, so the next chunk saved carries 16 and not 16.7. A
        // NaN left in place would fail here, as it equals nothing.
        EXPECT_EQ ((float) channel, effect->getParameterModel().getProgram().midiChannel) << word;
    }
}

TEST_F (Chunk, GarbageWithTheRightVersionIsTakenSafelyAndTheInstancePlaysOn)
{
    create();
    // The fixed seed gives the same bytes on every run, so a failing round can be repeated.
    std::mt19937 random (7);
    for (int round = 0; round < 20; ++round)
    {
        std::vector<char> bytes (5276);
        for (char& b : bytes)
            b = (char) random();
        // Some rounds carry values that no setting takes: NaN, infinities, huge numbers.
        const float specials[] = { NAN, INFINITY, -INFINITY, 1e30f, -1e30f };
        // Each round scatters one special value over words picked at random, possibly the same
        // word twice; over 20 rounds each of the five gets four turns.
        for (int k = 0; k < 64; ++k)
            std::memcpy (bytes.data() + 36 + 4 * (int) (random() % kParameterWordCount), &specials[round % 5], 4);
        // Written last, over the random bytes, because any other version would have the chunk
        // refused before its contents were tried.
        const float one = 1.0f;
        std::memcpy (bytes.data(), &one, 4);

        EXPECT_EQ (0, effect->setChunk (bytes.data(), (VstInt32) bytes.size(), false));
        const ProgramBlock& program = effect->getParameterModel().getProgram();
        // strnlen returns the full field size when it finds no terminator, so a smaller result
        // proves that the text ends inside its field.
        EXPECT_LT (strnlen (program.path, sizeof (program.path)), sizeof (program.path));
        EXPECT_LT (strnlen (program.name, sizeof (program.name)), sizeof (program.name));
        char text[64];
        for (int i = 0; i < 118; ++i)
        {
            effect->getParameterDisplay (i, text);
            EXPECT_LT (std::strlen (text), (size_t) kHostTextSize);
        }
        effect->getProgramName (text);

        MidiList midi;
        midi.add (3, 0x90, 60, 100).add (40, 0x80, 60, 0);
        sendMidi (midi);
        // Starting from NaN makes a frame that the instance never wrote fail the check below, just
        // like a bad one it computed.
        StereoBlock block (256, NAN);
        effect->processReplacing (nullptr, block.outputs(), 256);
        for (float x : block.left)
            ASSERT_TRUE (std::isfinite (x));
    }
}

} // namespace
} // namespace vornix::test
