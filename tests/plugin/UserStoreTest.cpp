// An instance made for a host sees the user's preset store in the data folder.

#include "support/StoreFixture.h"
#include "support/VstTestSupport.h"

#include <PresetId.h>
#include <SharedObjects.h>

namespace vornix::test {
namespace {

class UserStore : public StoreFixture
{
protected:
    // No parts are passed, so the instance runs on the factory's default ones. A null result
    // survives the cast, and the callers assert on it.
    std::unique_ptr<CVornix> createInstance()
    {
        return std::unique_ptr<CVornix> (static_cast<CVornix*> (createEffectInstance (TestHost::callback)));
    }

    /** Every preset the sound map walks to, as bank/preset (sound type). */
    static std::vector<std::string> walk (CVornix& effect)
    {
        std::vector<std::string> seen;

        // The walk starts from -1 and ends at the first negative id. The sub-bank is left out of
        // the text.
        for (int id = effect.getNextPresetId (-1); id >= 0; id = effect.getNextPresetId (id))
            seen.push_back ((effect.getBankNameById (id) + "/" + effect.getPresetNameById (id) + " ("
                             + juce::String (effect.getSoundCategoryById (id)) + ")").toStdString());

        return seen;
    }

    TestHost host;
};

TEST_F (UserStore, AnInstanceSeesTheBanksOfTheDataFolder)
{
    // The tree has to be on disk before the first instance is made, since that instance's walk is
    // compared with it.
    writeTree ({ { "Factory", true, { { "Bass", { "Deep", "Round" } }, { "Pads", { "Warm" } } } },
                 { "Mine", false, { { "Leads", { "Saw" } } } } });

    auto effect = createInstance();
    ASSERT_NE (nullptr, effect);
    // The number follows the sub-bank's name: Bass gives 2, Pads 1 and Leads 3. Glass, made below
    // in another sub-bank called Pads, therefore gets 1 as Warm does.
    EXPECT_EQ ((std::vector<std::string> { "Factory/Deep (2)", "Factory/Round (2)", "Factory/Warm (1)", "Mine/Saw (3)" }), walk (*effect));

    // Edits of the shared store reach every instance at once, on disk as in the lists.
    PresetManager* manager = SharedObjects::getPresetStore()->getPresetManager();
    ASSERT_NE (nullptr, manager);
    std::string bank = "New", subBank = "Pads", preset = "Glass";
    ASSERT_EQ (StoreStatus::ok, manager->newBank (bank, subBank, preset));

    auto second = createInstance();
    EXPECT_EQ ((std::vector<std::string> { "Factory/Deep (2)", "Factory/Round (2)", "Factory/Warm (1)", "Mine/Saw (3)", "New/Glass (1)" }),
               walk (*second));
    // The first instance was opened before the edit and must list Glass without being made again.
    EXPECT_EQ (walk (*effect), walk (*second));
    EXPECT_EQ (diskTree(), memoryTree (*manager));
}

TEST_F (UserStore, AnEmptyDataFolderGetsTheDefaultTreeWhichTheFirstInstanceSees)
{
    auto effect = createInstance();
    ASSERT_NE (nullptr, effect);
    EXPECT_EQ ((std::vector<std::string> { "P0 Default_Bank USER", "P0 B0 Default_SubBank", "P0 B0 I0 Default_Preset" }), diskTree());
    EXPECT_EQ (diskTree(), memoryTree (*SharedObjects::getPresetStore()->getPresetManager()));
    // The count is one more than the banks on disk, where P0 is the only one.
    EXPECT_EQ (2, SharedObjects::getPresetStore()->getBankCount());
    EXPECT_EQ (juce::String ("Default_Preset"), effect->getPresetNameById (encodePresetId (0, 0, 0)));
}

} // namespace
} // namespace vornix::test
