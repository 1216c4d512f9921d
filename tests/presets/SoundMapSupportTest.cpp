/*
 * Checks the walk over an instrument's registered parameter ranges, the feature vector built by
 * that walk, the counter that locks processing, and the lookup of sound categories. FakeInstrument
 * registers its ranges when it is built, and the base class calls back into its weight and value
 * methods for the parameters visited. The order of the walk therefore decides the order of the
 * vector. The category test needs no instrument, as it calls free functions.
 */
#include <SoundCategories.h>
#include <SoundMapSupport.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace vornix;

namespace {

/** The plug-in's side of the interface, reduced to what the base's operations call. */
class FakeInstrument : public SoundMapSupportImpl
{
public:
    // Passing false leaves the instrument without ranges, for the checks of an empty walk.
    explicit FakeInstrument (bool withRanges = true)
    {
        if (! withRanges)
            return;

        // Both ends belong to a range, so these hold 118 + 60 + 78 + 2 = 258 parameters, with a
        // gap from 256 to 262. The flag is what isParameterContinuous answers for the range.
        addParameterRange (0, 117, true);
        addParameterRange (118, 177, false);
        addParameterRange (178, 255, false);
        addParameterRange (263, 264, false);
    }

    // Parameter 24 alone has another weight, so a weight taken from the wrong index shows in the
    // vector.
    float getParameterWeight (int n) override { return n == 24 ? 18.0f : 0.5f; }
    float getParameterValue (int index, const ProgramBlock& program) override
    {
        // Only the address is kept, to show that the caller's own block was handed on.
        seenProgram = &program;
        // The value is made from the index, so each element of the vector tells which parameter it
        // came from: 24 gives 0.024.
        return (float) index / 1000.0f;
    }

    const ProgramBlock* seenProgram = nullptr;

    bool isParameterNominal (int) override { return false; }
    void getDefaultProgram (ProgramBlock&) override {}
    void getCurrentProgram (ProgramBlock&) override {}
    void setCurrentProgram (const ProgramBlock&) override {}
    void holdCurrentPreset() override {}
    void releaseCurrentPreset() override {}
    void refreshEditor() override {}
    void closeMapWindow() override {}
    void setParameterValue (int, ProgramBlock&, float) override {}
    void setCurrentParameterValue (int, float) override {}
    int getNextPresetId (int) override { return -1; }
    void selectPresetById (int) override {}
    juce::String getPresetNameById (int) override { return {}; }
    juce::String getBankNameById (int) override { return {}; }
    int getSoundCategoryById (int) override { return 0; }
    ProductPaths* getProductPaths() override { return nullptr; }
    juce::String getPresetCachePath() override { return {}; }
    juce::String getMapBackgroundPath (bool) override { return {}; }
};

/** Stands in for a program block: the walk hands the block on and never looks inside. */
const ProgramBlock& someProgram()
{
    // Static storage gives the same address at each call, which the comparison with seenProgram
    // relies on.
    alignas (8) static unsigned char storage[5276] {};
    return *reinterpret_cast<const ProgramBlock*> (storage);
}

} // namespace

TEST (SoundMapSupport, WalkVisitsTheRegisteredRangesInOrder)
{
    FakeInstrument instrument;
    std::vector<int> visited;

    // -1 both starts the walk and ends it, so the loop stops at the first negative answer.
    for (int n = instrument.nextParameter (-1); n >= 0; n = instrument.nextParameter (n))
        visited.push_back (n);

    ASSERT_EQ (258u, visited.size());
    EXPECT_EQ (0, visited.front());
    // The first three ranges join without a gap, so position and parameter agree up to 255;
    // position 256 then holds 263.
    EXPECT_EQ (255, visited[255]);
    EXPECT_EQ (263, visited[256]);
    EXPECT_EQ (264, visited[257]);

    EXPECT_EQ (118, instrument.nextParameter (117));
    EXPECT_EQ (263, instrument.nextParameter (255));
    // 260 lies in the gap, and the walk ends there instead of going on to 263: it continues only
    // from a registered parameter.
    EXPECT_EQ (-1, instrument.nextParameter (260));
    EXPECT_EQ (-1, instrument.nextParameter (264));
    // Another negative number starts the walk just as -1 does.
    EXPECT_EQ (0, instrument.nextParameter (-7));

    EXPECT_TRUE (instrument.isParameterContinuous (117));
    EXPECT_FALSE (instrument.isParameterContinuous (118));
    EXPECT_FALSE (instrument.isParameterContinuous (300));
    EXPECT_FALSE (instrument.isParameterContinuous (-1));
}

TEST (SoundMapSupport, RangesThatWouldBreakTheWalkAreRefused)
{
    FakeInstrument instrument;
    // The test tells a refusal by the number of ranges staying the same.
    const auto before = instrument.getParameterRanges().size();

    instrument.addParameterRange (100, 120, false);   // overlaps two ranges
    instrument.addParameterRange (264, 270, false);   // overlaps the last one
    // The ends are in reverse order.
    instrument.addParameterRange (300, 299, false);
    instrument.addParameterRange (-5, 3, false);
    // This range overlaps nothing and its ends are in order, so it is refused for its high numbers
    // alone.
    instrument.addParameterRange (40000, 40001, false);
    EXPECT_EQ (before, instrument.getParameterRanges().size());

    // A valid range is still taken after the refusals, and the walk then goes from 264 straight to
    // 300.
    instrument.addParameterRange (300, 301, true);
    EXPECT_EQ (300, instrument.nextParameter (264));
    EXPECT_TRUE (instrument.isParameterContinuous (301));

    // Without ranges the walk ends at once.
    FakeInstrument empty (false);
    EXPECT_EQ (-1, empty.nextParameter (-1));
    EXPECT_EQ (-1, empty.nextParameter (5));
    std::vector<float> vector;
    empty.buildFeatureVector (vector, someProgram());
    EXPECT_TRUE (vector.empty());
}

TEST (SoundMapSupport, FeatureVectorAppendsWeightedValues)
{
    FakeInstrument instrument;
    // The three values already there must stay in front: 3 + 258 parameters make 261 elements.
    std::vector<float> vector { 1.0f, 2.0f, 3.0f };

    instrument.buildFeatureVector (vector, someProgram());
    ASSERT_EQ (261u, vector.size());
    EXPECT_EQ (1.0f, vector[0]);
    EXPECT_EQ (&someProgram(), instrument.seenProgram);
    // Parameter 24 comes after the three old values, at 27, and holds 18 * 0.024 = 0.432.
    EXPECT_FLOAT_EQ (18.0f * 0.024f, vector[3 + 24]);
    // The last parameter walked is 264, which gives 0.5 * 0.264 = 0.132.
    EXPECT_FLOAT_EQ (0.5f * 0.264f, vector.back());
}

TEST (SoundMapSupport, ProcessCounterNestsAcrossThreads)
{
    FakeInstrument instrument;
    EXPECT_FALSE (instrument.isProcessLocked());
    EXPECT_EQ (0, instrument.getProcessLock()->load());

    // raiseProcessLock answers the count before it was raised, so 0 tells the caller that nobody
    // held the lock.
    EXPECT_EQ (0, instrument.raiseProcessLock());
    EXPECT_EQ (1, instrument.raiseProcessLock());
    // Two raises need two lowers: the count is 1 after this one, and the lock still holds.
    instrument.lowerProcessLock();
    EXPECT_TRUE (instrument.isProcessLocked());
    instrument.lowerProcessLock();
    EXPECT_FALSE (instrument.isProcessLocked());

    std::vector<std::thread> selectors;
    for (int t = 0; t < 4; ++t)
        selectors.emplace_back ([&] {
            // Each thread lowers as often as it raises, so a total other than 0 at the end means
            // that an update was lost between threads.
            for (int i = 0; i < 10000; ++i)
            {
                instrument.raiseProcessLock();
                instrument.lowerProcessLock();
            }
        });

    for (auto& t : selectors)
        t.join();

    EXPECT_EQ (0, instrument.getProcessLock()->load());
}

TEST (SoundCategories, NamesCompareExactly)
{
    // Several names may share a type, as Bass and TQ_Basses do; a difference in case, a trailing
    // blank or an unlisted name gives 0.
    const std::pair<const char*, int> cases[] = {
        { "Pads", 1 }, { "pads", 0 }, { "PADS", 0 }, { "Pads ", 0 }, { "", 0 },
        { "Bass", 2 }, { "TQ_Basses", 2 }, { "Leads", 3 }, { "leads", 0 }, { "SFX", 4 }, { "Synth", 5 },
        { "WoodWinds", 6 }, { "Percussives", 7 }, { "Sequences_arp", 8 }, { "Sequences_Arp", 0 },
        { "Tolmbrae", 9 }, { "Guitars", 10 }, { "Organ", 11 }, { "TQ_Keyboards", 11 }, { "Strings", 0 },
    };

    for (auto& [name, type] : cases)
        EXPECT_EQ (type, getSoundCategory (name)) << '"' << name << '"';

    EXPECT_STREQ ("Other", getSoundTypeName (0));
    EXPECT_STREQ ("Perc.", getSoundTypeName (7));
    EXPECT_STREQ ("Keyboard", getSoundTypeName (11));
    // 11 is the last type with a name of its own here; numbers past it or below 0 fall back to the
    // name of type 0.
    EXPECT_STREQ ("Other", getSoundTypeName (12));
    EXPECT_STREQ ("Other", getSoundTypeName (-1));
}
