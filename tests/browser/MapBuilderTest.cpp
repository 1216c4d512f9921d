/*
 * Tests the building of the preset map at three levels: the walk that turns presets into feature
 * vectors, the builder's steps run directly on the test's thread, and the windowed build with its
 * worker and message loop. A build analyses the presets, places them and writes the cache, then
 * computes and writes the picture. Hooks on the instrument let a test cancel or fail the build
 * inside a chosen step. Whatever way a build ends, the current program and the process counter
 * must be back as they were.
 */
#include "support/FixtureSoundMap.h"
#include "support/MachineNeeds.h"
#include "support/VirtualDisplay.h"

#include <PresetMapBuilder.h>
#include <PresetMapTable.h>

#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <stdexcept>

using namespace vornix;

namespace {

// Twelve places for the type, then one for each walked parameter: 0 to 255 are 256 of them, and
// 263 and 264 make 258.
constexpr int featureLength = 12 + 258;

// The presets cover the cases the tests look for: two share a type, one has a type outside 0 to 11
// and sets no parameter, and two have names too long for the table.
std::vector<test::FixturePreset> fixtureStore()
{
    return {
        { 1001001, "Warm Pad", "Factory", 1, { { 24, 0.5f }, { 0, 0.25f } } },
        { 1001002, "A preset name of thirty chars", "Factory", 1, { { 24, 0.75f } } },
        { 1002001, "Deep", "Factory", 2, { { 1, 3.0f }, { 178, 12.0f } } },
        { 2001001, "Odd", "A bank name longer than 23", 15, {} },
        { 2001002, "Last", "User", 11, { { 263, 1.0f } } },
    };
}

class MapBuild : public test::FreshXdgFolders
{
protected:
    MapBuild() : instrument (fixtureStore())
    {
        instrument.storeFolder().createDirectory();
    }

    // The check sits in SetUp because gtest leaves out the test body when SetUp fails fatally or
    // skips.
    void SetUp() override
    {
        VORNIX_NEEDS_FROM_MACHINE (display.whyNot());
    }

    // Loads into a new table from disk, so that tests see what was written and not what the
    // builder holds in memory.
    PresetMapTable readCache()
    {
        PresetMapTable table;
        table.loadPresetCache (instrument.getPresetCachePath(), instrument.getProductPaths());
        return table;
    }

    // Puts known texts where the cache and the picture go, so that a test can tell an untouched
    // file from a rewritten one.
    void writeOldFiles()
    {
        ASSERT_TRUE (instrument.cacheFile().replaceWithText ("old cache"));
        ASSERT_TRUE (instrument.backgroundFile().replaceWithText ("old picture"));
    }

    // The builder's progress window is a top-level window from the start: it needs a window
    // manager, on a display made before JUCE connects.
    test::VirtualDisplay display;
    // Members are destroyed in reverse order, so JUCE also shuts down while the display still
    // exists. Keep this member below it.
    juce::ScopedJuceInitialiser_GUI gui;
    test::FixtureSoundMap instrument;
};

// Euclidean distance over the first 12 places only, so that parameters do not blur what the types
// contribute.
float distanceOfTypeParts (const FeatureVector& a, const FeatureVector& b)
{
    float sum = 0.0f;

    for (int i = 0; i < 12; ++i)
        sum += (a[(size_t) i] - b[(size_t) i]) * (a[(size_t) i] - b[(size_t) i]);

    return std::sqrt (sum);
}

} // namespace

TEST_F (MapBuild, FeatureVectorsDescribeEveryPresetInStoreOrder)
{
    PresetMapTable table;
    // An entry from before the walk. The size of 5 below shows that the walk starts the table
    // afresh instead of adding to it.
    table.add ({});
    std::vector<FeatureVector> features;
    ASSERT_TRUE (table.buildFeatureVectors (instrument, features));

    ASSERT_EQ (5, table.size());
    ASSERT_EQ (5u, features.size());
    EXPECT_EQ ((std::vector<int> { 1001001, 1001002, 1002001, 2001001, 2001002 }), instrument.loadedIds);

    for (auto& f : features)
        EXPECT_EQ ((size_t) featureLength, f.size());

    // Type part: 7 at the type's place.
    EXPECT_EQ (7.0f, features[0][1]);
    EXPECT_EQ (7.0f, features[2][2]);
    EXPECT_EQ (0.0f, features[2][1]);
    EXPECT_EQ (7.0f, features[3][0]) << "a type outside 0..11 counts as 0";
    // Types 1 and 2 differ in two places by 7 each, which gives the root of 98, about 9.9.
    EXPECT_NEAR (std::sqrt (2.0f) * 7.0f, distanceOfTypeParts (features[0], features[2]), 1e-5);
    EXPECT_EQ (0.0f, distanceOfTypeParts (features[0], features[1]));

    // Parameter part: value * the plug-in's weight * 7, in walk order (0..255, 263, 264).
    EXPECT_EQ (0.5f * 18.0f * 7.0f, features[0][12 + 24]);
    EXPECT_EQ (0.75f * 18.0f * 7.0f, features[1][12 + 24]);
    EXPECT_EQ (0.25f * 6.0f * 7.0f, features[0][12 + 0]);
    // Parameter 263 comes right after 0 to 255 in the walk, so it sits at 256 in the parameter
    // part and not at its own number.
    EXPECT_EQ (1.0f * 1.0f * 7.0f, features[4][12 + 256]);

    EXPECT_EQ (1001002, table[1].id);
    // Names are cut to 23 characters and still end in a terminator.
    EXPECT_STREQ ("A preset name of thirty", table[1].name);
    EXPECT_STREQ ("Factory", table[1].author);
    EXPECT_STREQ ("A bank name longer than", table[3].author);
    EXPECT_EQ (0, table[3].type);
    EXPECT_EQ (11, table[4].type);
    EXPECT_FALSE (table[4].flag1 || table[4].flag2);
    // The walk only describes presets; their places on the map come in a later step.
    EXPECT_EQ (0.0f, table[4].x);
}

TEST_F (MapBuild, AudioStaysSilentForTheWholeWalkWhichLeavesTheProgramAsItFoundIt)
{
    // Preset 1001001 sets this same parameter to 0.5, so a walk that failed to restore the program
    // would show in the comparison below.
    instrument.setParameterValue (24, instrument.current, 0.125f);
    const ProgramBlock before = instrument.current;
    PresetMapTable table;
    std::vector<FeatureVector> features;
    table.buildFeatureVectors (instrument, features);

    // The walk holds the counter and each load raises it once more.
    for (int counter : instrument.countersSeenByLoads)
        EXPECT_EQ (2, counter);

    // The program comes back while the audio is still silent.
    EXPECT_EQ (std::vector<int> { 1 }, instrument.countersSeenByReleases);
    // Holds and releases must balance, and the counter must be back at 0 for the audio to sound
    // again.
    EXPECT_EQ (0, instrument.holdDepth);
    EXPECT_EQ (0, std::memcmp (&before, &instrument.current, sizeof (before)));
    EXPECT_EQ (0, instrument.getProcessCounter());
}

TEST_F (MapBuild, WalkThatDoesNotAdvanceEnds)
{
    struct Circular : test::FixtureSoundMap
    {
        using FixtureSoundMap::FixtureSoundMap;
        // The preset is its own successor, so a walk that waited for the ids to run out would go
        // on forever.
        int getNextPresetId (int id) override { return id < 0 ? 1001001 : 1001001; }
    } circular (fixtureStore());

    PresetMapTable table;
    std::vector<FeatureVector> features;
    table.buildFeatureVectors (circular, features);
    EXPECT_EQ (1, table.size());
    EXPECT_EQ (0, circular.getProcessCounter());
}

TEST_F (MapBuild, BuildWritesTheCacheAndThePicture)
{
    PresetMapBuilder builder (instrument);
    // Called directly, run does its work on this thread and has finished when it returns; no
    // worker or message loop is involved.
    builder.run();

    EXPECT_EQ (juce::String ("Completed !"), builder.getStatusMessage());
    EXPECT_EQ (0, instrument.getProcessCounter());

    const auto table = readCache();
    ASSERT_EQ (5, table.size());
    EXPECT_EQ (1001001, table[0].id);
    EXPECT_EQ (2001002, table[4].id);
    EXPECT_STREQ ("Warm Pad", table[0].name);

    // Both start outside the map's range of 0 to 1023, so the first entry replaces them.
    float lowX = 2000, highX = -1;

    for (auto& e : table.getEntries())
    {
        lowX = std::min (lowX, e.x);
        highX = std::max (highX, e.x);
    }

    // Placement stretches the presets over the full width, so the outermost ones lie exactly on
    // the edges.
    EXPECT_EQ (0.0f, lowX);
    EXPECT_EQ (1023.0f, highX);

    const auto picture = juce::ImageFileFormat::loadFrom (instrument.backgroundFile());
    ASSERT_TRUE (picture.isValid());
    EXPECT_EQ (1024, picture.getWidth());
    EXPECT_EQ (1024, picture.getHeight());
}

TEST_F (MapBuild, CancelOrFailureInEachStepLeavesTheFilesOfThatStepAndTheProgramAsItWas)
{
    // What a build stopped in one step leaves behind: how many presets it loaded, whether each
    // file is new, and the message still showing. A cancel during placement or background comes
    // while that step asks for its file's path; the step still writes its file, and only the next
    // one is refused.
    struct Case
    {
        const char* step;
        int loads;
        bool newCache, newPicture;
        const char* lastMessage;
        bool fails = false;
    };

    // A step that fails (a load that throws) ends the build as a cancel there does.
    const Case cases[] = {
        { "analysis", 2, false, false, "Analysing all presets (1-2 min.)..." },
        { "analysis", 2, false, false, "Analysing all presets (1-2 min.)...", true },
        { "placement", 5, true, false, "Placing presets on map (~10 min.)..." },
        { "background", 5, true, true, "Computing map background (~5 min.)..." },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.step) + (c.fails ? ", failing" : ", cancelled"));
        // The previous case may have replaced the files, so each case starts from the old texts
        // again.
        writeOldFiles();
        instrument.loadedIds.clear();
        instrument.setParameterValue (24, instrument.current, 0.125f);
        const ProgramBlock before = instrument.current;

        PresetMapBuilder builder (instrument);
        // For a failing case the exception leaves the hook and passes through the walk. The
        // builder has to catch it, as nothing around run does here.
        const auto cancel = [&builder, fails = c.fails] {
            if (fails)
                throw std::runtime_error ("an unreadable preset");
            builder.signalThreadShouldExit();
        };
        const juce::String step (c.step);
        // 1001002 is the second preset, so the analysis cases end with 2 loads: the walk goes no
        // further after it.
        instrument.onLoad = [&] (int id) { if (step == "analysis" && id == 1001002) cancel(); };
        instrument.onCachePath = [&] { if (step == "placement") cancel(); };
        instrument.onBackgroundPath = [&] { if (step == "background") cancel(); };

        builder.run();
        // The hooks refer to locals of this turn of the loop, and the instrument outlives them.
        // They are cleared before the checks use the instrument again.
        instrument.onLoad = nullptr;
        instrument.onCachePath = nullptr;
        instrument.onBackgroundPath = nullptr;

        EXPECT_EQ ((size_t) c.loads, instrument.loadedIds.size());
        EXPECT_EQ (0, instrument.holdDepth) << "the walk put the program back";
        EXPECT_EQ (0, std::memcmp (&before, &instrument.current, sizeof (before)));
        EXPECT_EQ (0, instrument.getProcessCounter());
        EXPECT_EQ (juce::String (c.lastMessage), builder.getStatusMessage());
        EXPECT_EQ (c.newCache, instrument.cacheFile().loadFileAsString() != "old cache");
        EXPECT_EQ (c.newPicture, instrument.backgroundFile().loadFileAsString() != "old picture");
    }
}

TEST_F (MapBuild, AWorkerAskedToStopBeforeItBeginsDoesNothing)
{
    writeOldFiles();
    PresetMapBuilder builder (instrument);
    builder.signalThreadShouldExit();
    builder.run();

    EXPECT_TRUE (instrument.loadedIds.empty());
    EXPECT_EQ (juce::String ("old cache"), instrument.cacheFile().loadFileAsString());
    // Once the thread is asked to exit, a step is refused, which is how a cancel takes effect
    // between steps.
    EXPECT_FALSE (builder.nextStep (1));
}

TEST_F (MapBuild, StepsShowTheirMessages)
{
    PresetMapBuilder builder (instrument);
    const char* expected[] = { "Analysing all presets (1-2 min.)...", "Placing presets on map (~10 min.)...",
                               "Computing map background (~5 min.)...", "Completed !" };

    // The list above is indexed by step, so a new step needs its message there too.
    for (int i = 0; i < PresetMapBuilder::stepCount; ++i)
    {
        EXPECT_TRUE (builder.nextStep (i));
        EXPECT_EQ (juce::String (expected[i]), builder.getStatusMessage());
    }
}

namespace {

/** Ends the message loop when a build never reports. */
struct Timeout : juce::Timer
{
    // Thirty seconds. The load held back in the cancel test gives up after 20, so it ends before
    // this does.
    Timeout() { startTimer (30000); }
    ~Timeout() override { stopTimer(); }
    void timerCallback() override { juce::MessageManager::getInstance()->stopDispatchLoop(); }
};

/** Runs the message loop until the build reports its end. */
bool runWindowedBuild (PresetMapBuilder& builder, int& reports)
{
    // Stays false if the timeout ends the loop. The count of reports tells that case, with 0, from
    // a build that reported a cancel, with 1.
    bool result = false;
    builder.launch ([&] (bool ranToEnd)
    {
        result = ranToEnd;
        ++reports;
        juce::MessageManager::getInstance()->stopDispatchLoop();
    });
    const Timeout timeout;
    // launch returns while the build is still going on, and its window and report need the message
    // loop, so the test waits here.
    juce::MessageManager::getInstance()->runDispatchLoop();
    return result;
}

} // namespace

TEST_F (MapBuild, WindowedBuildReportsItsEnd)
{
    PresetMapBuilder builder (instrument);
    int reports = 0;
    EXPECT_TRUE (runWindowedBuild (builder, reports));
    EXPECT_EQ (1, reports);
    EXPECT_EQ (5, readCache().size());
    EXPECT_EQ (0, instrument.getProcessCounter());
}

TEST_F (MapBuild, CancelWaitsForThePresetBeingLoadedAndNeverKillsTheWorker)
{
    writeOldFiles();
    PresetMapBuilder builder (instrument);
    juce::WaitableEvent loading, release;
    // Written on the worker and read on the test's thread, hence atomic.
    std::atomic<bool> loadFinished { false };
    int reports = 0;

    instrument.onLoad = [&] (int id)
    {
        if (id == 1001001)
        {
            loading.signal();
            // The wait is bounded, so the worker gets free even if the script below never releases
            // it.
            release.wait (20000);
            loadFinished = true;
        }
    };

    // On the message thread: once the first preset is loading, press cancel. Once the build
    // has taken the cancel, the window looks at the worker again and again while the load goes
    // on, and the build must not end: a timer of the test's own, of a longer period than the
    // window's, marks its looks (JUCE calls its timers in the order they come due, so that the
    // window looks at least once between two ticks of the mark). After three, the load may
    // finish; a build that ended before has stopped the loop with the load unfinished.
    struct Ticks : juce::Timer
    {
        std::function<bool()> tick;
        void timerCallback() override
        {
            if (! tick())
                stopTimer();
        }
    } script, mark;

    constexpr int windowLooksEvery = 100;   // ThreadWithProgressWindow's own period
    int marks = 0;
    mark.tick = [&]
    {
        // The first two ticks keep the timer going; the third lets the load finish and stops it,
        // so marks ends at exactly 3.
        if (++marks < 3)
            return true;

        release.signal();
        return false;
    };

    bool cancelled = false;
    script.tick = [&]
    {
        // A wait of 0 only polls, so the message thread is not blocked. A successful wait uses up
        // the signal, and cancelled remembers it for the later ticks.
        if (! cancelled && loading.wait (0))
        {
            builder.getAlertWindow()->exitModalState (0);
            cancelled = true;
        }

        // Closing the window is not yet a cancel: the marks start only once the worker has been
        // told to exit, otherwise they could run out before the window looks at the worker.
        if (! cancelled || ! builder.threadShouldExit())
            return true;

        mark.startTimer (2 * windowLooksEvery);
        return false;
    };
    // The ticks come only when the message loop runs, so the script can be started before the
    // build.
    script.startTimer (20);

    EXPECT_FALSE (runWindowedBuild (builder, reports));
    EXPECT_EQ (1, reports);
    EXPECT_TRUE (loadFinished) << "the build ended while a preset was loading";
    EXPECT_EQ (3, marks);
    // The held load was the first preset, and the walk must not begin a second one after the
    // cancel.
    EXPECT_EQ (1u, instrument.loadedIds.size());
    EXPECT_EQ (0, instrument.getProcessCounter());
    EXPECT_EQ (juce::String ("old cache"), instrument.cacheFile().loadFileAsString());
    EXPECT_EQ (juce::String ("old picture"), instrument.backgroundFile().loadFileAsString());
}
