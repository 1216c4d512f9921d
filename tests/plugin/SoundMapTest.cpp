// What the preset browser sees of an instance through its sound-map interface: the walk over
// the parameters, the map's files, and the silence while a preset selected by id loads.

#include "SharedObjects.h"
#include "support/VstTestSupport.h"

#include <atomic>
#include <thread>

namespace vornix::test {
namespace {

using SoundMap = InstanceTest;

TEST_F (SoundMap, TheWalkVisitsTheRegisteredRangesInOrder)
{
    create();
    std::vector<int> expected;
    for (int n = 0; n <= 255; ++n)
        expected.push_back (n);
    expected.push_back (263);
    expected.push_back (264);

    std::vector<int> walked;
    for (int n = effect->nextParameter (-1); n >= 0 && walked.size() < 1000; n = effect->nextParameter (n))
        walked.push_back (n);
    EXPECT_EQ (expected, walked);

    std::vector<float> features;
    ProgramBlock program {};
    makeDefaultProgram (program);
    effect->buildFeatureVector (features, program);
    EXPECT_EQ (expected.size(), features.size());
}

TEST_F (SoundMap, TheMapsFilesLieInTheStoresRootFolder)
{
    create();
    const juce::File dataRoot = dataHome.getChildFile ("Quarvel/Vornix2");
    EXPECT_EQ ("save\\presetCache.dat", effect->getPresetCachePath().toStdString());
    EXPECT_EQ ("save\\mapBackground.png", effect->getMapBackgroundPath (false).toStdString());
    EXPECT_EQ (dataRoot.getChildFile ("save/mapBackground.png").getFullPathName().toStdString(),
               effect->getMapBackgroundPath (true).toStdString());
    EXPECT_EQ (SharedObjects::getProductPaths(), effect->getProductPaths());
}

TEST_F (SoundMap, APresetSelectedByIdFromAnotherThreadLoadsInSilenceAndTheEngineRestartsAfter)
{
    parts.useCountedStore = true;
    create();
    render (64);
    auto* store = static_cast<CountedStore*> (SharedObjects::getPresetStore());

    std::atomic<bool> loading { false }, release { false };
    store->whileLoading = [&] {
        loading = true;
        while (! release)
            std::this_thread::yield();
    };
    std::thread browser ([this] { effect->selectPresetById (2001003); });
    while (! loading)
        std::this_thread::yield();

    // The audio thread goes on while the file is read: its blocks are silent.
    for (int block = 0; block < 3; ++block)
    {
        StereoBlock out (64, 0.75f);
        effect->processReplacing (nullptr, out.outputs(), 64);
        EXPECT_EQ (std::vector<float> (64, 0.0f), out.left);
        EXPECT_EQ (std::vector<float> (64, 0.0f), out.right);
    }
    EXPECT_TRUE (effect->isProcessLocked());
    release = true;
    browser.join();
    store->whileLoading = nullptr;

    EXPECT_FALSE (effect->isProcessLocked());
    EXPECT_EQ ("1/0/2", store->loads.back());
    // The first block after the load starts from a reset engine: its all-notes-off is the one
    // entry of the engine's note ring.
    const int before = (int) engine().ring.writeIndex.load();
    render (64);
    EXPECT_EQ (1, ((int) engine().ring.writeIndex.load() - before + kNoteRingSize) % kNoteRingSize);
}

} // namespace
} // namespace vornix::test
