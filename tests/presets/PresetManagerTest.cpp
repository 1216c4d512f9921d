#include "support/StoreFixture.h"

#include <PresetManager.h>
#include <StoreFolders.h>

#include <gtest/gtest.h>

#include <functional>

using namespace vornix;

namespace {

using Lines = std::vector<std::string>;

/** Records what the store tells, in order. */
struct RecordingListener final : PresetTreeListener
{
    // The name goes in front of each event, so a listener called 1: logs 1:bank. Left empty, it
    // gives the bare event.
    explicit RecordingListener (std::vector<std::string>& log, std::string listenerName = {})
        : heard (log), name (std::move (listenerName)) {}

    void bankListChanged() override    { heard.push_back (name + "bank"); }
    void subBankListChanged() override { heard.push_back (name + "subBank"); }
    void presetListChanged() override  { heard.push_back (name + "preset"); }

    // Refers to the test's own list, so that two listeners can share one log and the order between
    // them shows. The list has to outlive the listener.
    std::vector<std::string>& heard;
    std::string name;
};

// Adds the checks that the edit tests repeat after a change. expectInStep compares the disk with
// the lists, while expectSorted looks at the lists alone, so a test that cares about both the
// folders and the order calls both.
class PresetManagerTest : public test::StoreFixture
{
protected:
    // Each call builds a new store on the same paths. When the result is assigned to an existing
    // manager, the new one is built before the old one is destroyed.
    std::unique_ptr<PresetManager> makeManager() { return std::make_unique<PresetManager> (*paths); }

    /** The disk and the lists agree, and nothing stray is left on disk. */
    void expectInStep (const PresetManager& manager)
    {
        EXPECT_EQ (diskTree(), memoryTree (manager));
        EXPECT_EQ (Lines {}, strayEntries());
    }

    /** Every level is in the store's order: factory banks first, then names byte by byte. */
    static void expectSorted (const PresetManager& manager)
    {
        auto banks = manager.read();

        for (int b = 1; b < banks->getBankCount(); ++b)
        {
            // Pairs compare their first members first, and false is less than true, so factory
            // banks come before user banks and the names decide within each group.
            const auto before = std::make_pair (banks->isUserBank (b - 1), banks->getBankName (b - 1));
            const auto after = std::make_pair (banks->isUserBank (b), banks->getBankName (b));
            EXPECT_LE (before, after) << "banks " << b - 1 << " and " << b;
        }

        for (int b = 0; b < banks->getBankCount(); ++b)
        {
            for (int s = 0; s < banks->getSubBankCount (b); ++s)
            {
                // The first sub-bank has no neighbour before it, but its presets still need the
                // check below, so the condition covers the name comparison alone.
                if (s > 0)
                {
                    EXPECT_LE (banks->getSubBankName (b, s - 1), banks->getSubBankName (b, s));
                }

                for (int p = 1; p < banks->getPresetCount (b, s); ++p)
                    EXPECT_LE (banks->getPresetName (b, s, p - 1), banks->getPresetName (b, s, p));
            }
        }
    }
};

TEST_F (PresetManagerTest, TheStoreIsReadFromItsFolders)
{
    // Each entry holds a bank's name, whether it is a factory bank, and its sub-banks with their
    // presets. The position in the list becomes the folder's number: Factory is save/P0, and its
    // Pads is B1.
    writeTree ({ { "Factory", true, { { "Bass", { "Deep", "Round" } }, { "Pads", { "Warm" } } } },
                 { "Mine", false, { { "Pads", { "Airy" } } } } });
    // The name file of a preset written with spaces, and a gap after B1 that hides B3.
    writeBytes ("save/P0/B0/I1/NomInstrument", std::string ("Round Bass\0", 11));
    writeBytes ("save/P1/B3/NomBanque", "Hidden");

    auto manager = makeManager();
    // The name file of P0/B0/I1 says Round Bass and the list says Round, so the name ends at the
    // space. Hidden is absent because P1 has no B1, and reading stops at the first missing number.
    EXPECT_EQ ((Lines { "P0 Factory FACTORY", "P0 B0 Bass", "P0 B0 I0 Deep", "P0 B0 I1 Round", "P0 B1 Pads", "P0 B1 I0 Warm",
                        "P1 Mine USER", "P1 B0 Pads", "P1 B0 I0 Airy" }),
               memoryTree (*manager));
    EXPECT_EQ (2, manager->getBankCount());
    // The All bank is counted here and not in getBankCount. Its index is the bank count itself, 2
    // in this store.
    EXPECT_EQ (3, manager->getBankCountWithAll());

    EXPECT_EQ (2, countSubBankFolders (*paths, "save\\P0"));
    // P1 has the folders B0 and B3, and counting also ends at the first gap, so the answer is 1.
    EXPECT_EQ (1, countSubBankFolders (*paths, "save\\P1"));
    EXPECT_EQ (2, countPresetFolders (*paths, "save\\P0", 0));

    // An empty data folder is an empty store.
    dataRoot.getChildFile ("save").deleteRecursively();
    EXPECT_EQ (0, makeManager()->getBankCount());
}

TEST_F (PresetManagerTest, QueriesOutOfRange)
{
    // With a single bank, index 0 is Init, index 1 is the All bank and index 2 is the first one
    // out of range. The expected answers below follow from this.
    writeTree ({ { "Init", false, { { "Main", { "A", "B" } } } } });
    auto manager = makeManager();
    char name[64];

    // The queries are stored as calls and run one at a time in the loop, because they share one
    // buffer and its text must be compared before the next query overwrites it.
    const std::pair<std::function<void()>, const char*> names[] = {
        { [&] { manager->getBankName (1, name, sizeof (name)); }, "All" },
        { [&] { manager->getBankName (2, name, sizeof (name)); }, "Error" },
        { [&] { manager->getBankName (-1, name, sizeof (name)); }, "Error" },
        { [&] { manager->getSubBankName (0, 1, name, sizeof (name)); }, "Error" },
        { [&] { manager->getSubBankName (1, 0, name, sizeof (name)); }, "Main" },
        { [&] { manager->getPresetName (0, 0, 2, name, sizeof (name)); }, "Error" },
        { [&] { manager->getPresetName (1, 0, 1, name, sizeof (name)); }, "B" },
        { [&] { manager->getPresetName (0, 0, 0, name, 2); }, "A" },
        { [&] { manager->getBankName (0, name, 3); }, "In" },
    };

    for (const auto& [query, expected] : names)
    {
        // The size given to a query includes the closing zero byte, so Init read into 3 bytes
        // comes out as In, and 2 bytes are just enough for A.
        query();
        EXPECT_STREQ (expected, name);
    }

    EXPECT_EQ (1, manager->getSubBankCount (1));
    EXPECT_EQ (0, manager->getSubBankCount (2));
    EXPECT_EQ (2, manager->getPresetCount (1, 0));
    EXPECT_EQ (0, manager->getPresetCount (1, 5)) << "a sub-bank out of range of the All bank";
    // A real bank answers -1 for a missing sub-bank, where the All bank answers 0, and a bank
    // index past the All bank gives -1 too. A loop up to the count makes no turn with either
    // value.
    EXPECT_EQ (-1, manager->getPresetCount (0, 5));
    EXPECT_EQ (-1, manager->getPresetCount (2, 0));
    EXPECT_TRUE (manager->isUserBank (1));
    EXPECT_FALSE (manager->isUserBank (2));
    EXPECT_EQ (0, manager->findBank ("Init"));
    // Names are compared with their case, here and in findSubBank below.
    EXPECT_EQ (-1, manager->findBank ("init"));
    EXPECT_EQ (nullptr, manager->read()->getBank (2));
    EXPECT_EQ (nullptr, manager->read()->getBank (0)->getSubBank (-1));
    EXPECT_EQ (-1, manager->read()->getBank (0)->findSubBank ("main"));
    // The path is made from the number alone; this store has no bank 3.
    EXPECT_EQ (juce::String ("save\\P3"), manager->getBankPath (3));

    // Edits of a missing bank, sub-bank or preset, or of the All bank, change nothing.
    std::string newName = "x";
    // Index 1 is the All bank. It can be read like any bank, but a new preset has no folder of its
    // own there, so the edit is refused.
    EXPECT_EQ (StoreStatus::missing, manager->newPreset (newName, 1, 0));
    EXPECT_EQ (StoreStatus::missing, manager->newSubBank (newName, newName, 5));
    EXPECT_EQ (StoreStatus::missing, manager->deletePreset (0, 0, 2));
    EXPECT_EQ (StoreStatus::missing, manager->deleteSubBank (0, 1));
    EXPECT_EQ (StoreStatus::missing, manager->deleteBank (1));
    EXPECT_EQ (StoreStatus::missing, manager->renamePreset ("x", 0, 1, 0));
    // Source and target are the same sub-bank. The move is refused with the same status as a
    // missing one.
    EXPECT_EQ (StoreStatus::missing, manager->movePresets (0, 0, 0, 0));
    // Comparing with the disk would show a refused edit that had already touched a folder.
    EXPECT_EQ ((Lines { "P0 Init USER", "P0 B0 Main", "P0 B0 I0 A", "P0 B0 I1 B" }), diskTree());
}

TEST_F (PresetManagerTest, BanksSortFactoryFirstThenByteByByte)
{
    writeTree ({ { "Zed", true, { { "S", { "p" } } } }, { "Alpha", false, { { "S", { "p" } } } }, { "Beta", true, { { "S", { "p" } } } },
                 { "alpha", false, { { "S", { "p" } } } }, { "Omega", false, { { "S", { "p" } } } } });
    auto manager = makeManager();

    // Reading keeps the order of the folder numbers, so the banks stay as written until this call.
    ASSERT_EQ (StoreStatus::ok, manager->sortBanks());
    // Zed comes before Alpha because it is a factory bank. Among the user banks, Omega comes
    // before alpha because a capital O is byte 0x4F and a small a is 0x61.
    EXPECT_EQ ((Lines { "P0 Beta FACTORY", "P0 B0 S", "P0 B0 I0 p", "P1 Zed FACTORY", "P1 B0 S", "P1 B0 I0 p", "P2 Alpha USER",
                        "P2 B0 S", "P2 B0 I0 p", "P3 Omega USER", "P3 B0 S", "P3 B0 I0 p", "P4 alpha USER", "P4 B0 S", "P4 B0 I0 p" }),
               diskTree());
    expectInStep (*manager);
}

TEST_F (PresetManagerTest, SubBanksSortWithTheirFolders)
{
    writeTree ({ { "Init", false, { { "Pads", { "p0" } }, { "Bass", { "b0" } }, { "Leads", { "l0" } }, { "bass", { "x" } } } } });
    auto manager = makeManager();

    std::string name = "Zz";
    std::string preset = "z";
    // Adding one sub-bank sorts the whole level, so the older folders move as well: Pads goes from
    // B0 to B2 and takes its preset p0 along. Zz lands in B3, ahead of bass, because capitals sort
    // before small letters.
    ASSERT_EQ (StoreStatus::ok, manager->newSubBank (name, preset, 0));

    EXPECT_EQ ((Lines { "P0 Init USER", "P0 B0 Bass", "P0 B0 I0 b0", "P0 B1 Leads", "P0 B1 I0 l0", "P0 B2 Pads", "P0 B2 I0 p0",
                        "P0 B3 Zz", "P0 B3 I0 z", "P0 B4 bass", "P0 B4 I0 x" }),
               diskTree());
    expectInStep (*manager);
}

TEST_F (PresetManagerTest, EveryEditKeepsTheFoldersAndTheListsTogether)
{
    writeTree ({ { "Factory", true, { { "Bass", { "Deep", "Round" } }, { "Pads", { "Warm" } } } },
                 { "Mine", false, { { "Leads", { "Saw", "Sync" } }, { "Pads", { "Airy" } } } } });
    // Marks one preset by its content, so that the end of the test can tell whether the folder
    // itself moved. After the fourth edit, for example, it is in P2/B1/I2: Alpha has pushed Mine
    // to 2, Arps has pushed Leads to 1 and Acid has pushed Sync to 2.
    writeBytes ("save/P1/B0/I1/Parametres", "WIDTH_OSC1 5.000000e-01\n");
    auto manager = makeManager();
    std::string a, b, c;

    // The calls that make entries write the name they used back into their arguments, so they need
    // variables and not literals. A text left out here is set to empty, so nothing stays from the
    // edit before.
    auto named = [&] (std::string x, std::string y = {}, std::string z = {}) { a = std::move (x); b = std::move (y); c = std::move (z); };

    // The rows form one chain: each starts from what the last one left, and its indexes mean
    // something in this order alone. Bank 3 in the bank rename is zeta, after Factory, Alpha and
    // Mine. As Aaa it moves to index 1, so the later rows move its sub-banks to bank 3, now Mine,
    // and then delete bank 1. A row added, dropped or moved shifts the indexes of those after it.
    const std::pair<const char*, std::function<StoreStatus()>> edits[] = {
        { "new bank sorting first among user banks", [&] { named ("Alpha", "Keys", "Piano"); return manager->newBank (a, b, c); } },
        { "new bank sorting last", [&] { named ("zeta"); return manager->newBank (a, b, c); } },
        { "new sub-bank sorting first", [&] { named ("Arps", "Up"); return manager->newSubBank (a, b, 2); } },
        { "new preset sorting first", [&] { named ("Acid"); return manager->newPreset (a, 2, 1); } },
        { "new preset sorting between", [&] { named ("Rubber"); return manager->newPreset (a, 0, 0); } },
        { "rename preset to sort last", [&] { return manager->renamePreset ("Zap", 2, 1, 0); } },
        { "rename sub-bank to sort last", [&] { return manager->renameSubBank ("Zones", 2, 0); } },
        { "rename bank to sort first", [&] { return manager->renameBank ("Aaa", 3); } },
        { "rename factory bank", [&] { return manager->renameBank ("Works", 0); } },
        { "delete preset", [&] { return manager->deletePreset (0, 0, 1); } },
        { "delete sub-bank", [&] { return manager->deleteSubBank (0, 0); } },
        { "move presets", [&] { return manager->movePresets (2, 0, 0, 0); } },
        { "move sub-banks", [&] { return manager->moveSubBanks (1, 3); } },
        { "delete bank", [&] { return manager->deleteBank (1); } },
        { "sort banks", [&] { return manager->sortBanks(); } },
        { "new bank with empty names", [&] { named ({}); return manager->newBank (a, b, c); } },
    };

    for (const auto& [what, edit] : edits)
    {
        // Puts the row's text into each failure below, also into those reported from inside the
        // two checks.
        SCOPED_TRACE (what);
        EXPECT_EQ (StoreStatus::ok, edit());
        expectInStep (*manager);
        expectSorted (*manager);
    }

    // The parameters of the preset Sync travelled with its folder through every renumbering.
    auto banks = manager->read();
    // Counts the matches, because a Sync that got lost would leave the loop with nothing to
    // compare and no failure. The loop ends before the All bank, which would show the same preset
    // a second time.
    int found = 0;

    for (int b = 0; b < banks->getBankCount(); ++b)
        for (int s = 0; s < banks->getSubBankCount (b); ++s)
            for (int p = 0; p < banks->getPresetCount (b, s); ++p)
                if (banks->getPresetName (b, s, p) == "Sync")
                {
                    ++found;
                    // The path is built from the positions in the lists, so the right content is
                    // found only if the position and the folder number agree on all three levels.
                    EXPECT_EQ ("WIDTH_OSC1 5.000000e-01\n",
                               readBytes (presetFolderPath (*paths, bankFolderPath (*paths, b), s, p) + "\\Parametres"));
                }

    EXPECT_EQ (1, found);
}

TEST_F (PresetManagerTest, NewNamesAreUniqueOnTheirLevel)
{
    writeTree ({ { "Init", false, { { "Main", { "Default0", "A" } } } } });
    auto manager = makeManager();

    std::string bank = "Init", subBank = "Main", preset = "A";
    // The three texts are passed by reference and may come back changed. Init is taken, so a
    // number from 0 is added to it.
    ASSERT_EQ (StoreStatus::ok, manager->newBank (bank, subBank, preset));
    EXPECT_EQ ("Init0", bank) << "the caller's text holds the name used";
    EXPECT_EQ ("Main", subBank) << "unique within its own bank only";
    EXPECT_EQ ("A", preset);

    bank = "Init";
    // Init and Init0 are both in use by now, so the next free number is 1.
    ASSERT_EQ (StoreStatus::ok, manager->newBank (bank, subBank, preset));
    EXPECT_EQ ("Init1", bank);

    preset.clear();
    // An empty name asks for Default with the first free number. Init0 and Init1 sort behind Init,
    // so bank 0 is still the bank that holds Default0.
    ASSERT_EQ (StoreStatus::ok, manager->newPreset (preset, 0, 0));
    EXPECT_EQ ("Default1", preset) << "Default0 is taken";
    // The call before wrote Default1 into the text. Without clearing it, the next call would ask
    // for that name and not for a default one.
    preset.clear();
    ASSERT_EQ (StoreStatus::ok, manager->newPreset (preset, 0, 0));
    EXPECT_EQ ("Default2", preset);

    // Names are cut to 127 bytes, suffix included, never inside a character.
    preset = std::string (200, 'n');
    ASSERT_EQ (StoreStatus::ok, manager->newPreset (preset, 0, 0));
    EXPECT_EQ (std::string (127, 'n'), preset);
    preset = std::string (200, 'n');
    ASSERT_EQ (StoreStatus::ok, manager->newPreset (preset, 0, 0));
    // The name of 127 letters is taken now, so the last letter gives way to the suffix and the
    // length stays at 127.
    EXPECT_EQ (std::string (126, 'n') + "0", preset);
    // The last character takes two bytes in UTF-8, which makes 128 in all. A cut at 127 would keep
    // half of it, so the whole character is dropped and 126 bytes remain.
    preset = std::string (126, 'e') + "\xc3\xa9";
    ASSERT_EQ (StoreStatus::ok, manager->newPreset (preset, 0, 0));
    EXPECT_EQ (std::string (126, 'e'), preset);
}

TEST_F (PresetManagerTest, TheAllBankGathersSubBanksByName)
{
    writeTree ({ { "First", true, { { "Pads", { "p1", "p2" } }, { "Bass", { "b1" } } } },
                 { "Second", false, { { "Leads", { "l1" } }, { "Pads", { "p3" } } } } });
    auto manager = makeManager();
    auto banks = manager->read();
    // The All bank comes right after the last real one, so the bank count is its index.
    const int all = banks->getBankCount();

    EXPECT_EQ ("All", banks->getBankName (all));
    EXPECT_TRUE (banks->isUserBank (all));
    ASSERT_EQ (3, banks->getSubBankCount (all));

    // Sub-banks appear in the order in which their names are first met, bank by bank, and not
    // sorted. A name met again adds its presets to the earlier entry, so p3 from Second follows p1
    // and p2 from First.
    const std::vector<std::pair<std::string, Lines>> expected = {
        { "Pads", { "p1", "p2", "p3" } }, { "Bass", { "b1" } }, { "Leads", { "l1" } } };

    for (int s = 0; s < 3; ++s)
    {
        EXPECT_EQ (expected[(size_t) s].first, banks->getSubBankName (all, s));
        Lines presets;
        for (int p = 0; p < banks->getPresetCount (all, s); ++p)
            presets.push_back (banks->getPresetName (all, s, p));
        EXPECT_EQ (expected[(size_t) s].second, presets);
    }

    // Each preset of the All bank knows where it really is, and keeps its own index.
    const Preset* p3 = banks->getPreset (all, 0, 2);
    // Position 2 in the Pads of the All bank is really bank 1, sub-bank 1, preset 0. The origin is
    // what leads back to the folder, since the position in the gathered list matches no folder
    // number.
    EXPECT_EQ (1, p3->getOriginBank());
    EXPECT_EQ (1, p3->getOriginSubBank());
    EXPECT_EQ (0, p3->getOriginPreset());
    EXPECT_EQ (0, p3->getIndex());
    EXPECT_EQ (banks->getPreset (1, 1, 0), p3) << "a reference, not a copy";

    // The parameter file of a preset of the All bank is its own preset's.
    EXPECT_EQ (nullptr, manager->openParameterFileForReading (all, 0, 2));
}

TEST_F (PresetManagerTest, ListenersHearEachChangeInOrder)
{
    writeTree ({ { "Init", false, { { "Main", { "A" } } } } });
    auto manager = makeManager();
    std::vector<std::string> heard;
    // With one log for both, the entries show not only who heard an event but also that both hear
    // it, in the order they were added, before the next event goes out.
    RecordingListener first (heard, "1:"), second (heard, "2:");
    manager->addListener (&first);
    manager->addListener (&second);

    std::string bank = "New", subBank = "S", preset = "P";
    ASSERT_EQ (StoreStatus::ok, manager->newBank (bank, subBank, preset));
    // A new bank brings a new sub-bank and a new preset, and the events go from the innermost
    // level outward.
    EXPECT_EQ ((Lines { "1:preset", "2:preset", "1:subBank", "2:subBank", "1:bank", "2:bank" }), heard);

    heard.clear();
    ASSERT_EQ (StoreStatus::ok, manager->newSubBank (subBank, preset, 0));
    // The list of banks did not change, so no bank event comes.
    EXPECT_EQ ((Lines { "1:preset", "2:preset", "1:subBank", "2:subBank" }), heard);

    heard.clear();
    manager->removeListener (&first);
    // Removing a listener that is no longer registered must have no effect on the other one.
    manager->removeListener (&first);
    ASSERT_EQ (StoreStatus::ok, manager->renamePreset ("B", 0, 0, 0));
    ASSERT_EQ (StoreStatus::ok, manager->renameSubBank ("T", 0, 0));
    ASSERT_EQ (StoreStatus::ok, manager->renameBank ("Z", 0));
    ASSERT_EQ (StoreStatus::ok, manager->deletePreset (0, 0, 0));
    ASSERT_EQ (StoreStatus::ok, manager->sortBanks());
    manager->notifyBankListChanged();
    // Six calls give five events. Each rename and the deletion tell their own level alone, while
    // sortBanks and notifyBankListChanged give one bank event between them.
    EXPECT_EQ ((Lines { "2:preset", "2:subBank", "2:bank", "2:preset", "2:bank" }), heard);
}

TEST_F (PresetManagerTest, ARenamedPresetTakesItsFolderToItsNewPlace)
{
    writeTree ({ { "Init", false, { { "Main", { "A", "B", "C" } } } } });
    writeBytes ("save/P0/B0/I2/Parametres", "C's parameters");
    writeBytes ("save/P0/B0/I2/Patch1", "C's patch");
    auto manager = makeManager();

    // The digit 0 sorts before A, so the preset goes from I2 to I0, and A and B each move back by
    // one.
    ASSERT_EQ (StoreStatus::ok, manager->renamePreset ("0C", 0, 0, 2));
    EXPECT_EQ ((Lines { "P0 Init USER", "P0 B0 Main", "P0 B0 I0 0C", "P0 B0 I1 A", "P0 B0 I2 B" }), diskTree());
    EXPECT_EQ ("C's parameters", readBytes ("save/P0/B0/I0/Parametres"));
    EXPECT_EQ ("C's patch", readBytes ("save/P0/B0/I0/Patch1"));
    // The length is given because a string built from the literal alone would end at the zero
    // byte, which is the very thing checked here.
    EXPECT_EQ (std::string ("0C\0", 3), readBytes ("save/P0/B0/I0/NomInstrument")) << "a rewritten name file ends with a zero byte";
    EXPECT_EQ ("A", readBytes ("save/P0/B0/I1/NomInstrument")) << "a created one holds the name alone";

    // A bank's name file holds the name, a space and the bank's kind. This adds a factory bank
    // behind the user bank Init by hand, so the manager has to be built again to know it.
    writeBytes ("save/P1/NomPreset", "Other FACTORY");
    manager = makeManager();
    ASSERT_EQ (StoreStatus::ok, manager->renameBank ("Works", 1));
    // The rename also sorts, so the factory bank goes from P1 to P0. The kind stays in the
    // rewritten file: 13 characters and the zero byte make 14.
    EXPECT_EQ (std::string ("Works FACTORY\0", 14), readBytes ("save/P0/NomPreset"));
}

TEST_F (PresetManagerTest, AFailedStepLeavesTheListsAsTheFoldersAre)
{
    writeTree ({ { "A", false, { { "Main", { "a" } } } }, { "B", false, { { "Main", { "b" } } } }, { "C", false, { { "Main", { "c" } } } } });
    auto manager = makeManager();
    std::vector<std::string> heard;
    RecordingListener listener (heard);
    manager->addListener (&listener);

    // A folder in the way of the renumbering: the renames done are undone, and the bank
    // takes back its name.
    writeBytes ("save/0/blocker", "x");
    // Z sorts behind C, so all three banks need new numbers, and the renumbering meets save/0 on
    // its way.
    EXPECT_NE (StoreStatus::ok, manager->renameBank ("Z", 0));
    EXPECT_EQ ((Lines { "P0 A USER", "P0 B0 Main", "P0 B0 I0 a", "P1 B USER", "P1 B0 Main", "P1 B0 I0 b", "P2 C USER", "P2 B0 Main",
                        "P2 B0 I0 c" }),
               memoryTree (*manager));
    EXPECT_EQ (diskTree(), memoryTree (*manager));
    // A failed edit is announced too, here from the outermost level inward, the reverse of the
    // order after a new bank.
    EXPECT_EQ ((Lines { "bank", "subBank", "preset" }), heard);
    // Left in place, this folder could stop later renumberings and make the next cases fail for
    // the wrong reason.
    file ("save/0").deleteRecursively();

    // A bank folder that went behind the store's back.
    manager = makeManager();
    file ("save/P1").deleteRecursively();
    // The lists were read while P1 was still there. The delete cannot succeed, and afterwards the
    // lists must show what the disk really has.
    EXPECT_NE (StoreStatus::ok, manager->deleteBank (1));
    EXPECT_EQ (diskTree(), memoryTree (*manager));

    // A name file that cannot be written keeps its old name, on disk and in the lists.
    writeTree ({ { "A", false, { { "Main", { "a", "b" } } } } });
    manager = makeManager();
    // Starts as ok, so that the check below also fails if the lambda is not run.
    StoreStatus renamed = StoreStatus::ok;
    // The name aa sorts behind a, so the preset would stay at I1 and no folder needs a new number.
    // That leaves the name file as the step that fails. The checks stand outside the lambda, so
    // the limit covers the rename alone.
    test::withFileSizeLimit (0, [&] { renamed = manager->renamePreset ("aa", 0, 0, 1); });
    EXPECT_EQ (StoreStatus::filesFailed, renamed);
    EXPECT_EQ ((Lines { "P0 A USER", "P0 B0 Main", "P0 B0 I0 a", "P0 B0 I1 b" }), memoryTree (*manager));
    expectInStep (*manager);

    // A file where a new preset's folder should go.
    writeBytes ("save/P0/B0/I2", "in the way");
    std::string preset = "c";
    // The sub-bank has two presets, so the new one needs I2, and a folder cannot be made where a
    // file has that name.
    EXPECT_NE (StoreStatus::ok, manager->newPreset (preset, 0, 0));
    EXPECT_EQ (diskTree(), memoryTree (*manager));
}

TEST_F (PresetManagerTest, AMoveThatFailsHalfWayHidesNothing)
{
    writeTree ({ { "A", false, { { "From", { "a", "b", "c" } } } }, { "B", false, { { "To", { "x" } } } } });
    // The second preset's new place is taken.
    writeBytes ("save/P1/B0/I2/blocker", "x");
    auto manager = makeManager();

    // The target holds x in I0, so a goes to I1 and b would need I2, which is taken. The move
    // stops there: a stays where it arrived, and b and c close up to I0 and I1 in the source.
    // Without that closing up, the gap at I0 would hide both of them from the next read.
    EXPECT_NE (StoreStatus::ok, manager->movePresets (0, 0, 1, 0));
    // In the target x stays ahead of a, so the order is not restored after a move that failed.
    EXPECT_EQ ((Lines { "P0 A USER", "P0 B0 From", "P0 B0 I0 b", "P0 B0 I1 c", "P1 B USER", "P1 B0 To", "P1 B0 I0 x", "P1 B0 I1 a" }),
               diskTree());
    EXPECT_EQ (diskTree(), memoryTree (*manager));
}

TEST_F (PresetManagerTest, MovesLeaveTheSourceEmpty)
{
    writeTree ({ { "A", false, { { "From", { "m", "a" } }, { "Other", { "o" } } } }, { "B", false, { { "To", { "x" } } } } });
    auto manager = makeManager();

    // The source sub-bank stays, empty, and keeps its number. The target is sorted after the move,
    // so m and a arrive around x as a, m, x.
    ASSERT_EQ (StoreStatus::ok, manager->movePresets (0, 0, 1, 0));
    EXPECT_EQ ((Lines { "P0 A USER", "P0 B0 From", "P0 B1 Other", "P0 B1 I0 o", "P1 B USER", "P1 B0 To", "P1 B0 I0 a", "P1 B0 I1 m",
                        "P1 B0 I2 x" }),
               diskTree());
    expectInStep (*manager);

    // The empty sub-bank From moves like the others, and bank A stays without any. The target's
    // own To sorts last and goes from B0 to B2 with its three presets.
    ASSERT_EQ (StoreStatus::ok, manager->moveSubBanks (0, 1));
    EXPECT_EQ ((Lines { "P0 A USER", "P1 B USER", "P1 B0 From", "P1 B1 Other", "P1 B1 I0 o", "P1 B2 To", "P1 B2 I0 a", "P1 B2 I1 m",
                        "P1 B2 I2 x" }),
               diskTree());
    expectInStep (*manager);
}

TEST_F (PresetManagerTest, LevelsHoldAtMostWhatPresetIdsCanNumber)
{
    writeTree ({ { "Big", false, { { "Full", {} } } } });
    // The loop includes maxEntries itself, so it writes one folder more than a level can hold. The
    // folders are written by hand because the store would refuse the last one.
    for (int p = 0; p <= maxEntries; ++p)
        writeBytes ("save/P0/B0/I" + juce::String (p) + "/NomInstrument", "p" + std::to_string (p));

    auto manager = makeManager();
    EXPECT_EQ (maxEntries, manager->getPresetCount (0, 0)) << "folders beyond the last id are not read";

    std::string preset = "more";
    // A full level has its own status, apart from those for missing entries and failed files.
    EXPECT_EQ (StoreStatus::full, manager->newPreset (preset, 0, 0));
    EXPECT_EQ (maxEntries, manager->getPresetCount (0, 0));
}

TEST_F (PresetManagerTest, ParameterFilesOpenAtTheirPresetsFolder)
{
    writeTree ({ { "Init", false, { { "Main", { "A", "B" } } } } });
    writeBytes ("save/P0/B0/I1/Parametres", "old");
    auto manager = makeManager();

    {
        // The writer lives in its own block, so it is closed and destroyed before the file is read
        // back.
        auto file = manager->openParameterFile (0, 0, 1);
        ASSERT_NE (nullptr, file);
        // write answers 0 when it succeeds, not the number of items written as fwrite does.
        ASSERT_EQ (0, file->write ("new\n", 1, 4));
        // What was written does not show on disk before close: the old content is still there.
        EXPECT_EQ ("old", readBytes ("save/P0/B0/I1/Parametres"));
        EXPECT_EQ (0, file->close());
    }
    EXPECT_EQ ("new\n", readBytes ("save/P0/B0/I1/Parametres")) << "written byte for byte";

    auto reading = manager->openParameterFileForReading (0, 0, 1);
    ASSERT_NE (nullptr, reading);
    char word[8];
    // The token ends before the line feed, so the word is new without it.
    EXPECT_EQ (0, reading->readToken (word, sizeof (word)));
    EXPECT_STREQ ("new", word);

    EXPECT_EQ (nullptr, manager->openParameterFile (0, 0, 2));
    // Bank 1 is the All bank here. It has no folder, so a file cannot be opened for writing under
    // its number, and the attempt must not create save/P1 either.
    EXPECT_EQ (nullptr, manager->openParameterFile (1, 0, 0));
    EXPECT_FALSE (file ("save/P1").exists());
}

TEST_F (PresetManagerTest, AFolderWhoseNameFileHoldsAnotherNameOfTheSameLengthHoldsAnotherEntry)
{
    writeTree ({ { "Yours", false, { { "Bass", { "Deep" } } } } });
    writeBytes ("save/P0/B0/I0/Parametres", "DEEP 1\n");
    auto manager = makeManager();
    // Another program renamed the sub-bank, and its signal never came: its name file says
    // Mine where the lists have Bass.
    writeBytes ("save/P0/B0/NomBanque", "Mine");

    // Opening compares the names on disk with those in the lists before it hands out the file.
    // Bass and Mine have the same length, so the size of the name file would not give the change
    // away; the text itself has to be read.
    EXPECT_EQ (nullptr, manager->openParameterFile (0, 0, 0)) << "the preset's file was opened in a sub-bank that the lists do not name";
    // The same mismatch makes this answer false. By now at the latest the lists have been read
    // again and show Mine.
    EXPECT_FALSE (manager->confirmFolders (0, 0, 0));
    EXPECT_EQ ((Lines { "P0 Yours USER", "P0 B0 Mine", "P0 B0 I0 Deep" }), memoryTree (*manager)) << "the lists were not read again";
    // The refused open must leave the parameters of the preset that now belongs to Mine untouched.
    EXPECT_EQ ("DEEP 1\n", readBytes ("save/P0/B0/I0/Parametres"));
}

TEST_F (PresetManagerTest, AnImportedBankIsPutTogetherAsideAndStoredWholeOrNotAtAll)
{
    writeTree ({ { "Init", false, { { "Main", { "A" } } } } });
    auto manager = makeManager();

    // Presets as a bank file hands them on: each sub-bank's first one makes its folder.
    Preset withPairs;
    withPairs.setName ("Leads1");
    PresetParameter pair;
    pair.setName ("WIDTH_OSC1");
    pair.setValue ("5.000000e-01");
    withPairs.addParameterEntry (pair);
    pair.setName ("@ATTR");
    pair.setValue ("author=me");
    withPairs.addParameterEntry (pair);
    Preset empty;
    // The arguments are the sub-bank's number and name, then the preset's number and the preset.
    // The calls run from left to right and stop at the first failure, so preset 0 of Leads is
    // there before preset 1 needs its folder.
    const auto stage = [&] (StagedBankFolder& staged) {
        return staged.addPreset (0, "Leads", 0, withPairs) && staged.addPreset (0, "Leads", 1, empty)
               && staged.addPreset (1, "Bass", 0, empty);
    };

    // Until it is stored, the bank is no part of the store; an import that ends half way
    // leaves nothing of it.
    {
        // The bank is meant for P1, the number after Init. This block ends without a call to
        // store, so the object's destruction has to clear away what was staged, which is why the
        // stray entries are checked after the block.
        StagedBankFolder staged (*paths, 1);
        ASSERT_TRUE (stage (staged));
        EXPECT_EQ ((Lines { "P0 Init USER", "P0 B0 Main", "P0 B0 I0 A" }), diskTree());
    }
    EXPECT_EQ (Lines(), strayEntries());

    // A folder in the way of the new bank's number, empty or not, makes the store refuse it
    // whole, and stays as it was.
    writeBytes ("save/P1/something", "x");
    {
        StagedBankFolder staged (*paths, 1);
        ASSERT_TRUE (stage (staged));
        // The refusal changes nothing in P1. The staged folders go when the block ends, so the
        // file written above is the one stray entry left.
        EXPECT_EQ (StoreStatus::inTheWay, staged.store ("Imported"));
    }
    EXPECT_EQ ((Lines { "save/P1/something" }), strayEntries());
    EXPECT_EQ ("x", readBytes ("save/P1/something"));
    // Removing the file leaves save/P1 behind as an empty folder. This case needs its own try,
    // because a POSIX rename of a folder onto an empty one succeeds and would replace it
    // unnoticed.
    file ("save/P1/something").deleteFile();
    {
        StagedBankFolder staged (*paths, 1);
        ASSERT_TRUE (stage (staged));
        EXPECT_EQ (StoreStatus::inTheWay, staged.store ("Imported"));
    }
    EXPECT_TRUE (file ("save/P1").isDirectory());
    EXPECT_EQ (0, file ("save/P1").getNumberOfChildFiles (juce::File::findFilesAndDirectories)) << "the empty folder was replaced";
    EXPECT_EQ (Lines(), strayEntries());
    file ("save/P1").deleteRecursively();

    {
        StagedBankFolder staged (*paths, 1);
        ASSERT_TRUE (stage (staged));
        ASSERT_EQ (StoreStatus::ok, staged.store ("Imported"));
    }
    // The preset called empty was given no name, so it is stored under the name a new Preset
    // starts with, Preset?. The sub-banks keep the numbers they were staged with, Leads before
    // Bass, unsorted.
    EXPECT_EQ ((Lines { "P0 Init USER", "P0 B0 Main", "P0 B0 I0 A", "P1 Imported USER", "P1 B0 Leads", "P1 B0 I0 Leads1",
                        "P1 B0 I1 Preset?", "P1 B1 Bass", "P1 B1 I0 Preset?" }),
               diskTree());
    // Each pair becomes one line of name, space and value, ended by a carriage return and a line
    // feed. The entry @ATTR is written like any other.
    EXPECT_EQ ("WIDTH_OSC1 5.000000e-01\r\n@ATTR author=me\r\n", readBytes ("save/P1/B0/I0/Parametres"));
    EXPECT_EQ ("", readBytes ("save/P1/B0/I1/Parametres"));
    EXPECT_EQ (Lines(), strayEntries());

    // The import then hands the bank, as the file named it, to the store, which sorts it in.
    auto bank = std::make_unique<PresetBank> (*paths);
    bank->setName ("Imported");
    // The names and their order repeat what was staged. The folders exist already, and
    // expectInStep later compares them with these objects entry by entry.
    for (const auto& [subBankName, presetNames] : { std::pair<std::string, Lines> { "Leads", { "Leads1", "Preset?" } },
                                                    std::pair<std::string, Lines> { "Bass", { "Preset?" } } })
    {
        auto subBank = std::make_unique<PresetSubBank> (*paths);
        subBank->setName (subBankName);
        for (const auto& presetName : presetNames)
        {
            auto preset = std::make_unique<Preset>();
            preset->setName (presetName);
            // Each level takes over the object handed to it: the sub-bank owns the preset, then
            // the bank owns the sub-bank, and in the end the manager owns the bank.
            subBank->addPreset (std::move (preset), {}, false);
        }
        bank->addSubBank (std::move (subBank), {}, false);
    }
    ASSERT_EQ (StoreStatus::ok, manager->addBank (std::move (bank), false));
    // Imported sorts before Init because m comes before n, so the new bank goes from P1 to P0, and
    // its sub-banks are put in order on disk and in the lists as well.
    ASSERT_EQ (StoreStatus::ok, manager->sortBanks());
    expectInStep (*manager);

    auto io = createFileIO (*paths);
    std::string name;
    ASSERT_EQ (0, readNameFile (*io, "save\\P0\\NomPreset", name));
    EXPECT_EQ ("Imported", name) << "sorted before Init";
}

TEST_F (PresetManagerTest, BankFolderOperationsOnTheirOwn)
{
    writeTree ({ { "Init", false, { { "Pads", { "p" } }, { "Bass", { "b" } }, { "Leads", { "l" } } } } });
    auto manager = makeManager();
    // The operations run on a copy of the bank and without the manager, so the checks below look
    // at the disk and at this copy, not at memoryTree.
    PresetBank bank (*manager->read()->getBank (0));

    EXPECT_EQ (0, bank.sortSubBanks ("save\\P0"));
    EXPECT_EQ ((Lines { "P0 Init USER", "P0 B0 Bass", "P0 B0 I0 b", "P0 B1 Leads", "P0 B1 I0 l", "P0 B2 Pads", "P0 B2 I0 p" }), diskTree());

    // Sorting a list in order renames nothing: a folder in the way of any rename goes unmet.
    writeBytes ("save/P0/0/blocker", "x");
    EXPECT_EQ (0, bank.sortSubBanks ("save\\P0"));
    // Changes the name in the copy to force a real renumbering: Zz belongs at the end, so all
    // three folders would have to move.
    bank.getSubBank (0)->setName ("Zz");
    EXPECT_NE (0, bank.sortSubBanks ("save\\P0"));
    // The list is already in its new order, Leads, Pads, Zz, so the renamed sub-bank is found at
    // position 2. Its index still names the folder it is in, B0. After a failure, position and
    // index can differ.
    EXPECT_EQ (0, bank.getSubBank (2)->getIndex()) << "a failed renumbering leaves the folders and the numbers as they were";
    // With its old name back, the sub-bank sorts to the front again, where its folder already has
    // the right number.
    bank.getSubBank (2)->setName ("Bass");
    file ("save/P0/0").deleteRecursively();
    EXPECT_EQ (0, bank.sortSubBanks ("save\\P0"));

    // The bank has three sub-banks, so 3 is the first index out of range and nothing is deleted.
    EXPECT_EQ (-1, bank.deleteSubBankFolder ("save\\P0", 3));
    EXPECT_EQ (0, bank.deleteSubBank ("save\\P0", 1));
    EXPECT_EQ (2, bank.getSubBankCount());
    EXPECT_FALSE (file ("save/P0/B1").exists()) << "a gap until the bank is sorted again";
    // Sorting also closes gaps: Pads goes from B2 to B1, although the order of the names has not
    // changed.
    EXPECT_EQ (0, bank.sortSubBanks ("save\\P0"));
    EXPECT_EQ ((Lines { "P0 Init USER", "P0 B0 Bass", "P0 B0 I0 b", "P0 B1 Pads", "P0 B1 I0 p" }), diskTree());
    EXPECT_EQ (Lines {}, strayEntries());
}

} // namespace
