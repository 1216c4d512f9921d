// The instrument's save and import meet folders that its store's lists do not know: another
// program's change whose signal never came (the disk refused it), or a folder put into the
// library by hand. A save onto the selected preset writes that preset, wherever the other
// program's change moved it, and nothing of the other program's; an import whose bank's
// number is taken goes after a bank put in there, or is refused by a folder that holds no
// bank, and the folder stays as it was either way. A rename of the selected bank, sub-bank or
// preset into the name of an entry put in by hand at its level is refused as taken, and
// changes nothing: no name, no parameter file. So is a save that gives the bank a new name
// before its preset is refused so: the bank takes back its name, to its name file's bytes.

#include "support/BankFileBytes.h"
#include "support/PresetInstance.h"

#include <PresetManager.h>

#include <array>
#include <map>
#include <ostream>

namespace vornix::test {
namespace {

/** Every file and folder below a folder by its path there, with each file's bytes. */
using Contents = std::map<std::string, std::string>;

class FoldersOfOthers : public PresetInstance
{
protected:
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

/** The selected entry of a level renamed into the name of an entry put in by hand at that
    level, with what stands where it was put. */
struct RenameIntoAName
{
    const char* name;
    /** The names given to the selection. */
    std::array<const char*, 3> given;
    /** The entry's folder, and its files below it with their bytes. */
    const char* folder;
    Contents files;
};

void PrintTo (const RenameIntoAName& rename, std::ostream* os)
{
    *os << rename.name;
}

// The library holds Mine/Leads with Init, which is selected, and Other; each entry goes where
// the lists put the next of its level. A bank's new name is free, so the bank is renamed
// before the preset's rename finds its new name taken.
const RenameIntoAName renames[] = {
    { "Bank",
      { "Treasure", "Leads", "Init" },
      "save/P1",
      { { "NomPreset", "Treasure" }, { "B0/NomBanque", "Gold" }, { "B0/I0/NomInstrument", "Nugget" }, { "B0/I0/Parametres", "VOLUME_GENERAL 0.42\n" } } },
    { "SubBank",
      { "Mine", "Gold", "Init" },
      "save/P0/B1",
      { { "NomBanque", "Gold" }, { "I0/NomInstrument", "Nugget" }, { "I0/Parametres", "VOLUME_GENERAL 0.42\n" } } },
    { "Preset", { "Mine", "Leads", "Nugget" }, "save/P0/B0/I2", { { "NomInstrument", "Nugget" }, { "Parametres", "VOLUME_GENERAL 0.42\n" } } },
    { "PresetAfterANewBankName",
      { "Zebra", "Leads", "Nugget" },
      "save/P0/B0/I2",
      { { "NomInstrument", "Nugget" }, { "Parametres", "VOLUME_GENERAL 0.42\n" } } },
};

class RenameIntoTheNameOfAnEntryPutInByHand : public FoldersOfOthers, public ::testing::WithParamInterface<RenameIntoAName>
{
};

TEST_P (RenameIntoTheNameOfAnEntryPutInByHand, IsRefusedAsTakenAndWritesNothing)
{
    const RenameIntoAName& rename = GetParam();
    writeTree ({ { "Mine", false, { { "Leads", { "Init", "Other" } } } } });
    writeParameters (0, 0, 0, "VOLUME_GENERAL 0.5\n");
    create();
    ASSERT_EQ (0, effect->selectBankSubBankPreset (0, 0, 0));
    effect->setParameter (param::kFilterResonance, 0.3f);
    const auto listed = memoryTree (manager());
    for (const auto& [path, bytes] : rename.files)
        writeBytes (juce::String (rename.folder) + "/" + juce::String (path), bytes);
    const Contents before = contentsOf ("save");
    const auto tree = diskTree();
    ASSERT_EQ (listed, memoryTree (manager())) << "the store watches its folders: the case is not made";

    effect->setCurrentNames (rename.given[0], rename.given[1], rename.given[2]);
    EXPECT_EQ (StoreStatus::nameTaken, effect->savePreset());

    EXPECT_EQ (before, contentsOf ("save")) << "a name or a parameter file was written";
    EXPECT_EQ (tree, diskTree());
    EXPECT_EQ (tree, memoryTree (manager())) << "the lists do not show both entries";
    EXPECT_EQ ("Mine/Leads/Init", selectedNames()) << "the selection keeps its names";
    EXPECT_EQ ("0/0/0", selection());
    EXPECT_TRUE (effect->isPresetEdited()) << "the sound was not saved, and differs from its preset";
}

INSTANTIATE_TEST_SUITE_P (AnUnlistedEntrysName, RenameIntoTheNameOfAnEntryPutInByHand, ::testing::ValuesIn (renames),
                          [] (const ::testing::TestParamInfo<RenameIntoAName>& info) { return std::string (info.param.name); });

} // namespace
} // namespace vornix::test
