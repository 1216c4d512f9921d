// Two programs on one library, one of whose changes the other never hears of: its signal could
// not be written (here it is taken away, as a disk that refuses it leaves none). The program
// whose lists are older then gives a command by the positions its lists show, which the other
// program's change has given to other entries: a new bank, a new preset, a save onto a preset,
// a rename, a delete. Each acts on the entry it named, found again by its names in the lists
// read again, and on nothing else: every entry of the other program's making is kept to its
// last byte. With room, on a full disk and on a read-only one. A command that is refused once
// it has read the lists again (what it named is gone, a folder stands in its way) tells its
// listeners of the lists as read.

#include "support/MachineNeeds.h"
#include "support/OwnMounts.h"
#include "support/StoreFixture.h"

#include <PresetManager.h>
#include <StoreFolders.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <tuple>

using namespace vornix;

namespace {

/** Every entry by its names ("Mine", "Mine/Keys", "Mine/Keys/Pulse"), a preset's with its
    parameter file's bytes. */
using Entries = std::map<std::string, std::string>;

/** The disk under the library as the older program's command runs. */
enum class Disk
{
    withRoom,
    full,
    readOnly
};

/** A command of the older program, by the positions of its lists, and what it changes,
    found by names. */
struct Command
{
    const char* name;
    std::function<StoreStatus (PresetManager& older)> run;
    /** The entries as the command leaves them when it succeeds, from those before it. */
    std::function<void (Entries& entries)> change;
};

struct Case
{
    Command command;
    Disk disk;
    const char* diskName;
};

void PrintTo (const Case& c, std::ostream* os)
{
    *os << c.command.name << " " << c.diskName;
}

/** The older program's save onto the preset that its lists show at (bank, subBank, preset):
    the parameter file is opened only where the folders hold the preset; where they do not,
    the store reads them again and the preset is found again by its names. */
StoreStatus saveOnto (PresetManager& older, int bank, int subBank, int preset, const std::string& text)
{
    const PresetManager::StoreCommand command (older);
    const std::string names[] = { older.read()->getBankName (bank), older.read()->getSubBankName (bank, subBank),
                                  older.read()->getPresetName (bank, subBank, preset) };
    auto file = older.openParameterFile (bank, subBank, preset);

    if (file == nullptr)
    {
        if (older.confirmFolders (bank, subBank, preset))
            return StoreStatus::filesFailed;

        auto banks = older.read();
        bank = banks->findBank (names[0]);
        const PresetBank* b = banks->getRealBank (bank);
        subBank = b != nullptr ? b->findSubBank (names[1]) : -1;
        preset = subBank >= 0 ? b->getSubBank (subBank)->findPreset (names[2]) : -1;

        if (preset < 0)
            return StoreStatus::gone;

        file = older.openParameterFile (bank, subBank, preset);
    }

    if (file == nullptr || file->write (text.data(), 1, (int) text.size()) != CCPFileIO::ok)
        return StoreStatus::filesFailed;

    return file->close() == CCPFileIO::ok ? StoreStatus::ok : StoreStatus::filesFailed;
}

// The older program's lists: Mine (P0) with Keys (B0: Pulse, Saw, Square) and Yours (P1)
// with Bass (B0: Deep). The other program has since made the bank Alpha, which sorts first,
// with Arps (Up, Down, Hold, Wide), and the preset Bright in Mine/Keys, which sorts first:
// Mine is P1 now, Yours P2, Pulse I1. By the older lists' positions each command below meets
// an entry of the other program's making.
const Command commands[] = {
    { "NewBank",
      [] (PresetManager& older) {
          std::string bank, subBank, preset;
          return older.newBank (bank, subBank, preset);
      },
      [] (Entries& entries) {
          entries["Default0"] = entries["Default0/Default0"] = {};
          entries["Default0/Default0/Default0"] = "";
      } },
    { "NewPreset",
      [] (PresetManager& older) {
          std::string preset = "Lead";
          return older.newPreset (preset, 0, 0, [] (const std::string&, const std::string&, const std::string&) { return "LEAD 1\n"; });
      },
      [] (Entries& entries) { entries["Mine/Keys/Lead"] = "LEAD 1\n"; } },
    { "SaveOntoAPreset", [] (PresetManager& older) { return saveOnto (older, 0, 0, 0, "SAVED 1\n"); },
      [] (Entries& entries) { entries["Mine/Keys/Pulse"] = "SAVED 1\n"; } },
    { "RenameAPreset", [] (PresetManager& older) { return older.renamePreset ("Sawtooth", 0, 0, 1); },
      [] (Entries& entries) {
          entries["Mine/Keys/Sawtooth"] = entries["Mine/Keys/Saw"];
          entries.erase ("Mine/Keys/Saw");
      } },
    { "RenameABank", [] (PresetManager& older) { return older.renameBank ("Zebra", 1); },
      [] (Entries& entries) {
          Entries renamed;
          for (const auto& [name, bytes] : entries)
              renamed[name.rfind ("Yours", 0) == 0 ? "Zebra" + name.substr (5) : name] = bytes;
          entries = renamed;
      } },
    { "DeleteAPreset", [] (PresetManager& older) { return older.deletePreset (0, 0, 2); },
      [] (Entries& entries) { entries.erase ("Mine/Keys/Square"); } },
    { "DeleteASubBank", [] (PresetManager& older) { return older.deleteSubBank (1, 0); },
      [] (Entries& entries) {
          for (const char* name : { "Yours/Bass", "Yours/Bass/Deep" })
              entries.erase (name);
      } },
};

std::vector<Case> everyCase()
{
    std::vector<Case> cases;
    for (const auto& command : commands)
        for (const auto& [disk, name] : { std::pair { Disk::withRoom, "WithRoom" }, std::pair { Disk::full, "OnAFullDisk" },
                                          std::pair { Disk::readOnly, "OnAReadOnlyDisk" } })
            cases.push_back ({ command, disk, name });
    return cases;
}

class ListsBehindTheDisk : public test::StoreFixture, public ::testing::WithParamInterface<Case>
{
protected:
    juce::File saveFolder() const { return file ("save"); }

    /** The library's entries as its folders hold them, by names. */
    Entries entries() const
    {
        Entries found;
        std::map<std::string, std::string> nameOf;

        for (const auto& line : diskTree())
        {
            const auto words = juce::StringArray::fromTokens (juce::String (line), " ", {});
            if (words.size() == 3 && (words[2] == "USER" || words[2] == "FACTORY"))
            {
                nameOf[words[0].toStdString()] = words[1].toStdString();
                found[words[1].toStdString()] = {};
            }
            else if (words.size() == 3)
            {
                nameOf[(words[0] + words[1]).toStdString()] = words[2].toStdString();
                found[nameOf[words[0].toStdString()] + "/" + words[2].toStdString()] = {};
            }
            else
            {
                const auto path = "save/" + words[0] + "/" + words[1] + "/" + words[2] + "/Parametres";
                found[nameOf[words[0].toStdString()] + "/" + nameOf[(words[0] + words[1]).toStdString()] + "/" + words[3].toStdString()]
                    = readBytes (path);
            }
        }

        return found;
    }

    test::OwnMounts mounts;
};

/** The lists in the store's order, each time a listener is told of a change. */
struct ListsHeard final : PresetTreeListener
{
    explicit ListsHeard (const PresetManager& told) : manager (told) {}

    void bankListChanged() override    { heard.push_back (test::memoryTree (manager)); }
    void subBankListChanged() override { heard.push_back (test::memoryTree (manager)); }
    void presetListChanged() override  { heard.push_back (test::memoryTree (manager)); }

    const PresetManager& manager;
    std::vector<std::vector<std::string>> heard;
};

class ListsBehindTheDiskAlone : public test::StoreFixture
{
protected:
    /** In a data folder of its own (no index left by a case before): the library Mine/Keys/Pulse
        and Yours/Bass/Deep, and two programs on it. The other deletes Yours and makes Zeta in
        its place; its signal never reaches the older, whose lists still have Yours/Bass/Deep
        at 1/0/0. */
    void startOnOlderLists()
    {
        older.reset();
        other.reset();
        dataRoot.deleteRecursively();
        dataRoot.createDirectory();
        writeTree ({ { "Mine", false, { { "Keys", { "Pulse" } } } }, { "Yours", false, { { "Bass", { "Deep" } } } } });
        older = std::make_unique<PresetManager> (*paths);
        other = std::make_unique<PresetManager> (*paths);

        std::string zeta = "Zeta", subBank = "Bass", preset = "Deep";
        ASSERT_EQ (StoreStatus::ok, other->deleteBank (1));
        ASSERT_EQ (StoreStatus::ok, other->newBank (zeta, subBank, preset));
        ASSERT_TRUE (dataRoot.getChildFile ("modified1").deleteFile());
        ASSERT_EQ ("P1 Zeta USER", diskTree().at (3));
        ASSERT_EQ ("P1 Yours USER", memoryTree (*older).at (3));
    }

    std::unique_ptr<PresetManager> older, other;
};

TEST_P (ListsBehindTheDisk, ACommandActsOnTheEntryItNamedAndKeepsEveryEntryOfTheOtherProgramsMaking)
{
    const Case& c = GetParam();
    if (c.disk != Disk::withRoom)
    {
        VORNIX_NEEDS_FROM_MACHINE (mounts.whyNot());
        if (c.disk == Disk::full)
        {
            ASSERT_TRUE (mounts.mountSmallDisk (saveFolder(), "2m", 200));
        }
    }

    writeTree ({ { "Mine", false, { { "Keys", { "Pulse", "Saw", "Square" } } } }, { "Yours", false, { { "Bass", { "Deep" } } } } });
    const char* sounds[] = { "PULSE 1\n", "SAW 1\n", "SQUARE 1\n" };
    for (int p = 0; p < 3; ++p)
        writeBytes ("save/P0/B0/I" + juce::String (p) + "/Parametres", sounds[p]);
    writeBytes ("save/P1/B0/I0/Parametres", "DEEP 1\n");

    auto older = std::make_unique<PresetManager> (*paths);
    auto other = std::make_unique<PresetManager> (*paths);
    ASSERT_EQ (2, other->getInstanceNumber());

    // The other program's changes, each preset with a sound of its own.
    const auto soundOf = [] (const std::string&, const std::string&, const std::string& preset) { return "OTHER " + preset + "\n"; };
    std::string bank = "Alpha", subBank = "Arps", preset = "Up";
    ASSERT_EQ (StoreStatus::ok, other->newBank (bank, subBank, preset, soundOf));
    for (std::string name : { "Down", "Hold", "Wide" })
        ASSERT_EQ (StoreStatus::ok, other->newPreset (name, 0, 0, soundOf));
    std::string bright = "Bright";
    ASSERT_EQ (StoreStatus::ok, other->newPreset (bright, 1, 0, soundOf));

    // Its signal never reaches the older program.
    ASSERT_TRUE (dataRoot.getChildFile ("modified1").deleteFile());
    ASSERT_FALSE (dataRoot.getChildFile ("modified1").exists());
    ASSERT_EQ ((std::vector<std::string> { "P0 Mine USER", "P0 B0 Keys", "P0 B0 I0 Pulse", "P0 B0 I1 Saw", "P0 B0 I2 Square", "P1 Yours USER",
                                           "P1 B0 Bass", "P1 B0 I0 Deep" }),
               memoryTree (*older));
    const Entries before = entries();
    ASSERT_EQ ("OTHER Hold\n", before.at ("Alpha/Arps/Hold"));

    if (c.disk == Disk::full)
    {
        ASSERT_TRUE (test::OwnMounts::leaveRoom (saveFolder(), 0, 0));
    }
    if (c.disk == Disk::readOnly)
    {
        ASSERT_TRUE (mounts.makeReadOnly (saveFolder()));
    }

    const StoreStatus status = c.command.run (*older);
    if (c.disk == Disk::full)
        test::OwnMounts::freeRoom (saveFolder());

    Entries expected = before;
    if (status == StoreStatus::ok)
    {
        c.command.change (expected);
    }
    else
    {
        EXPECT_EQ (StoreStatus::filesFailed, status) << "refused for another reason than the disk's";
    }
    if (c.disk == Disk::withRoom)
    {
        EXPECT_EQ (StoreStatus::ok, status);
    }

    // What the command changed is the entry it named, and every entry of the other
    // program's making is as it made it.
    EXPECT_EQ (expected, entries()) << "the command changed another entry than the one it named, or one of the other program's making";
    EXPECT_EQ (diskTree(), memoryTree (*older)) << "the lists do not show what the folders hold";
    EXPECT_EQ (std::vector<std::string> {}, strayEntries());
}

TEST_F (ListsBehindTheDiskAlone, ACommandOnWhatTheOtherProgramDeletedIsGoneAndChangesNothing)
{
    const std::pair<const char*, std::function<StoreStatus (PresetManager&)>> commands[] = {
        { "rename", [] (PresetManager& older) { return older.renamePreset ("Deeper", 1, 0, 0); } },
        { "delete", [] (PresetManager& older) { return older.deletePreset (1, 0, 0); } },
        { "new preset", [] (PresetManager& older) {
              std::string preset;
              return older.newPreset (preset, 1, 0);
          } },
        { "new sub-bank", [] (PresetManager& older) {
              std::string subBank, preset;
              return older.newSubBank (subBank, preset, 1);
          } },
    };

    for (const auto& [what, command] : commands)
    {
        SCOPED_TRACE (what);
        ASSERT_NO_FATAL_FAILURE (startOnOlderLists());
        const auto before = diskTree();

        EXPECT_EQ (StoreStatus::gone, command (*older));
        EXPECT_EQ (before, diskTree()) << "the command acted on the other program's bank";
        EXPECT_EQ (before, memoryTree (*older)) << "the lists do not show what the folders hold";
    }
}

TEST_F (ListsBehindTheDiskAlone, ACommandRefusedOnTheListsReadAgainTellsTheListenersWhatTheyHoldNow)
{
    // Each finds the lists behind and reads them again before it is refused: a delete of
    // what the other program deleted, and a new preset whose folder a folder that is no
    // entry stands in the way of.
    const std::tuple<const char*, StoreStatus, std::function<StoreStatus (PresetManager&)>> commands[] = {
        { "gone", StoreStatus::gone, [] (PresetManager& older) { return older.deletePreset (1, 0, 0); } },
        { "in the way", StoreStatus::inTheWay, [] (PresetManager& older) {
              std::string preset;
              return older.newPreset (preset, 0, 0);
          } },
    };

    for (const auto& [what, refusal, command] : commands)
    {
        SCOPED_TRACE (what);
        ASSERT_NO_FATAL_FAILURE (startOnOlderLists());
        // Where the lists put Mine/Keys' next preset.
        writeBytes ("save/P0/B0/I1/notes.txt", "not a preset\n");
        ListsHeard listener (*older);
        older->addListener (&listener);

        EXPECT_EQ (refusal, command (*older));

        // The editor's menus and fields follow what they are told: the lists as read again.
        ASSERT_FALSE (listener.heard.empty()) << "the listeners were not told that the lists changed";
        EXPECT_EQ (diskTree(), listener.heard.back());
        EXPECT_EQ (diskTree(), memoryTree (*older));
        older->removeListener (&listener);
    }
}

INSTANTIATE_TEST_SUITE_P (OlderLists, ListsBehindTheDisk, ::testing::ValuesIn (everyCase()),
                          [] (const ::testing::TestParamInfo<Case>& info) {
                              return std::string (info.param.command.name) + info.param.diskName;
                          });

} // namespace
