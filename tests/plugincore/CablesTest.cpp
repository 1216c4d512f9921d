/*
 * Writes cable words and their levels into the model and reads back, through source(), which
 * engine output feeds an engine input, with -1 for none. A connection follows from the word
 * together with the level that gates it; the envelope triggers and the switch clock depend on
 * several words at once. The tests therefore change one parameter at a time and look at the input
 * again, since a change of level or routing must re-apply the cable. The last test covers the jack
 * names, which translate between output numbers and text.
 */
#include "CableRoutes.h"
#include "PluginFixture.h"

#include <cmath>
#include <cstring>
#include <limits>

using namespace vornix;
using namespace vornix::test;

using Cables = ModelTest;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

} // namespace

TEST_F (Cables, DefaultProgramConnectsEveryOpenInputToItsDefault)
{
    for (int p = param::kFirstCable; p <= param::kLastCable; ++p)
    {
        if (! param::isCable (p))
            continue;
        const CableRoute route = cableRoute (p);
        // These routes hang on several words rather than on one level, so the rule below does not
        // fit them.
        if (route.gate == kGateTriggerRouting || route.gate == kGateSwitchClock)
            continue;
        // A gate is the index of the level parameter; a negative one means that the cable has no
        // level and is open at all times.
        const bool open = route.gate < 0 || model.getParameterValue (route.gate) != 0.0f;
        EXPECT_EQ (open ? kEngineInputs[route.input].defaultSource : -1, source (route.input)) << "cable " << p;
    }
    // The switch-driven inputs and the two that nothing drives
    for (int input : { 5, 11, 17, 69, 46 })
        EXPECT_EQ (-1, source (input)) << "input " << input;
    EXPECT_EQ (28, source (26));   // both envelopes follow the sample and hold clock
    EXPECT_EQ (28, source (27));
}

TEST_F (Cables, WordsNameTheirSource)
{
    // The fraction is dropped towards zero, so 5.7 gives 5 and -0.5 gives 0. After that, -1 asks
    // for the default (-1.5 gives 54) and -2 for no cable (-2.9 gives -1). Numbers below -2 or
    // above 62, NaN and the infinities fall back to the default too.
    const std::pair<float, int> cases[] = {
        { 5.7f, 5 }, { -0.5f, 0 }, { -1.5f, 54 }, { -2.0f, -1 }, { -2.9f, -1 }, { -3.0f, 54 }, { 62.0f, 62 },
        { 63.0f, 54 }, { 1e9f, 54 }, { -1e9f, 54 }, { kNaN, 54 }, { kInf, 54 }, { -kInf, 54 },
    };
    for (const auto& [word, expected] : cases)
    {
        model.setParameter (178, word);   // oscillator 1 FM 1, default source 54
        EXPECT_EQ (expected, source (0)) << "word " << word;
        // NaN is unequal to itself, so the comparison would fail even if the word had been kept.
        if (! std::isnan (word))
        {
            EXPECT_EQ (word, model.getParameterValue (178));   // the word is kept as written
        }
    }
}

TEST_F (Cables, ALevelOfZeroDisconnectsAndTheWordBringsTheCableBack)
{
    model.setParameter (178, 5.0f);
    EXPECT_EQ (5, source (0));
    // Parameter 3 is the level of cable 178. Closing it removes the connection but not the word,
    // which is why 0.4 alone restores source 5.
    model.setParameter (3, 0.0f);
    EXPECT_EQ (-1, source (0));
    EXPECT_EQ (5.0f, model.getParameterValue (178));
    model.setParameter (3, 0.4f);
    EXPECT_EQ (5, source (0));

    // The arguments are word, level and input. A NaN level counts as closed, so source 7 is not
    // connected.
    model.applyCable (7.0f, kNaN, 0);
    EXPECT_EQ (-1, source (0));
}

TEST_F (Cables, ApplyingTwiceLeavesOneConnection)
{
    model.setParameter (11, 0.7f);
    model.setParameter (183, 27.0f);   // noise into oscillator 2 FM 1
    EXPECT_EQ (27, source (6));
    // The count goes up by one for each voice that reads the noise. Connecting again without first
    // releasing the old connection would raise it above kMaxVoices.
    const int uses = engine->noise.uses.get();
    EXPECT_EQ (kMaxVoices, uses);      // the only reader of the noise: every voice of one input
    model.setParameter (183, 27.0f);
    model.setParameter (11, 0.6f);     // the cable's own level re-applies it too
    EXPECT_EQ (27, source (6));
    EXPECT_EQ (uses, engine->noise.uses.get());

    model.applyCable (3.0f, 1.0f, 4);
    EXPECT_EQ (3, source (4));
    model.applyCable (-1.0f, 1.0f, 4);   // input 4 has no default source
    EXPECT_EQ (-1, source (4));

    model.applyCable (3.0f, 1.0f, -1);   // inputs outside the table are ignored
    model.applyCable (3.0f, 1.0f, kEngineInputCount);
}

TEST_F (Cables, ElectronicSwitchClockActsWhileAnInputIsPatched)
{
    EXPECT_EQ (-1, source (46));
    // Words 220 and 221 each bring in the clock on input 46 when patched, and word 222 chooses its
    // source: 28 by default, 48 once it is written.
    model.setParameter (220, 27.0f);
    EXPECT_EQ (27, source (44));
    EXPECT_EQ (28, source (46));
    model.setParameter (220, -1.0f);
    EXPECT_EQ (-1, source (46));
    model.setParameter (221, 1.0f);
    EXPECT_EQ (28, source (46));
    model.setParameter (222, 48.0f);
    EXPECT_EQ (48, source (46));
}

TEST_F (Cables, EnvelopeTriggersFollowTheirRouting)
{
    struct Case { float choice, adsr, all; int input26, input27; };
    // With choice 1 an unpatched trigger takes 57 and the word in all is ignored, as 30 is in the
    // second row. With choice 0 that word feeds both inputs, -1 standing for 28 and -2 for none.
    // In either case adsr overrides input 26 alone, unless it is -1.
    const Case cases[] = {
        { 1.0f, -1.0f, -1.0f, 57, 57 },
        { 1.0f, 44.0f, 30.0f, 44, 57 },
        { 1.0f, -2.0f, -1.0f, -1, 57 },
        { 0.0f, -1.0f, -1.0f, 28, 28 },
        { 0.0f, -1.0f, 16.0f, 16, 16 },
        { 0.0f, 45.0f, 16.0f, 45, 16 },
        { 0.0f, -2.0f, 16.0f, -1, 16 },
        { 0.0f, -1.0f, -2.0f, -1, -1 },
        { 0.0f, 47.0f, -2.0f, 47, -1 },
        { 0.0f, -2.0f, -1.0f, -1, 28 },
    };
    for (const Case& c : cases)
    {
        // Nothing is reset between cases, so each starts from the words of the one before, and the
        // result must depend only on the final three values.
        model.setParameter (201, c.adsr);
        model.setParameter (202, c.all);
        model.setParameter (126, c.choice);
        EXPECT_EQ (c.input26, source (26)) << c.choice << " " << c.adsr << " " << c.all;
        EXPECT_EQ (c.input27, source (27)) << c.choice << " " << c.adsr << " " << c.all;
    }
}

TEST_F (Cables, DefaultPatchPutsTheWheelOnTheLfoUnlessThePresetUsesEither)
{
    // The answer is 1 when the patch was made, 3 when the wheel is already in use and 2 when the
    // LFO is, either by its output (39 in word 223) or by its input (word 240). Only the first
    // changes the program: after a 2, word 240 is still -1.
    EXPECT_EQ (1, model.ensureDefaultPatch());
    EXPECT_EQ (60.0f, model.getParameterValue (240));
    EXPECT_EQ (60, source (70));
    EXPECT_EQ (0.5f, model.getParameterValue (85));
    EXPECT_EQ (1.0f, model.getParameterValue (83));
    EXPECT_EQ (0.5f, model.getParameterValue (82));
    EXPECT_EQ (0.0f, model.getParameterValue (84));
    EXPECT_EQ (3, model.ensureDefaultPatch());   // the wheel is patched now

    model.resetProgram();
    model.setParameter (223, 39.0f);   // sine LFO into the voltage processor
    EXPECT_EQ (2, model.ensureDefaultPatch());
    EXPECT_EQ (-1.0f, model.getParameterValue (240));

    model.resetProgram();
    model.setParameter (240, 5.0f);
    EXPECT_EQ (2, model.ensureDefaultPatch());
}

TEST_F (Cables, LampsAndSwitchStates)
{
    model.setParameter (131, 0.6f);
    EXPECT_EQ (1, model.getSwitchState (3));
    model.setParameter (131, 0.4f);
    EXPECT_EQ (0, model.getSwitchState (3));
    for (int n : { 21, -1, 1000 })
        EXPECT_EQ (0, model.getSwitchState (n));

    engine->inputLamp.store (1);
    EXPECT_EQ (1, model.getSwitchState (0));
    EXPECT_EQ (0, model.getSwitchState (0));   // reading clears it
}

TEST (JackNames, BothWaysWithTheirAliases)
{
    char text[29];
    getOutputJackName (text, sizeof (text), 57);
    EXPECT_STREQ ("OUTPUT_KEYBOARD_GATE", text);
    // Outputs 4, 9 and 14 lie among the source numbers yet have no name; 63 and -1 lie outside
    // them.
    for (int output : { 4, 9, 14, 63, -1 })
    {
        getOutputJackName (text, sizeof (text), output);
        EXPECT_STREQ ("None", text) << "output " << output;
    }
    // Both spellings are read, but only the long one is written for output 57.
    EXPECT_EQ (57, findOutputJack ("OUTPUT_KEYB_GATE"));
    EXPECT_EQ (57, findOutputJack ("OUTPUT_KEYBOARD_GATE"));
    EXPECT_EQ (56, findOutputJack ("OUTPUT_KEYB_TRIGG"));
    EXPECT_EQ (-1, findOutputJack ("None"));
    EXPECT_EQ (-1, findOutputJack (""));
    EXPECT_EQ (-1, findOutputJack (nullptr));

    // Each named output must be found again under its own number, so no two may share a name.
    // Unnamed ones are left out because "None" reads back as -1.
    for (int a = 0; a < kEngineOutputCount; ++a)
    {
        getOutputJackName (text, sizeof (text), a);
        if (std::strcmp (text, "None") != 0)
        {
            EXPECT_EQ (a, findOutputJack (text)) << text;
        }
    }

    // Eight bytes hold seven characters and the terminator, so the name is cut short rather than
    // written past the end.
    char small[8];
    getOutputJackName (small, sizeof (small), 0);
    EXPECT_STREQ ("OUTPUT_", small);
}
