// What the preset browser sees of an instance through its sound-map interface: the walk over
// the parameters, the map's files, and the silence while a preset selected by id loads.

#include "SharedObjects.h"
#include "VstTestSupport.h"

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

} // namespace
} // namespace vornix::test
