// Choosing presets through the instrument: wrapping, finding the selection again after the
// store changed, saving as new, deleting, preset ids and the selection a chunk restores.

#include "support/PresetInstance.h"

#include <PresetId.h>

using namespace vornix;

namespace vornix::test {
namespace {

// Pads numbers below ten with a zero, so that sorting by name agrees with counting: p09 comes
// before p10. This holds for up to a hundred names.
std::vector<std::string> numbered (const std::string& prefix, int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back (prefix + (i < 10 ? "0" : "") + std::to_string (i));
    return names;
}

class PresetNavigation : public PresetInstance
{
};

TEST_F (PresetNavigation, IndexesWrapAtBothEndsAndTheWordsFollow)
{
    writeTree ({ { "Alpha", false, { { "Leads", numbered ("p", 12) }, { "Pads", { "warm" } } } },
                 { "Beta", false, { { "Bass", { "deep", "round" } } } } });
    create();
    ASSERT_EQ (0, effect->selectBankSubBankPreset (0, 0, 0));

    // One selection call and the state expected after it. The steps share one instrument, so each
    // starts from where the one before it ended and their order cannot be changed freely.
    struct Step
    {
        const char* what;
        std::function<int()> select;
        const char* selection;
        const char* names;
        // The selection words: index / count at each level, counted from the store above
        // (three banks with All, whose sub-banks are Leads, Pads and Bass).
        float bankWord, subBankWord, presetWord;
    };

    // Sub-bank and preset are carried over by index where the target has them. From 0/0/5,
    // sub-bank 1 holds one preset, so 5 falls back to 0. From 0/1/0, bank 2 is All, where index 1
    // is again Pads, but now one of three sub-banks, hence 1/3 instead of 1/2. In the last step
    // Beta has a single sub-bank, so 5 becomes 0, and preset -1 becomes the last of two, 1.
    const Step steps[] = {
        { "before the first preset: the last", [&] { return effect->selectPreset (-1); }, "0/0/11", "Alpha/Leads/p11", 0.0f, 0.0f, 11.0f / 12 },
        { "past the last preset: the first", [&] { return effect->selectPreset (12); }, "0/0/0", "Alpha/Leads/p00", 0.0f, 0.0f, 0.0f },
        { "the preset kept where the new sub-bank has it", [&] { return effect->selectPreset (5); }, "0/0/5", "Alpha/Leads/p05", 0.0f, 0.0f, 5.0f / 12 },
        { "a sub-bank too short for it: its first", [&] { return effect->selectSubBank (1); }, "0/1/0", "Alpha/Pads/warm", 0.0f, 1.0f / 2, 0.0f },
        { "before the first sub-bank: the last", [&] { return effect->selectSubBank (-1); }, "0/1/0", "Alpha/Pads/warm", 0.0f, 1.0f / 2, 0.0f },
        { "the bank count's index: the All bank", [&] { return effect->selectBank (2); }, "2/1/0", "All/Pads/warm", 2.0f / 3, 1.0f / 3, 0.0f },
        { "past the All bank: the first", [&] { return effect->selectBank (3); }, "0/1/0", "Alpha/Pads/warm", 0.0f, 1.0f / 2, 0.0f },
        { "before the first bank: the All bank", [&] { return effect->selectBank (-1); }, "2/1/0", "All/Pads/warm", 2.0f / 3, 1.0f / 3, 0.0f },
        { "all three, each wrapped", [&] { return effect->selectBankSubBankPreset (1, 5, -1); }, "1/0/1", "Beta/Bass/round", 1.0f / 3, 0.0f, 1.0f / 2 },
    };

    for (const Step& step : steps)
    {
        SCOPED_TRACE (step.what);
        // Wrapping counts as success: an index out of range still returns 0.
        EXPECT_EQ (0, step.select());
        EXPECT_EQ (step.selection, selection());
        EXPECT_EQ (step.names, selectedNames());
        EXPECT_FLOAT_EQ (step.bankWord, parameter (param::kBank));
        EXPECT_FLOAT_EQ (step.subBankWord, parameter (param::kSubBank));
        EXPECT_FLOAT_EQ (step.presetWord, parameter (param::kPreset));
    }

    char name[CVornix::nameSize];
    // With -1 for sub-bank and bank the name is looked up in the current ones. The last step left
    // Beta/Bass selected, so preset 0 is deep.
    effect->getPresetName (name, 0, -1, -1);
    EXPECT_STREQ ("deep", name);
    effect->getSubBankName (name, 0, 0);
    EXPECT_STREQ ("Leads", name);
    EXPECT_TRUE (effect->presetNameExists ("p07", 0, 0));
    // Names are compared with their case.
    EXPECT_FALSE (effect->presetNameExists ("P07", 0, 0));
    EXPECT_TRUE (effect->subBankNameExists ("Pads", 2));
    // A bank index out of range is not wrapped here as it is when selecting; wrapping to the first
    // bank would find Alpha's Pads and return true.
    EXPECT_FALSE (effect->subBankNameExists ("Pads", 7));
    EXPECT_TRUE (effect->bankNameExists ("Beta"));
}

TEST_F (PresetNavigation, TheSelectionIsFoundAgainByNameWhenTheStoreChanges)
{
    writeTree ({ { "Alpha", false, { { "Leads", { "a", "b" } } } }, { "Beta", false, { { "Bass", { "c", "d", "e" } } } } });
    create();
    ASSERT_EQ (0, effect->selectBankSubBankPreset (1, 0, 1));
    ASSERT_EQ ("Beta/Bass/d", selectedNames());
    // Remembered for the last check, which expects that none of the store changes in between
    // refreshed the editor.
    const int changes = parts.editor->presetRefreshes;

    // Renaming Alpha to Zulu sorts Beta first; the words name the new place (a bank select
    // takes the sub-bank and the preset from them).
    ASSERT_EQ (StoreStatus::ok, manager().renameBank ("Zulu", 0));
    // Beta moved from index 1 to 0 while d stayed the second of three presets, so the preset word
    // is still 1/3.
    EXPECT_EQ ("0/0/1", selection());
    EXPECT_FLOAT_EQ (0.0f, parameter (param::kBank));
    EXPECT_FLOAT_EQ (1.0f / 3, parameter (param::kPreset));

    // Deleting another preset keeps this one, under its new index.
    effect->deletePreset (0, 0, 0);
    // With c gone, d moves from index 1 to 0 and the selection follows it by name.
    EXPECT_EQ ("0/0/0", selection());
    EXPECT_EQ ("Beta/Bass/d", selectedNames());
    EXPECT_FLOAT_EQ (0.0f, parameter (param::kPreset));

    // Choosing the bank it is in again, as a bank select does, keeps it.
    effect->setParameter (param::kBank, 0.0f);
    EXPECT_EQ ("0/0/0", selection());

    // Deleting the selected preset loads the first of its sub-bank.
    effect->deletePreset (0, 0, 0);
    // The index is the same as before, but e has moved up into the place of d, so the names have
    // to be checked too.
    EXPECT_EQ ("0/0/0", selection());
    EXPECT_EQ ("Beta/Bass/e", selectedNames());

    // Deleting the selected bank loads the first preset of the first bank.
    effect->deleteBank (0);
    EXPECT_EQ ("0/0/0", selection());
    EXPECT_EQ ("Zulu/Leads/a", selectedNames());
    EXPECT_EQ (changes, parts.editor->presetRefreshes) << "the editor's display is refreshed by its own commands";
}

TEST_F (PresetNavigation, ADeleteOnAnyLevelMovesTheSelectionOnlyWhenItTakesTheSelectedPreset)
{
    // What is deleted stands after the selection, so the selection keeps its index: only
    // its names tell whether it was kept or moved to the first preset.
    struct Case
    {
        const char* what;
        int bank, subBank, preset;
        // Each delete goes through the instrument, which is given to the function because it is
        // created anew for each case.
        std::function<StoreStatus (CVornix&)> remove;
        const char* names;
    };
    // In the second case, Alpha/Leads/b is selected and deleted. Keeping index 1 would land on c,
    // which moves up into the gap; the expected a shows that the selection goes to the first
    // preset instead. In the first case c is deleted behind the selection, and b must stay.
    const Case cases[] = {
        { "another preset of its sub-bank", 0, 0, 1, [] (CVornix& v) { return v.deletePreset (0, 0, 2); }, "Alpha/Leads/b" },
        { "the selected preset", 0, 0, 1, [] (CVornix& v) { return v.deletePreset (0, 0, 1); }, "Alpha/Leads/a" },
        { "another sub-bank of its bank", 0, 0, 1, [] (CVornix& v) { return v.deleteSubBank (0, 1); }, "Alpha/Leads/b" },
        { "the selected sub-bank", 0, 1, 1, [] (CVornix& v) { return v.deleteSubBank (0, 1); }, "Alpha/Leads/a" },
        { "another bank", 0, 0, 1, [] (CVornix& v) { return v.deleteBank (1); }, "Alpha/Leads/b" },
        { "the selected bank", 1, 0, 1, [] (CVornix& v) { return v.deleteBank (1); }, "Alpha/Leads/a" },
    };

    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The instrument is released before its data folder is deleted, and the new tree is
        // written before create, so each case starts from a complete store and no earlier deletion
        // carries over.
        effect.reset();
        dataRoot.deleteRecursively();
        dataRoot.createDirectory();
        writeTree ({ { "Alpha", false, { { "Leads", { "a", "b", "c" } }, { "Pads", { "p", "q" } } } },
                     { "Beta", false, { { "Bass", { "x", "y" } } } } });
        create();
        ASSERT_EQ (0, effect->selectBankSubBankPreset (c.bank, c.subBank, c.preset));

        EXPECT_EQ (StoreStatus::ok, c.remove (*effect));
        EXPECT_EQ (c.names, selectedNames());
    }
}

TEST_F (PresetNavigation, SavingAsNewMakesUniquelyNamedEntriesAndRenamingRenamesTheSelection)
{
    writeTree ({ { "Mine", false, { { "Leads", { "Init" } } } } });
    create();
    ASSERT_EQ (0, effect->selectBankSubBankPreset (0, 0, 0));

    // Default0 is free for the first save and taken for the second, which therefore becomes
    // Default1. The number only has to be unique within its parent, so the new sub-bank and the
    // new bank can start at Default0 again.
    ASSERT_EQ (StoreStatus::ok, effect->saveAsNewPreset (0, 0));
    ASSERT_EQ (StoreStatus::ok, effect->saveAsNewPreset (0, 0));
    EXPECT_EQ ("Mine/Leads/Default1", selectedNames());
    ASSERT_EQ (StoreStatus::ok, effect->saveAsNewSubBank (0));
    EXPECT_EQ ("Mine/Default0/Default0", selectedNames());
    ASSERT_EQ (StoreStatus::ok, effect->saveAsNewBank());
    EXPECT_EQ ("Default0/Default0/Default0", selectedNames());

    // These names are pending for the selected preset only. Selecting another preset before saving
    // drops them, so neither preset is renamed by this first call.
    effect->setCurrentNames ("Mine", "Leads", "Renamed");
    effect->selectBankSubBankPreset (1, 1, 0);   // Mine/Leads/Default0
    ASSERT_EQ ("Mine/Leads/Default0", selectedNames());
    effect->setCurrentNames ("Mine", "Leads", "Renamed");
    // The save carries out the rename. Default0 becomes Renamed, which sorts after Default1 and
    // Init, so the preset moves from index 0 to 2 in its sub-bank.
    ASSERT_EQ (StoreStatus::ok, effect->savePreset());
    EXPECT_EQ ("Mine/Leads/Renamed", selectedNames());
    EXPECT_EQ ((std::vector<std::string> { "P0 Default0 USER", "P0 B0 Default0", "P0 B0 I0 Default0",
                                           "P1 Mine USER", "P1 B0 Default0", "P1 B0 I0 Default0",
                                           "P1 B1 Leads", "P1 B1 I0 Default1", "P1 B1 I1 Init", "P1 B1 I2 Renamed" }),
               diskTree());
    // The store in memory has to list the same entries in the same order as the disk.
    EXPECT_EQ (diskTree(), memoryTree (manager()));
    EXPECT_NE (std::string::npos, readParameters (1, 1, 2).find ("Nom de l'instrument : Renamed\n"));
    EXPECT_EQ ("1/1/2", selection());
}

TEST_F (PresetNavigation, SavingWhereTheLoadedPresetIsGoneWritesNothingUnlessAskedToMakeItAgain)
{
    writeTree ({ { "Mine", false, { { "Leads", { "Init" } } } } });
    create();
    ASSERT_EQ (0, effect->selectBankSubBankPreset (0, 0, 0));
    EXPECT_FALSE (effect->isPresetEdited());
    std::string bank = "Other", subBank = "Pads", preset = "Soft";
    ASSERT_EQ (StoreStatus::ok, manager().newBank (bank, subBank, preset));
    // Deleted through the manager rather than the instrument, whose own deleteBank would load
    // another preset when the selected one goes. The bank added just before leaves the store with
    // a place where a save could wrongly end up.
    manager().deleteBank (manager().findBank ("Mine"));
    EXPECT_EQ ("-1/-1/-1", selection()) << "the selection names nothing that the store holds";
    EXPECT_TRUE (effect->isPresetEdited()) << "the sound is stored nowhere now";

    const auto before = diskTree();
    EXPECT_EQ (StoreStatus::gone, effect->savePreset());
    EXPECT_EQ (before, diskTree()) << "nothing written anywhere else";
    // The instrument still knows the names of the lost preset, and the next save needs them to
    // make it again.
    EXPECT_EQ ("Mine/Leads/Init", selectedNames());

    // Passing true allows the missing bank, sub-bank and preset to be made again under the
    // remembered names.
    ASSERT_EQ (StoreStatus::ok, effect->savePreset (true));
    EXPECT_EQ ("Mine/Leads/Init", selectedNames());
    // The bank is looked up by name, since its index depends on how it sorts against Other.
    EXPECT_EQ (manager().findBank ("Mine"), effect->getCurrentBank());
    EXPECT_FALSE (readParameters (effect->getCurrentBank(), 0, 0).empty());
    EXPECT_FALSE (effect->isPresetEdited());
}

TEST_F (PresetNavigation, ARenameToANameTakenSinceItWasCheckedRenamesAndWritesNothing)
{
    writeTree ({ { "Mine", false, { { "Leads", { "Init", "Other" } } } } });
    // Written before the instrument is created, so the file has known content that a stray write
    // would change.
    writeParameters (0, 0, 0, "VOLUME_GENERAL 0.5\n");
    create();
    ASSERT_EQ (0, effect->selectBankSubBankPreset (0, 0, 0));

    // The toolbar found "Solo" free; another program takes it before the rename's save.
    std::string taken = "Solo";
    ASSERT_EQ (StoreStatus::ok, manager().newPreset (taken, 0, 0));
    // Both snapshots are taken after Solo exists, so they should differ from the later state only
    // if the refused save wrote something. Init is still at index 0, because Solo sorts after it.
    const auto tree = diskTree();
    const auto file = readParameters (0, 0, 0);
    effect->setCurrentNames ("Mine", "Leads", "Solo");
    EXPECT_EQ (StoreStatus::nameTaken, effect->savePreset());
    EXPECT_EQ (tree, diskTree());
    EXPECT_EQ (file, readParameters (0, 0, 0));
    EXPECT_EQ ("Mine/Leads/Init", selectedNames()) << "the selection keeps its names";
}

TEST_F (PresetNavigation, PresetIdsNameStoredPresetsOnly)
{
    // The store's repair fills empty folders at start-up; deleting empties them afterwards.
    writeTree ({ { "Alpha", false, { { "A", { "a1" } }, { "Empty", { "e1" } }, { "C", { "c1", "c2" } } } },
                 { "Bare", false, { { "B", { "b1" } } } },
                 { "Gamma", false, { { "G", { "g1" } } } } });
    create();
    ASSERT_EQ (StoreStatus::ok, manager().deletePreset (0, 1, 0));
    ASSERT_EQ (StoreStatus::ok, manager().deleteSubBank (1, 0));
    ASSERT_EQ (0, effect->getPresetCount (0, 1));
    ASSERT_EQ (0, effect->getSubBankCount (1));

    std::vector<int> ids;
    // Starting from -1 gives the first id, and a negative result ends the walk. The limit of ten
    // keeps a walk that never ends from hanging the test.
    for (int id = effect->getNextPresetId (-1); id >= 0 && ids.size() < 10; id = effect->getNextPresetId (id))
        ids.push_back (id);
    // An id is built from one-based positions: bank times 1000000, plus sub-bank times 1000, plus
    // preset. 1003002 is thus bank 0, sub-bank 2, preset 1. The emptied sub-bank 1002 and the
    // emptied bank 2 are passed over.
    EXPECT_EQ ((std::vector<int> { 1001001, 1003001, 1003002, 3001001 }), ids);
    EXPECT_EQ (1003001, effect->getNextPresetId (1002001)) << "from an empty sub-bank's id, the next stored preset";
    EXPECT_EQ (3001001, effect->getNextPresetId (2000000));

    ASSERT_EQ (0, effect->selectBankSubBankPreset (0, 2, 1));
    // In order: a sub-bank without presets, a bank without sub-banks, a preset past the end of its
    // sub-bank, a bank that does not exist, and two ids whose lower parts are zero. The selection
    // stands at 0/2/1, so a fallback to the first preset would show.
    for (int refused : { 1002001, 2001001, 1001002, 9001001, 1000000, 0 })
    {
        effect->selectPresetById (refused);
        EXPECT_EQ ("0/2/1", selection()) << refused;
    }
    effect->selectPresetById (3001001);
    EXPECT_EQ ("Gamma/G/g1", selectedNames());
}

TEST_F (PresetNavigation, AChunkWhosePathCannotNameThePresetFallsBackToItsSelection)
{
    const std::string longName (40, 'x');
    // The bank name contains a slash, the character that also separates the levels in a preset's
    // full name, and the second preset's name is 40 characters long. Names like these cannot be
    // relied on to lead back from a path to the preset.
    writeTree ({ { "A/B", false, { { "Sub", { "first", longName } } } } });
    create();

    for (int preset : { 0, 1 })
    {
        SCOPED_TRACE (preset);
        ASSERT_EQ (0, effect->selectBankSubBankPreset (0, 0, preset));
        const std::string names = selectedNames();
        // A copy taken while the preset is selected, so it keeps that preset's selection words
        // when the instrument moves to the All bank.
        ProgramBlock saved = effect->getParameterModel().getProgram();

        ASSERT_EQ (0, effect->selectBankSubBankPreset (1, 0, 0));   // the All bank
        ASSERT_EQ (0, effect->setChunk (&saved, (VstInt32) sizeof (saved), false));
        EXPECT_EQ (names, selectedNames());
        EXPECT_EQ ("0/0/" + std::to_string (preset), selection());
    }

    // A path that names a stored preset wins over selection words gone stale.
    ASSERT_EQ (0, effect->selectBankSubBankPreset (1, 0, 1));
    ProgramBlock saved = effect->getParameterModel().getProgram();
    // Only the path is rewritten. The words in the block still say 1/0/1, the long-named preset,
    // while the path names the first one, so the result 1/0/0 shows which of the two was followed.
    composePresetPath (saved, "All", "Sub", "first");
    ASSERT_EQ (0, effect->setChunk (&saved, (VstInt32) sizeof (saved), false));
    EXPECT_EQ ("All/Sub/first", selectedNames());
    EXPECT_EQ ("1/0/0", selection());
}

TEST_F (PresetNavigation, AnImportedBankTakesAFreeName)
{
    writeTree ({ { "B", false, { { "S", { "P" } } } }, { "B0", false, { { "S", { "P" } } } } });
    // Replaces the content of the file of B's only preset with a line that can be recognised after
    // the import, and does so before the instrument reads the store.
    writeBytes ("save\\P0\\B0\\I0\\Parametres", "X 1\n");
    create();
    ASSERT_EQ (0, effect->selectBankSubBankPreset (0, 0, 0));

    auto exported = createFileIO (*paths);
    ASSERT_EQ (0, exported->openAbsolute (root.getChildFile ("b.vykbank2"), "wb"));
    ASSERT_TRUE (effect->exportSelection (*exported, bankFile::wholeBank).succeeded());
    // Closed before the file is opened again for reading, so that everything exported has reached
    // it.
    ASSERT_EQ (0, exported->close());

    auto imported = createFileIO (*paths);
    ASSERT_EQ (0, imported->openAbsolute (root.getChildFile ("b.vykbank2"), "rb"));
    EXPECT_TRUE (effect->importBankFile (*imported).succeeded());
    // The exported bank is called B. Both B and B0 are taken, so the copy becomes B1 and sorts
    // last, while its sub-bank and preset keep their names.
    EXPECT_EQ ((std::vector<std::string> { "P0 B USER", "P0 B0 S", "P0 B0 I0 P", "P1 B0 USER", "P1 B0 S", "P1 B0 I0 P",
                                           "P2 B1 USER", "P2 B0 S", "P2 B0 I0 P" }),
               diskTree());
    EXPECT_EQ (diskTree(), memoryTree (manager()));
    // The marker stands at the very start, so the preset's content was carried over without a
    // header being put before it.
    EXPECT_EQ (0u, readParameters (2, 0, 0).find ("X 1"));
    // Importing does not move the selection: it stays on the bank that was exported.
    EXPECT_EQ ("B/S/P", selectedNames());
    EXPECT_EQ ("0/0/0", selection());
}

} // namespace
} // namespace vornix::test
