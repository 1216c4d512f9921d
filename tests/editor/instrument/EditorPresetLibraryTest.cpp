// The toolbar's preset commands through the editor's instrument interface, on an instance over
// a store in a fresh data folder: what they load, write and delete on disk, whom they tell, and
// names cut to the caller's buffers.

#include "VornakGuiInterface.h"
#include "VornakInterface.h"
#include "VornakPresetModifListener.h"
#include "support/PresetInstance.h"

#include <PresetTreeListener.h>

namespace vornix::test {
namespace {

// Counts reloads alone; edits to the current preset are ignored.
struct ReloadCounter final : VornakPresetModifListener
{
    void presetModified() override {}
    void presetReloaded() override { ++reloads; }

    int reloads = 0;
};

// Counts the notices for each level of the tree separately, so a test can tell a changed preset
// list from a changed bank list.
struct TreeRecorder final : PresetTreeListener
{
    void bankListChanged() override { ++banks; }
    void subBankListChanged() override { ++subBanks; }
    void presetListChanged() override { ++presets; }

    int banks = 0, subBanks = 0, presets = 0;
};

class EditorPresetLibrary : public PresetInstance
{
protected:
    /** Three presets of one user sub-bank, told apart by their volume. */
    void createWithThreePresets()
    {
        // The files are written before create(), so the instance finds them when it starts. A
        // failed ASSERT in this helper leaves only the helper, which is why the tests wrap the
        // call in ASSERT_NO_FATAL_FAILURE.
        writeTree ({ { "Mine", false, { { "Leads", { "one", "two", "three" } } } } });
        for (int p = 0; p < 3; ++p)
            writeParameters (0, 0, p, "VOLUME_GENERAL " + std::to_string (volumes[p]) + "\n");
        create();
        ASSERT_EQ (0, effect->selectBankSubBankPreset (0, 0, 0));

        // Made after create() because it refers to the effect. The first preset is selected before
        // the toolbar listens, so that load is not counted.
        instrument = std::make_unique<VornakInterface> (*effect, gui, editor);
        gui.setInstrumentInterface (instrument.get());
        gui.setPresetModifiedListener (&toolbar);
    }

    void TearDown() override
    {
        // The interface refers to the effect, so it goes before the base class tears down.
        instrument.reset();
        PresetInstance::TearDown();
    }

    // All three buffers get the same size, and the names are joined as in "Mine/Leads/one".
    std::string currentNames (std::size_t size = 64)
    {
        std::vector<char> bank (size), subBank (size), preset (size);
        instrument->getCurrentNames (bank.data(), subBank.data(), preset.data(), size);
        return std::string (bank.data()) + "/" + subBank.data() + "/" + preset.data();
    }

    // Spaced 0.375 apart, far more than the tolerance of 1e-4, so a volume identifies its preset
    // beyond doubt.
    const float volumes[3] = { 0.125f, 0.5f, 0.875f };
    const int volumeIndex = param::kVolume;
    VornakGuiInterface gui;
    /** The editor whose knob mode the interface reads. */
    VSTGUIEditorInterface editor;
    ReloadCounter toolbar;
    std::unique_ptr<VornakInterface> instrument;
};

TEST_F (EditorPresetLibrary, NavigatingLoadsTheChosenPresetAndStopsAtBothEnds)
{
    ASSERT_NO_FATAL_FAILURE (createWithThreePresets());

    // The last field serves twice: as the expected preset index and as the index into the volumes.
    struct Step
    {
        const char* what;
        std::function<void()> command;
        const char* names;
        int volume;
    };

    // The order matters, since each step starts from the preset the one before it left selected.
    const Step steps[] = {
        { "previous at the first preset stays", [&] { instrument->previousPreset(); }, "Mine/Leads/one", 0 },
        { "next", [&] { instrument->nextPreset(); }, "Mine/Leads/two", 1 },
        { "next again", [&] { instrument->nextPreset(); }, "Mine/Leads/three", 2 },
        { "next at the last preset stays", [&] { instrument->nextPreset(); }, "Mine/Leads/three", 2 },
        { "previous", [&] { instrument->previousPreset(); }, "Mine/Leads/two", 1 },
        { "chosen by its indexes", [&] { instrument->selectPresetAt (0, 0, 0); }, "Mine/Leads/one", 0 },
    };

    int reloads = toolbar.reloads;
    for (const Step& step : steps)
    {
        SCOPED_TRACE (step.what);
        step.command();
        EXPECT_EQ (step.names, currentNames());
        EXPECT_NEAR (volumes[step.volume], instrument->getParameter (volumeIndex), 1e-4f);
        EXPECT_EQ (step.volume, instrument->getCurrentPreset());
        // One reload is expected per command, also for those that stay at the first or last
        // preset.
        EXPECT_EQ (++reloads, toolbar.reloads) << "the toolbar shows the names again";
    }
}

TEST_F (EditorPresetLibrary, SavingAsNewMakesAUniquelyNamedPresetAndDeletingRemovesIt)
{
    ASSERT_NO_FATAL_FAILURE (createWithThreePresets());
    TreeRecorder tree;
    instrument->addPresetTreeListener (&tree);

    instrument->nextPreset();   // two
    // Changes the sound of "two" without saving it, so the new presets below are made from the
    // edited sound.
    instrument->setParameter (volumeIndex, 0.25f);
    instrument->newPreset (0, 0);
    instrument->newPreset (0, 0);
    // The first call makes Default0 and the second Default1, which stays selected. The list is
    // sorted by name with capitals first, so both come before "one" and the older presets move up
    // by two indexes.
    EXPECT_EQ ("Mine/Leads/Default1", currentNames());
    EXPECT_EQ ((std::vector<std::string> { "P0 Mine USER", "P0 B0 Leads", "P0 B0 I0 Default0", "P0 B0 I1 Default1",
                                           "P0 B0 I2 one", "P0 B0 I3 three", "P0 B0 I4 two" }),
               diskTree());
    EXPECT_NE (std::string::npos, readParameters (0, 0, 1).find ("Nom de l'instrument : Default1\n"));
    EXPECT_GE (tree.presets, 2) << "the toolbar's menus follow the new presets";
    // Index 0 is now Default0; before the two new presets it was "one".
    instrument->selectPresetAt (0, 0, 0);
    EXPECT_EQ ("Mine/Leads/Default0", currentNames());
    EXPECT_NEAR (0.25f, instrument->getParameter (volumeIndex), 1e-4f) << "the new preset holds the edited sound";

    // Saving as an existing preset that is not the selected one keeps that preset.
    instrument->saveAs (0, 0, 3);   // three
    // Default0 is selected and index 3 is "three", so a new preset Default2 is made instead of
    // overwriting it. It sorts in at index 2, which moves "three" to index 4, where the next lines
    // look for it.
    EXPECT_EQ ("Mine/Leads/Default2", currentNames());
    instrument->selectPresetAt (0, 0, 4);
    EXPECT_EQ ("Mine/Leads/three", currentNames());
    // The volume is still 0.875, not the edited 0.25, so the stored sound was left alone.
    EXPECT_NEAR (volumes[2], instrument->getParameter (volumeIndex), 1e-4f);
    // One line for the bank, one for the sub-bank and six for the presets.
    EXPECT_EQ (8u, diskTree().size());

    const int presetsTold = tree.presets;
    instrument->deleteUserPreset (0, 0, 0);   // Default0
    EXPECT_EQ ((std::vector<std::string> { "P0 Mine USER", "P0 B0 Leads", "P0 B0 I0 Default1", "P0 B0 I1 Default2",
                                           "P0 B0 I2 one", "P0 B0 I3 three", "P0 B0 I4 two" }),
               diskTree());
    // The tree in memory must match the disk, so the deletion has reached both.
    EXPECT_EQ (diskTree(), memoryTree (manager()));
    EXPECT_GT (tree.presets, presetsTold);

    // The only user bank is never deleted; once removed, the listener hears nothing more.
    const int presetsHeard = tree.presets;
    // The recorder is a local and has to be removed before it goes out of scope. The newPreset()
    // call below would raise its count if it were still registered.
    instrument->removePresetTreeListener (&tree);
    instrument->deleteUserBank (0);
    instrument->deleteUserBank (1);   // the "All" bank
    instrument->newPreset (0, 0);
    EXPECT_EQ (presetsHeard, tree.presets);
    EXPECT_EQ (0, tree.banks);
    // The bank is still on disk, so the request to delete it was refused.
    EXPECT_EQ ("P0 Mine USER", diskTree().front());
}

TEST_F (EditorPresetLibrary, NamesAreCutToTheCallersBuffer)
{
    const std::string longName (40, 'n');
    writeTree ({ { "Mine", false, { { "Leads", { longName } } } } });
    create();
    ASSERT_EQ (0, effect->selectBankSubBankPreset (0, 0, 0));
    // Hides the fixture's member of the same name, which is empty here because
    // createWithThreePresets() is not called.
    VornakInterface instrument (*effect, gui, editor);

    struct Case
    {
        std::size_t size;
        std::string expected;
    };

    // The sizes surround the 40 characters of the name: 41 just holds it with its terminating
    // zero, 40 loses one character, 8 keeps seven, and 1 has room for nothing but the zero.
    const Case cases[] = { { 64, longName }, { 41, longName }, { 40, longName.substr (0, 39) }, { 8, "nnnnnnn" }, { 1, "" } };

    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.size);
        // Guard bytes past the buffer show any write beyond it.
        std::vector<char> text (c.size + 8, '#');
        instrument.getPresetName (text.data(), c.size, 0, 0, 0);
        EXPECT_EQ (c.expected, std::string (text.data()));
        EXPECT_EQ (std::string (8, '#'), std::string (text.data() + c.size, 8));

        // Filled again so that the terminating zero found below must come from getBankName() and
        // not from the call before.
        std::fill (text.begin(), text.end(), '#');
        instrument.getBankName (text.data(), c.size, 0);
        // For a size of 1 the expected text is empty; for the larger sizes substr() stops at the
        // end of "Mine", so the whole name is expected.
        EXPECT_EQ (std::string ("Mine").substr (0, c.size - 1), std::string (text.data()));
    }
}

} // namespace
} // namespace vornix::test
