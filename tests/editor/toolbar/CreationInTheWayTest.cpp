// What the box says of a new bank, sub-bank or preset, or an import, that found a folder which
// holds no entry of the library where its own folder was to be: the store's answer, as the
// toolbar's command gets it, in the words the toolbar shows. The box names that folder, says
// that nothing in it was changed and that the library shows what its folders hold, and each
// of these is so.

#include "support/StoreFixture.h"

#include <CommandResult.h>
#include <PresetManager.h>
#include <StoreStatusTexts.h>

#include <gtest/gtest.h>

namespace vornix::test {
namespace {

/** The end of every such box, after the folder that stood in the way. */
const juce::String leftAsItWas = "\nstands where the new folder was to be made and is no entry of the library: nothing in it was changed, "
                                 "and the library now shows what its folders hold.";

class CreationInTheWay : public StoreFixture
{
};

TEST_F (CreationInTheWay, TheBoxOfEachNewEntryNamesTheFolderInItsWayWhichStaysAsItWas)
{
    struct Case
    {
        LibraryCommand command;
        /** Where the new entry was to be made, and where its folder was to be. */
        const char* parent;
        const char* folder;
        /** What the toolbar names in the box (the bank or sub-bank the entry goes into). */
        const char* name;
        const char* title;
        const char* notDone;
    };
    const Case cases[] = {
        { LibraryCommand::newBank, "save", "save/P1", "", "Unable to create the bank", "No bank was created in\n" },
        { LibraryCommand::newSubBank, "save/P0", "save/P0/B1", "Mine", "Unable to create the sub-bank",
          "No sub-bank was created in \"Mine\", in\n" },
        { LibraryCommand::newPreset, "save/P0/B0", "save/P0/B0/I1", "Keys", "Unable to create the preset",
          "No preset was created in \"Keys\", in\n" },
    };

    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.title);
        // A data folder of the case's own: no index left by the case before.
        dataRoot.deleteRecursively();
        dataRoot.createDirectory();
        writeTree ({ { "Mine", false, { { "Keys", { "Pulse" } } } } });
        PresetManager manager (*paths);
        const auto before = diskTree();
        writeBytes (juce::String (c.folder) + "/notes.txt", "mine\n");

        CommandResult result;
        {
            PresetManager::UserCommand command;
            std::string bank, subBank, preset;
            result.store = c.command == LibraryCommand::newBank      ? manager.newBank (bank, subBank, preset)
                           : c.command == LibraryCommand::newSubBank ? manager.newSubBank (subBank, preset, 0)
                                                                     : manager.newPreset (preset, 0, 0);
            command.explain (result);
        }

        const BoxWords words = commandFailureWords (c.command, result, c.name);
        EXPECT_EQ (juce::String (c.title), words.title);
        EXPECT_EQ (juce::String (c.notDone) + file (c.parent).getFullPathName() + "\n\n" + file (c.folder).getFullPathName() + leftAsItWas, words.message);

        // What it says is so: the folder holds what it held, and the lists show the folders.
        EXPECT_EQ ("mine\n", readBytes (juce::String (c.folder) + "/notes.txt"));
        EXPECT_EQ (1, file (c.folder).getNumberOfChildFiles (juce::File::findFilesAndDirectories));
        EXPECT_EQ (before, diskTree());
        EXPECT_EQ (diskTree(), memoryTree (manager));
    }
}

TEST (CreationInTheWayWords, AnImportAndASaveAsSayItInTheirOwnBoxes)
{
    const juce::File save ("/data/Quarvel/Vornix2/save");
    CommandResult result;
    result.store = StoreStatus::inTheWay;
    result.concerned = save;
    result.standing = save.getChildFile ("P2");

    const BoxWords imported = commandFailureWords (LibraryCommand::importBank, result, "");
    EXPECT_EQ (juce::String ("Import failed"), imported.title);
    EXPECT_EQ ("The bank file was not imported into the preset library in\n" + save.getFullPathName() + "\n\n"
                   + result.standing.getFullPathName() + leftAsItWas + " Nothing was imported.",
               imported.message);

    result.concerned = save.getChildFile ("P0/B0");
    result.standing = save.getChildFile ("P0/B0/I3");
    const BoxWords saved = commandFailureWords (LibraryCommand::save, result, "Pulse");
    EXPECT_EQ (juce::String ("Unable to save"), saved.title);
    EXPECT_EQ ("\"Pulse\" was not saved in\n" + result.concerned.getFullPathName() + "\n\n" + result.standing.getFullPathName() + leftAsItWas,
               saved.message);

    // Without a folder to name, the store's own words for it.
    CommandResult unnamedResult;
    unnamedResult.store = StoreStatus::inTheWay;
    const BoxWords unnamed = commandFailureWords (LibraryCommand::newBank, unnamedResult, "");
    EXPECT_EQ (juce::String (storeStatusText (StoreStatus::inTheWay)), unnamed.message);
}

} // namespace
} // namespace vornix::test
