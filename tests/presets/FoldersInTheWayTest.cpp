// A folder that stands in the library where the lists see none: put in by hand (the store does
// not watch its folders), at the number that the lists give the next bank, sub-bank or preset.
// New bank, New sub-bank and New preset leave it as it was, to its last byte, and make their
// entry only in a folder of their own: after it, when it holds an entry of that level, which
// the lists then show; not at all when it holds none, and then the command is refused with the
// folder named. With room, and on a disk of the test's own that refuses the creation.
//
// And an import whose bank's number is taken: by a bank put in by hand, which it is placed
// after, or by a folder that holds no bank, which refuses it; the folder is kept either way.
//
// And a rename of a listed bank, sub-bank or preset into the name of one put in by hand at its
// level: refused as taken, both kept to their last byte, and the lists show both. A name that
// differs from another entry's only in its letters' case is not taken, though: the rename into
// it is made, beside that entry listed or put in by hand, and both stay listed.

#include "support/MachineNeeds.h"
#include "support/OwnMounts.h"
#include "support/StoreFixture.h"

#include <CommandResult.h>
#include <PresetBank.h>
#include <PresetManager.h>
#include <StoreFolders.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <set>
#include <ostream>
#include <tuple>

using namespace vornix;

namespace {

using Lines = std::vector<std::string>;
/** A folder's files and folders below it by their paths, with each file's bytes ("/" ends a
    folder's path). */
using Contents = std::map<std::string, std::string>;

enum class NewEntry
{
    bank,
    subBank,
    preset
};

/** What stands at the new entry's number. */
enum class Standing
{
    /** An entry of that level, with what it holds. */
    entry,
    /** A folder that holds files but no name file. */
    folderWithoutNameFile,
    emptyFolder
};

/** The disk under the library. */
enum class Disk
{
    withRoom,
    refusingTheCreation
};

struct Meeting
{
    const char* name;
    NewEntry entry;
    Standing standing;
    Disk disk;
};

void PrintTo (const Meeting& meeting, std::ostream* os)
{
    *os << meeting.name;
}

/** The library: Mine/Keys with three presets, Yours/Bass with one. A new bank goes into P2, a
    new sub-bank of Mine into P0/B1, a new preset of Keys into P0/B0/I3; each is named
    Default0, which sorts first on its level, so that sorting it in renumbers every folder of
    the level, the one put in by hand among them. */
const std::vector<test::BankSpec> library = {
    { "Mine", false, { { "Keys", { "Pulse", "Saw", "Square" } } } },
    { "Yours", false, { { "Bass", { "Deep" } } } },
};

/** Where the lists put the new entry, and the folder that it is made in. */
const char* newFolderOf (NewEntry entry)
{
    return entry == NewEntry::bank ? "save/P2" : entry == NewEntry::subBank ? "save/P0/B1" : "save/P0/B0/I3";
}

const char* parentOf (NewEntry entry)
{
    return entry == NewEntry::bank ? "save" : entry == NewEntry::subBank ? "save/P0" : "save/P0/B0";
}

const Meeting meetings[] = {
    { "BankFolderWithRoom", NewEntry::bank, Standing::entry, Disk::withRoom },
    { "BankFolderOnARefusingDisk", NewEntry::bank, Standing::entry, Disk::refusingTheCreation },
    { "SubBankFolderWithRoom", NewEntry::subBank, Standing::entry, Disk::withRoom },
    { "SubBankFolderOnARefusingDisk", NewEntry::subBank, Standing::entry, Disk::refusingTheCreation },
    { "PresetFolderWithRoom", NewEntry::preset, Standing::entry, Disk::withRoom },
    { "PresetFolderOnARefusingDisk", NewEntry::preset, Standing::entry, Disk::refusingTheCreation },

    { "BankNumberTakenByAFolderWithoutNameFile", NewEntry::bank, Standing::folderWithoutNameFile, Disk::withRoom },
    { "BankNumberTakenByAnEmptyFolderOnARefusingDisk", NewEntry::bank, Standing::emptyFolder, Disk::refusingTheCreation },
    { "SubBankNumberTakenByAnEmptyFolder", NewEntry::subBank, Standing::emptyFolder, Disk::withRoom },
    { "SubBankNumberTakenByAFolderWithoutNameFileOnARefusingDisk", NewEntry::subBank, Standing::folderWithoutNameFile,
      Disk::refusingTheCreation },
    { "PresetNumberTakenByAFolderWithoutNameFile", NewEntry::preset, Standing::folderWithoutNameFile, Disk::withRoom },
    { "PresetNumberTakenByAnEmptyFolderOnARefusingDisk", NewEntry::preset, Standing::emptyFolder, Disk::refusingTheCreation },
};

class FoldersInTheWay : public test::StoreFixture
{
protected:
    std::unique_ptr<PresetManager> makeManager() { return std::make_unique<PresetManager> (*paths); }

    juce::File saveFolder() const { return file ("save"); }

    /** Puts in by hand, at the store path folder, what standing says: for an entry, the bank
        Treasure (its sub-bank Gold with its preset Nugget), the sub-bank Gold (with Nugget) or
        the preset Nugget, as the level of entry asks, each preset with parameters of its own. */
    void putInByHand (const juce::String& folder, NewEntry entry, Standing standing) const
    {
        if (standing == Standing::emptyFolder)
        {
            ASSERT_TRUE (file (folder).createDirectory());
            return;
        }

        if (standing == Standing::folderWithoutNameFile)
        {
            writeBytes (folder + "/notes.txt", "my notes, not a preset\n");
            writeBytes (folder + "/B0/NomBanque", "Gold");
            return;
        }

        const juce::String preset = entry == NewEntry::bank ? folder + "/B0/I0" : entry == NewEntry::subBank ? folder + "/I0" : folder;
        if (entry == NewEntry::bank)
            writeBytes (folder + "/NomPreset", std::string ("Treasure\0", 9));
        if (entry != NewEntry::preset)
            writeBytes (preset.upToLastOccurrenceOf ("/", false, false) + "/NomBanque", "Gold");
        writeBytes (preset + "/NomInstrument", "Nugget");
        writeBytes (preset + "/Parametres", "VOLUME_GENERAL 7.500000e-01\r\nPatchNote found by the river\r\n");
        writeBytes (preset + "/PatchSketch.png", std::string ("\x89PNG\r\n\x1a\n\0\0", 10));
    }

    /** The store path of the folder that the lists give the entry put in by hand (Treasure,
        Gold in Mine, or Nugget in Mine/Keys); empty when they have no such entry. */
    static juce::String listedFolderOf (const PresetManager& manager, NewEntry entry)
    {
        auto banks = manager.read();
        if (entry == NewEntry::bank)
        {
            const int bank = banks->findBank ("Treasure");
            return bank < 0 ? juce::String() : "save/P" + juce::String (bank);
        }
        const int subBank = banks->getBank (0)->findSubBank (entry == NewEntry::subBank ? "Gold" : "Keys");
        if (subBank < 0)
            return {};
        if (entry == NewEntry::subBank)
            return "save/P0/B" + juce::String (subBank);
        const int preset = banks->getBank (0)->getSubBank (subBank)->findPreset ("Nugget");
        return preset < 0 ? juce::String() : "save/P0/B" + juce::String (subBank) + "/I" + juce::String (preset);
    }

    /** The command, its names left for the store to choose. */
    static StoreStatus create (PresetManager& manager, NewEntry entry)
    {
        std::string bank, subBank, preset;
        const auto parameters = [] (const std::string&, const std::string&, const std::string&) { return std::string ("NEW 1\n"); };
        switch (entry)
        {
            case NewEntry::bank:    return manager.newBank (bank, subBank, preset, parameters);
            case NewEntry::subBank: return manager.newSubBank (subBank, preset, 0, parameters);
            case NewEntry::preset:  return manager.newPreset (preset, 0, 0, parameters);
        }
        return StoreStatus::missing;
    }

    /** The command as the toolbar gives it: its answer with what its box is made of. */
    static CommandResult createAsTheUser (PresetManager& manager, NewEntry entry)
    {
        CommandResult result;
        PresetManager::UserCommand command;
        result.store = create (manager, entry);
        command.explain (result);
        return result;
    }

    /** The entries of a tree by their names, numbers aside: "Mine", "Mine/Keys",
        "Mine/Keys/Pulse". */
    static std::multiset<std::string> namedEntries (const Lines& tree)
    {
        std::multiset<std::string> named;
        std::map<std::string, std::string> nameOf;
        for (const auto& line : tree)
        {
            const auto words = juce::StringArray::fromTokens (juce::String (line), " ", {});
            const bool bank = words.size() == 3 && (words[2] == "USER" || words[2] == "FACTORY");
            const int levels = bank ? 1 : words.size() - 1;
            juce::String folders, path;
            for (int level = 0; level < levels; ++level)
            {
                folders << words[level] << " ";
                if (level < levels - 1)
                    path << nameOf[folders.toStdString()] << "/";
            }
            const auto name = words[levels].toStdString();
            nameOf[folders.toStdString()] = name;
            named.insert (path.toStdString() + name);
        }
        return named;
    }

    /** The lines of the tree that hold the word. */
    static Lines linesWith (const Lines& tree, const std::string& word)
    {
        Lines found;
        std::copy_if (tree.begin(), tree.end(), std::back_inserter (found),
                      [&word] (const std::string& line) { return line.find (word) != std::string::npos; });
        return found;
    }

    test::OwnMounts mounts;
};

class FolderInTheWayOfANewEntry : public FoldersInTheWay, public ::testing::WithParamInterface<Meeting>
{
};

TEST_P (FolderInTheWayOfANewEntry, IsKeptToItsLastByteAndTheCommandMakesItsEntryOnlyInAFolderOfItsOwn)
{
    const Meeting& meeting = GetParam();
    const bool refusing = meeting.disk == Disk::refusingTheCreation;
    if (refusing)
    {
        VORNIX_NEEDS_FROM_MACHINE (mounts.whyNot());
        ASSERT_TRUE (mounts.mountSmallDisk (saveFolder(), "2m", 200));
    }

    writeTree (library);
    auto manager = makeManager();
    const Lines listed = memoryTree (*manager);
    const juce::String folder = newFolderOf (meeting.entry);
    ASSERT_NO_FATAL_FAILURE (putInByHand (folder, meeting.entry, meeting.standing));
    const Contents standing = contentsOf (folder);
    const Lines onDisk = diskTree();
    ASSERT_EQ (listed, memoryTree (*manager)) << "the store watches its folders: the case is not made";
    if (refusing)
    {
        ASSERT_TRUE (test::OwnMounts::leaveRoom (saveFolder(), 0, 0));
    }

    const CommandResult result = createAsTheUser (*manager, meeting.entry);

    // The lists show what the folders hold, the folder put in among them where it is an entry.
    EXPECT_EQ (diskTree(), memoryTree (*manager));
    const juce::String keptAt = meeting.standing == Standing::entry ? listedFolderOf (*manager, meeting.entry) : folder;
    ASSERT_NE ("", keptAt.toStdString()) << "the lists do not show the entry put in by hand";
    EXPECT_TRUE (file (keptAt).isDirectory()) << "the folder put in by hand was removed";
    EXPECT_EQ (standing, contentsOf (keptAt)) << "the folder put in by hand was written into, or lost what it held";

    if (meeting.standing == Standing::entry && ! refusing)
    {
        // Made after it, in a folder of its own, and sorted in with it: numbers aside, the
        // library holds what it held and the new entry.
        ASSERT_EQ (StoreStatus::ok, result.store);
        auto expected = namedEntries (onDisk);
        for (const auto& made : meeting.entry == NewEntry::bank      ? Lines { "Default0", "Default0/Default0", "Default0/Default0/Default0" }
                                : meeting.entry == NewEntry::subBank ? Lines { "Mine/Default0", "Mine/Default0/Default0" }
                                                                     : Lines { "Mine/Keys/Default0" })
            expected.insert (made);
        EXPECT_EQ (expected, namedEntries (diskTree()));
        return;
    }

    EXPECT_EQ (Lines {}, linesWith (diskTree(), "Default0")) << "an entry was made";
    EXPECT_EQ (onDisk, diskTree()) << "the library's folders changed";
    const auto parent = file (parentOf (meeting.entry)).getFullPathName();
    EXPECT_EQ (parent, result.concerned.getFullPathName()) << "the box names another folder than the one the entry was to be made in";
    EXPECT_EQ ("", result.remaining.getFullPathName().toStdString()) << "the box names a folder that remains";

    if (meeting.standing == Standing::entry)
    {
        // Made after it on the disk that refuses: the box says why, and what it says is so.
        EXPECT_EQ (StoreStatus::filesFailed, result.store);
        EXPECT_EQ (ENOSPC, result.error);
        EXPECT_EQ ("", result.standing.getFullPathName().toStdString());
        return;
    }

    // A folder that holds no entry: refused, the box naming it, the lists as they were.
    EXPECT_EQ (StoreStatus::inTheWay, result.store);
    EXPECT_EQ (file (folder).getFullPathName(), result.standing.getFullPathName()) << "the box names another folder in the way";
    EXPECT_EQ (0, result.error) << "no disk refused anything";
    EXPECT_EQ (listed, memoryTree (*manager));
}

INSTANTIATE_TEST_SUITE_P (NewEntry, FolderInTheWayOfANewEntry, ::testing::ValuesIn (meetings),
                          [] (const ::testing::TestParamInfo<Meeting>& info) { return std::string (info.param.name); });

/** A listed entry renamed into the name of the entry put in by hand at its level. */
struct RenameIntoAName
{
    const char* name;
    NewEntry level;
    /** The entry renamed and the one put in by hand, by their names. */
    const char* renamed;
    const char* taken;
    std::function<StoreStatus (PresetManager&)> rename;
};

void PrintTo (const RenameIntoAName& rename, std::ostream* os)
{
    *os << rename.name;
}

const RenameIntoAName renames[] = {
    { "Bank", NewEntry::bank, "Yours", "Treasure", [] (PresetManager& manager) { return manager.renameBank ("Treasure", 1); } },
    { "SubBank", NewEntry::subBank, "Mine/Keys", "Mine/Gold", [] (PresetManager& manager) { return manager.renameSubBank ("Gold", 0, 0); } },
    { "Preset", NewEntry::preset, "Mine/Keys/Saw", "Mine/Keys/Nugget", [] (PresetManager& manager) { return manager.renamePreset ("Nugget", 0, 0, 1); } },
};

class RenameIntoTheNameOfAnEntryPutInByHand : public FoldersInTheWay, public ::testing::WithParamInterface<RenameIntoAName>
{
};

TEST_P (RenameIntoTheNameOfAnEntryPutInByHand, IsRefusedAsTakenAndBothEntriesAreKeptToTheirLastByte)
{
    const RenameIntoAName& rename = GetParam();
    writeTree (library);
    for (int p = 0; p < 3; ++p)
        writeBytes ("save/P0/B0/I" + juce::String (p) + "/Parametres", "VOLUME_GENERAL 0." + std::to_string (p + 1) + "\n");
    auto manager = makeManager();
    const Lines listed = memoryTree (*manager);
    ASSERT_NO_FATAL_FAILURE (putInByHand (newFolderOf (rename.level), rename.level, Standing::entry));
    const Contents before = contentsOf ("save");
    const Lines onDisk = diskTree();
    ASSERT_EQ (listed, memoryTree (*manager)) << "the store watches its folders: the case is not made";

    CommandResult result;
    {
        PresetManager::UserCommand command;
        result.store = rename.rename (*manager);
        command.explain (result);
    }

    // Refused as the toolbar's own check refuses a name that its menus show: the box says
    // that the name is taken, and names no file.
    EXPECT_EQ (StoreStatus::nameTaken, result.store);
    EXPECT_EQ (juce::File(), result.concerned);
    EXPECT_EQ (0, result.error);

    EXPECT_EQ (before, contentsOf ("save")) << "a file or folder of the library changed";
    EXPECT_EQ (onDisk, diskTree());
    EXPECT_EQ (diskTree(), memoryTree (*manager)) << "the lists do not show what the folders hold";
    const auto named = namedEntries (memoryTree (*manager));
    EXPECT_EQ (1u, named.count (rename.renamed)) << "the lists do not show the entry to be renamed under its name";
    EXPECT_EQ (1u, named.count (rename.taken)) << "the lists do not show the entry put in by hand once";
}

INSTANTIATE_TEST_SUITE_P (AnUnlistedEntrysName, RenameIntoTheNameOfAnEntryPutInByHand, ::testing::ValuesIn (renames),
                          [] (const ::testing::TestParamInfo<RenameIntoAName>& info) { return std::string (info.param.name); });

/** A listed entry renamed into the name of the entry put in by hand at its level, in small
    letters: renamed is the entry by its new name, taken the other by its own. Each finds its
    entry by name, as the lists may place the entry put in by hand anywhere. */
const RenameIntoAName renamesIntoAnotherCase[] = {
    { "Bank", NewEntry::bank, "treasure", "Treasure",
      [] (PresetManager& manager) {
          const int bank = manager.read()->findBank ("Yours");
          return manager.renameBank ("treasure", bank);
      } },
    { "SubBank", NewEntry::subBank, "Mine/gold", "Mine/Gold",
      [] (PresetManager& manager) {
          const int subBank = manager.read()->getBank (0)->findSubBank ("Keys");
          return manager.renameSubBank ("gold", 0, subBank);
      } },
    { "Preset", NewEntry::preset, "Mine/Keys/nugget", "Mine/Keys/Nugget",
      [] (PresetManager& manager) {
          const int preset = manager.read()->getBank (0)->getSubBank (0)->findPreset ("Saw");
          return manager.renamePreset ("nugget", 0, 0, preset);
      } },
};

/** The rename, and whether the lists were read after the other entry was put in by hand. */
class RenameIntoAnotherCaseOfAName : public FoldersInTheWay, public ::testing::WithParamInterface<std::tuple<RenameIntoAName, bool>>
{
};

TEST_P (RenameIntoAnotherCaseOfAName, IsMadeAndBothEntriesStayListed)
{
    const auto& [rename, listed] = GetParam();
    writeTree (library);
    std::unique_ptr<PresetManager> manager;

    if (listed)
    {
        ASSERT_NO_FATAL_FAILURE (putInByHand (newFolderOf (rename.level), rename.level, Standing::entry));
        manager = makeManager();
        ASSERT_EQ (1u, namedEntries (memoryTree (*manager)).count (rename.taken)) << "the lists do not show the other entry";
    }
    else
    {
        manager = makeManager();
        ASSERT_NO_FATAL_FAILURE (putInByHand (newFolderOf (rename.level), rename.level, Standing::entry));
        ASSERT_EQ (0u, namedEntries (memoryTree (*manager)).count (rename.taken)) << "the store watches its folders: the case is not made";
    }

    EXPECT_EQ (StoreStatus::ok, rename.rename (*manager)) << "a name that differs only in case was taken as the same";
    EXPECT_EQ (diskTree(), memoryTree (*manager)) << "the lists do not show what the folders hold";

    // The manager's lists, and those of a second manager, which reads the folders: while the
    // first runs, no session marker vouches for the index.
    PresetManager again (*paths);

    for (const PresetManager* lists : { manager.get(), &again })
    {
        const auto named = namedEntries (memoryTree (*lists));
        EXPECT_EQ (1u, named.count (rename.renamed)) << "the lists do not show the renamed entry under its new name";
        EXPECT_EQ (1u, named.count (rename.taken)) << "the lists do not show the other entry once";
    }
}

INSTANTIATE_TEST_SUITE_P (NamesDifferingInCase, RenameIntoAnotherCaseOfAName,
                          ::testing::Combine (::testing::ValuesIn (renamesIntoAnotherCase), ::testing::Bool()),
                          [] (const ::testing::TestParamInfo<std::tuple<RenameIntoAName, bool>>& info) {
                              return std::string (std::get<0> (info.param).name) + (std::get<1> (info.param) ? "BesideAListedEntry" : "BesideAnEntryPutInByHand");
                          });

} // namespace
