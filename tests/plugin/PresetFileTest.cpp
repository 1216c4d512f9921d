// Presets saved from the instrument into their parameter files and loaded back.

#include "support/NumericLocale.h"
#include "support/PresetInstance.h"

#include <CableRoutes.h>
#include <Routing.h>

#include <sstream>
#include <string>
#include <vector>

using namespace vornix;

namespace vornix::test {
namespace {

class PresetFile : public PresetInstance
{
protected:
    void SetUp() override
    {
        // One bank with one sub-bank and one preset, so Init starts at 0/0/0 and the All bank gets
        // index 1, right after the stored bank.
        writeTree ({ { "Mine", false, { { "Leads", { "Init" } } } } });
        create();
    }

    // Goes from the cable's parameter index to the engine input it feeds and returns the source in
    // effect there. That can differ from the parameter's value: a cable set to 12 whose level is 0
    // reports -1.
    int source (int cable) { return effect->getParameterModel().getInputSource (cableRoute (cable).input); }
};

TEST_F (PresetFile, SavedPatchLoadsBackWithItsCablesAndCurvesWhateverTheLocale)
{
    // Active until the end of the test, so both the save and the load run under a locale that
    // writes decimals with a comma.
    CommaLocale comma;
    constexpr int kFm1 = 178, kFm2 = 179, kFm3 = 180, kFm3Amount = 5;

    effect->setParameter (26, 0.3f);
    effect->setParameter (kFm1, 5.0f);          // patched
    effect->setParameter (kFm2, -2.0f);         // deliberately unconnected
    effect->setParameter (kFm3, 12.0f);         // patched, its level at 0
    effect->setParameter (kFm3Amount, 0.0f);
    // The wheel on the LFO, so that the selection adds no vibrato patch of its own.
    effect->setParameter (param::kLfoAmCable, 60.0f);
    // Points that seven digits write exactly.
    float points[kCurvePointCount];
    // Multiples of 1/128 end within seven significant digits, for instance 127/128 = 0.9921875, so
    // they survive the trip through text unchanged and the curves can be compared byte for byte
    // further down.
    for (int i = 0; i < kCurvePointCount; ++i)
        points[i] = (float) (i % 128) / 128.0f;
    effect->getParameterModel().setCurveTable (1, points);
    // Both inputs report no source, but for different reasons: kFm2 holds -2, kFm3 holds 12 with
    // its level at 0. The saved text has to keep the two apart.
    ASSERT_EQ (-1, source (kFm2));
    ASSERT_EQ (-1, source (kFm3));
    // A copy, since the model's program is overwritten by the changes and the load that follow.
    const ProgramBlock saved = effect->getParameterModel().getProgram();

    // The new preset is named Default0, which sorts before Init and so takes index 0. That is why
    // the file is read, and the preset later selected, at index 0.
    ASSERT_EQ (StoreStatus::ok, effect->saveAsNewPreset (0, 0));
    EXPECT_EQ ("Mine/Leads/Default0", selectedNames());
    const std::string text = readParameters (0, 0, 0);
    EXPECT_NE (std::string::npos, text.find ("Nom de l'instrument : Default0\n"));
    EXPECT_NE (std::string::npos, text.find ("\nRESONANCE_FILTER 3.000000e-001\n"));
    EXPECT_NE (std::string::npos, text.find ("\nIN_FM1_OSC1 OUTPUT_SINE_OSC2\n"));
    EXPECT_NE (std::string::npos, text.find ("\nIN_FM2_OSC1 UNCONNECTED\n"));
    // The cable is written by its parameter value even though no source is in effect, because the
    // level is 0.
    EXPECT_NE (std::string::npos, text.find ("\nIN_FM3_OSC1 OUTPUT_TRIANGLE_OSC3\n"));
    EXPECT_EQ (std::string::npos, text.find (',')) << "a decimal comma";

    // Another sound in between, then the saved one again.
    effect->setParameter (26, 0.9f);
    // Moves the cables away from their saved values, so that the comparison below can only succeed
    // if the load really restores them.
    for (int cable : { kFm1, kFm2, kFm3 })
        effect->setParameter (cable, -1.0f);
    ASSERT_EQ (0, effect->selectPreset (0));

    const ProgramBlock& loaded = effect->getParameterModel().getProgram();
    for (int i = 0; i < param::kCount; ++i)
    {
        // The selection words from kBank to kPreset describe a place in the store rather than the
        // sound, so they are left out of the comparison.
        if (i < param::kBank || i > param::kPreset)
        {
            EXPECT_NEAR (getParameterValue (saved, i), getParameterValue (loaded, i), 1e-6f) << i;
        }
    }
    EXPECT_EQ (0, std::memcmp (saved.curves, loaded.curves, sizeof (saved.curves)));
    EXPECT_EQ (5, source (kFm1));
    EXPECT_EQ (-1, source (kFm2));
    EXPECT_EQ (-1, source (kFm3));

    // The level brings the cable of the saved patch back, not the input's default source.
    effect->setParameter (kFm3Amount, 0.5f);
    EXPECT_EQ (12, source (kFm3));
}

TEST_F (PresetFile, OlderFilesLoadAsTheyAlwaysDid)
{
    // The cable word None loads as -1, which gives the input its default source, whereas
    // UNCONNECTED stands for -2 and no source. The exponent has two digits here and three in files
    // saved now; both must read as 0.5.
    writeParameters (0, 0, 0, "Nom du fichier      : Mine\nIN_FM1_OSC1 None\nIN_FM2_OSC1 OUTPUT_SAW_OSC3\nRESONANCE_FILTER 5.000000e-01\n");
    // Set to something else first, so that the -1 checked below must come from the file.
    effect->setParameter (178, 7.0f);
    ASSERT_EQ (0, effect->selectPreset (0));

    EXPECT_EQ (-1.0f, parameter (178));
    EXPECT_EQ (kEngineInputs[0].defaultSource, source (178));
    EXPECT_EQ (11.0f, parameter (179));
    EXPECT_EQ (0.5f, parameter (26));
}

TEST_F (PresetFile, APresetThatCannotBeReadLeavesTheSoundAsItWas)
{
    // A folder under the file's name makes the read fail although the entry exists.
    file ("save/P0/B0/I0/Parametres").deleteFile();
    file ("save/P0/B0/I0/Parametres").createDirectory();
    effect->setParameter (26, 0.3f);
    effect->setParameter (178, 7.0f);
    const ProgramBlock before = effect->getParameterModel().getProgram();
    const std::string names = selectedNames();

    EXPECT_EQ (1, effect->selectPreset (0));
    const ProgramBlock& after = effect->getParameterModel().getProgram();
    for (int i = 0; i < param::kCount; ++i)
    {
        if (i < param::kBank || i > param::kPreset)
        {
            // Compared exactly, unlike after a real load: nothing may have been changed, so no
            // rounding through text is involved.
            EXPECT_EQ (getParameterValue (before, i), getParameterValue (after, i)) << i;
        }
    }
    EXPECT_EQ (7, source (178));
    EXPECT_EQ (names, selectedNames());
}

TEST_F (PresetFile, ASaveThatCannotBeWrittenSaysSoAndTheOldFileStays)
{
    ASSERT_EQ (0, effect->selectPreset (0));
    effect->setParameter (26, 0.3f);
    ASSERT_EQ (StoreStatus::ok, effect->savePreset());
    // The reference is taken after a successful save, so the file is already in the form the
    // instrument writes and holds 0.3, not the 0.9 of the save that fails.
    const std::string good = readParameters (0, 0, 0);
    ASSERT_FALSE (good.empty());

    effect->setParameter (26, 0.9f);
    StoreStatus result = StoreStatus::ok;
    // The parameter file is longer than 1000 bytes, so writing stops partway. The old content must
    // survive that, and no leftover entry may remain in the store.
    test::withFileSizeLimit (1000, [&] { result = effect->savePreset(); });
    EXPECT_EQ (StoreStatus::filesFailed, result);
    EXPECT_EQ (good, readParameters (0, 0, 0));
    EXPECT_EQ (std::vector<std::string>(), strayEntries());
}

TEST_F (PresetFile, TheHeaderNamesTheBankTheSubBankAndThePresetInThatOrder)
{
    // Read as the store's other readers and older versions read it: three lines by position
    // (the instrument's own reader skips them).
    const std::vector<std::string> header { "Nom du fichier      : Mine", "Nom de la banque    : Leads",
                                            "Nom de l'instrument : Init" };
    auto firstLines = [this] {
        std::vector<std::string> lines;
        std::istringstream text (readParameters (0, 0, 0));
        // The size is tested before getline, so reading stops after three lines; a shorter file
        // ends the loop early and fails the comparison by its length.
        for (std::string line; lines.size() < 3 && std::getline (text, line);)
            lines.push_back (line);
        return lines;
    };

    ASSERT_EQ (0, effect->selectBankSubBankPreset (0, 0, 0));
    ASSERT_EQ (StoreStatus::ok, effect->savePreset());
    EXPECT_EQ (header, firstLines());

    // Saved from the All bank, the file names the bank the preset lives in.
    ASSERT_EQ (0, effect->selectBankSubBankPreset (1, 0, 0));
    ASSERT_EQ ("All/Leads/Init", selectedNames());
    ASSERT_EQ (StoreStatus::ok, effect->savePreset());
    // The preset was selected through All, yet the header must still say Mine.
    EXPECT_EQ (header, firstLines());
}

TEST_F (PresetFile, AttributesOfTheLoadedPresetAreSavedAgainButNotIntoNewPresets)
{
    writeParameters (0, 0, 0, "@ATTR author=me\n@ATTR style=warm\nRESONANCE_FILTER 0.5\n");
    ASSERT_EQ (0, effect->selectPreset (0));
    ASSERT_EQ (StoreStatus::ok, effect->savePreset());
    // The searched text pins the order: last header line, attributes as they were read, then the
    // first parameter. The file written above had no header, so the save supplies it.
    EXPECT_NE (std::string::npos, readParameters (0, 0, 0).find ("Nom de l'instrument : Init\n@ATTR author=me\n@ATTR style=warm\nWIDTH_OSC1 "));

    ASSERT_EQ (StoreStatus::ok, effect->saveAsNewPreset (0, 0));
    EXPECT_EQ ("Mine/Leads/Default0", selectedNames());
    // Default0 now has index 0 and Init has moved to 1, so this reads the new preset's file.
    EXPECT_EQ (std::string::npos, readParameters (0, 0, 0).find ("@ATTR"));
}

TEST_F (PresetFile, NamedFieldsMapKeysToTheCurrentProgram)
{
    effect->setParameter (178, 5.0f);
    const ParameterField cable = effect->getFieldByIndex (178);
    EXPECT_EQ (fields::kCable, cable.kind);
    EXPECT_STREQ ("IN_FM1_OSC1", cable.key);
    EXPECT_STREQ ("OUTPUT_SINE_OSC2", cable.text);

    effect->setFieldByName ("MODE_AM1_VCA", 1.0f);
    EXPECT_EQ (1.0f, parameter (207));
    int index = 0;
    // The position comes back through the second argument; the return value tells something else
    // and must not be used as an index.
    EXPECT_EQ (-3, CVornix::parameterIndexFromName ("COURBE2_TRACKING", index));
    EXPECT_EQ (260, index);
}

} // namespace
} // namespace vornix::test
