// The instrument's save and import meet folders that its store's lists do not know: another
// program's change whose signal never came (the disk refused it), or a folder put into the
// library by hand. A save onto the selected preset writes that preset, wherever the other
// program's change moved it, and nothing of the other program's; an import whose bank's
// number is taken goes after a bank put in there, or is refused by a folder that holds no
// bank, and the folder stays as it was either way.

#include "support/BankFileBytes.h"
#include "support/PresetInstance.h"

#include <PresetManager.h>

#include <map>

namespace vornix::test {
namespace {

/** Every file below a folder by its path there, with its bytes. */
using Contents = std::map<std::string, std::string>;

class FoldersOfOthers : public PresetInstance
{
protected:
    Contents contentsOf (const juce::String& folder) const
    {
        Contents contents;
        const auto top = file (folder);
        for (const auto& entry : top.findChildFiles (juce::File::findFiles, true, "*"))
            contents[entry.getRelativePathFrom (top).toStdString()] = readBytes (folder + "/" + entry.getRelativePathFrom (top));
        return contents;
    }

    /** Imports bytes as a bank file: the import's answer. */
    CommandResult import (const std::string& bytes)
    {
        const auto source = root.getChildFile ("import.vykbank2");
        source.replaceWithData (bytes.data(), bytes.size());
        auto in = createFileIO (*paths);
        EXPECT_EQ (0, in->openAbsolute (source, "rb"));
        return effect->importBankFile (*in);
    }

    static std::string smallBank (const std::string& name)
    {
        return bankFileBytes (name, { { "Pads", { { "Warm", { { "RESONANCE_FILTER", "2.500000e-001" } } } } } });
    }
};

TEST_F (FoldersOfOthers, ASaveOntoThePresetWritesItWhereverAnotherProgramsUnsignalledChangeMovedIt)
{
    writeTree ({ { "Mine", false, { { "Keys", { "Pulse", "Saw" } } } } });
    create();
    ASSERT_EQ (0, effect->selectBankSubBankPreset (0, 0, 1));
    ASSERT_EQ ("Mine/Keys/Saw", selectedNames());

    // Another program makes the bank Alpha, sorted first, with two presets, and the preset
    // Bright in Mine/Keys, sorted first: Mine/Keys/Saw is P1/B0/I2 now, and P0/B0/I1, where
    // this program's lists have it, is Alpha/Arps/Up. Its signal never reaches this program.
    PresetManager other (*paths);
    const auto soundOf = [] (const std::string&, const std::string&, const std::string& preset) { return "OTHER " + preset + "\n"; };
    std::string bank = "Alpha", subBank = "Arps", preset = "Up", down = "Down", bright = "Bright";
    ASSERT_EQ (StoreStatus::ok, other.newBank (bank, subBank, preset, soundOf));
    ASSERT_EQ (StoreStatus::ok, other.newPreset (down, 0, 0, soundOf));
    ASSERT_EQ (StoreStatus::ok, other.newPreset (bright, 1, 0, soundOf));
    ASSERT_TRUE (dataRoot.getChildFile ("modified" + juce::String (manager().getInstanceNumber())).deleteFile());
    ASSERT_EQ ("0/0/1", selection()) << "this program heard of the other's change";
    const Contents alpha = contentsOf ("save/P0");
    const std::string pulse = readParameters (1, 0, 1);
    ASSERT_EQ ("OTHER Up\n", readParameters (0, 0, 1));

    effect->setParameter (26, 0.3f);
    ASSERT_EQ (StoreStatus::ok, effect->savePreset());

    EXPECT_EQ (alpha, contentsOf ("save/P0")) << "the save wrote into the other program's bank";
    EXPECT_EQ (pulse, readParameters (1, 0, 1));
    EXPECT_NE (std::string::npos, readParameters (1, 0, 2).find ("Nom de l'instrument : Saw")) << "Saw was not saved";
    EXPECT_EQ ("Mine/Keys/Saw", selectedNames());
    EXPECT_EQ ("1/0/2", selection());
    EXPECT_FALSE (effect->isPresetEdited());
    EXPECT_EQ (diskTree(), memoryTree (manager()));
    EXPECT_EQ (std::vector<std::string>(), strayEntries());
}

TEST_F (FoldersOfOthers, AnImportGoesAfterABankPutInByHandAtItsNumber)
{
    writeTree ({ { "Mine", false, { { "Leads", { "Init" } } } } });
    create();
    writeBytes ("save/P1/NomPreset", "Treasure");
    writeBytes ("save/P1/B0/NomBanque", "Gold");
    writeBytes ("save/P1/B0/I0/NomInstrument", "Nugget");
    writeBytes ("save/P1/B0/I0/Parametres", "VOLUME_GENERAL 7.500000e-01\n");
    const Contents treasure = contentsOf ("save/P1");
    ASSERT_EQ (1, manager().getBankCount()) << "the store watches its folders: the case is not made";

    const CommandResult result = import (smallBank ("Lib"));

    ASSERT_TRUE (result.succeeded());
    EXPECT_EQ ((std::vector<std::string> { "P0 Lib USER", "P0 B0 Pads", "P0 B0 I0 Warm", "P1 Mine USER", "P1 B0 Leads", "P1 B0 I0 Init",
                                           "P2 Treasure USER", "P2 B0 Gold", "P2 B0 I0 Nugget" }),
               diskTree());
    EXPECT_EQ (diskTree(), memoryTree (manager()));
    EXPECT_EQ (treasure, contentsOf ("save/P2")) << "the bank put in by hand was written into";
    EXPECT_EQ (std::vector<std::string>(), strayEntries());
}

TEST_F (FoldersOfOthers, AnImportWhoseNumberAFolderWithoutBankTakesIsRefusedAndTheFolderKept)
{
    writeTree ({ { "Mine", false, { { "Leads", { "Init" } } } } });
    create();
    const auto before = diskTree();

    for (const bool empty : { true, false })
    {
        SCOPED_TRACE (empty ? "an empty folder" : "a folder of notes");
        file ("save/P1").deleteRecursively();
        ASSERT_TRUE (file ("save/P1").createDirectory());
        if (! empty)
            writeBytes ("save/P1/notes.txt", "not a bank\n");
        const Contents standing = contentsOf ("save/P1");

        const CommandResult result = import (smallBank ("Lib"));

        EXPECT_EQ (StoreStatus::inTheWay, result.store);
        EXPECT_EQ (BankFileStatus::ok, result.file);
        EXPECT_EQ (file ("save").getFullPathName(), result.concerned.getFullPathName());
        EXPECT_EQ (file ("save/P1").getFullPathName(), result.standing.getFullPathName()) << "the box names another folder";
        EXPECT_TRUE (file ("save/P1").isDirectory());
        EXPECT_EQ (standing, contentsOf ("save/P1")) << "the import wrote into the folder that stood there";
        EXPECT_EQ (before, diskTree());
        EXPECT_EQ (before, memoryTree (manager()));
        EXPECT_EQ ((std::vector<std::string> (empty ? 0 : 1, "save/P1/notes.txt")), strayEntries()) << "the staged bank was left";
    }
}

} // namespace
} // namespace vornix::test
