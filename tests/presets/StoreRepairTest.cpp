/*
 * Damages a preset store's folder tree on disk in known ways, runs the repair and compares the
 * whole result with the tree expected. Trees are written and read back as flat lists of text
 * entries, so one table of before and after lists covers the repair by itself. The later tests
 * reach the same repair through the manager, where the lists in memory and the listeners must
 * follow the disk, and through the plug-in's store, which leaves the disk alone while another
 * manager is open on the same data folder.
 */
#include "support/StoreFixture.h"

#include <PresetTreeListener.h>
#include <StoreRepair.h>
#include <UserPresetStore.h>

#include <gtest/gtest.h>

using namespace vornix;

namespace {

using Lines = std::vector<std::string>;

/**
    One repair case: the store root's entries before and after. An entry is a folder
    ("P0/") or a file with its content ("P0/NomPreset=Init"), relative to save.
*/
struct RepairCase
{
    const char* name;
    // May be in any order that names a folder before its content.
    Lines before;
    // Must be sorted, since it is compared with the sorted list from storeEntries; join sees to
    // that.
    Lines after;
};

// Turns entry lists into files and back. The two methods use the same form, so a tree that the
// repair leaves alone reads back as the list it was written from, once sorted.
class StoreRepairTest : public test::StoreFixture
{
protected:
    void writeEntries (const Lines& entries) const
    {
        // Made even for an empty list, so that the empty root case starts from a folder that
        // exists but holds nothing.
        file ("save").createDirectory();

        for (const auto& entry : entries)
        {
            // The first equals sign splits path from content, so content may hold more of them.
            // "Parametres=" makes an empty file, while an entry with no sign at all makes a
            // folder.
            const auto equals = entry.find ('=');

            if (equals == std::string::npos)
                file ("save/" + entry).createDirectory();
            else
                writeBytes ("save/" + entry.substr (0, equals), entry.substr (equals + 1));
        }
    }

    /** Every entry under save, sorted, in the form of writeEntries. */
    Lines storeEntries() const
    {
        Lines entries;
        const auto save = file ("save");

        for (const auto& entry : save.findChildFiles (juce::File::findFilesAndDirectories, true, "*"))
        {
            const auto path = entry.getRelativePathFrom (save).toStdString();
            entries.push_back (entry.isDirectory() ? path + "/" : path + "=" + readBytes ("save/" + path));
        }

        // The directory search promises no order, so the list is sorted before it is compared.
        std::sort (entries.begin(), entries.end());
        return entries;
    }
};

/** One preset folder as the store writes it. */
Lines preset (const std::string& folder, const std::string& name, const std::string& parameters = {})
{
    return { folder + "/", folder + "/NomInstrument=" + name, folder + "/Parametres=" + parameters };
}

/** A bank holding one sub-bank holding one preset. */
Lines bank (const std::string& folder, const std::string& name, const std::string& presetName = "Init",
            const std::string& subBankName = "Main")
{
    // Gives seven entries: folder and name file for the bank, the same for its sub-bank B0, and
    // three for preset I0. They are not in sorted order, as NomPreset comes before B0 here;
    // callers pass them through join.
    Lines lines { folder + "/", folder + "/NomPreset=" + name, folder + "/B0/", folder + "/B0/NomBanque=" + subBankName };
    const auto presetLines = preset (folder + "/B0/I0", presetName);
    lines.insert (lines.end(), presetLines.begin(), presetLines.end());
    return lines;
}

// Sorting also puts each folder ahead of what it holds, because "P0/" is a prefix of
// "P0/NomPreset=A". Duplicates are kept.
Lines join (std::initializer_list<Lines> parts)
{
    Lines all;

    for (const auto& part : parts)
        all.insert (all.end(), part.begin(), part.end());

    std::sort (all.begin(), all.end());
    return all;
}

TEST_F (StoreRepairTest, RepairsEveryKindOfDamage)
{
    // Where numbers tie, the expected trees fix the order. P-1, P0, P1 and P01 become P0 to P3,
    // with P1 ahead of P01. A bare number left by a renumbering comes after the prefixed folder of
    // the same number: I0 "Soft" stays, and 0 "Warm" becomes I1.
    const RepairCase cases[] = {
        { "an empty root gets the default tree",
          {},
          join ({ { "controlMidi=" }, bank ("P0", "Default_Bank", "Default_Preset", "Default_SubBank") }) },

        { "a sound tree stays as it is",
          join ({ { "controlMidi=x", "presetCache.dat=c", "mapBackground.png=m" }, bank ("P0", "A"), bank ("P1", "B") }),
          join ({ { "controlMidi=x", "presetCache.dat=c", "mapBackground.png=m" }, bank ("P0", "A"), bank ("P1", "B") }) },

        { "gaps close in number order; folders that are no entry go with their content",
          join ({ { "controlMidi=" }, bank ("P0", "A"), bank ("P2", "B"), bank ("P5", "C"), { "X/", "X/keep=me" },
                  { "P/", "P1x/", "P1x/NomPreset=Z" } }),
          join ({ { "controlMidi=" }, bank ("P0", "A"), bank ("P1", "B"), bank ("P2", "C") }) },

        { "a negative number sorts first; equal numbers written differently both stay",
          join ({ { "controlMidi=" }, bank ("P0", "A"), bank ("P-1", "Minus"), bank ("P1", "B"), bank ("P01", "C") }),
          join ({ { "controlMidi=" }, bank ("P0", "Minus"), bank ("P1", "A"), bank ("P2", "B"), bank ("P3", "C") }) },

        { "stray files go; a root left without files gets controlMidi",
          join ({ { "junk.txt=j" }, bank ("P0", "A"), { "P0/readme=r", "P0/B0/notes=n" } }),
          join ({ { "controlMidi=" }, bank ("P0", "A") }) },

        { "missing name files get default names, and levels without entries get their first",
          { "controlMidi=", "P0/", "P0/B0/", "P0/B0/I0/", "P0/B0/I0/Parametres=p 1", "P1/", "P1/NomPreset=Empty" },
          join ({ { "controlMidi=" }, bank ("P1", "Empty", "Default_Preset", "Default_SubBank"),
                  { "P0/", "P0/NomPreset=Default_Bank", "P0/B0/", "P0/B0/NomBanque=Default_SubBank" },
                  preset ("P0/B0/I0", "Default_Preset", "p 1") }) },

        { "a preset keeps its parameters, its name and its Patch files; only what is missing is written",
          join ({ { "controlMidi=", "P0/", "P0/NomPreset=A", "P0/B0/", "P0/B0/NomBanque=Main" },
                  { "P0/B0/I0/", "P0/B0/I0/NomInstrument=Lead", "P0/B0/I0/Patch1=1", "P0/B0/I0/PATCHnotes=2",
                    "P0/B0/I0/patch.tmp=t", "P0/B0/I0/other=o", "P0/B0/I0/sub/", "P0/B0/I0/sub/Parametres=s" },
                  { "P0/B0/I1/", "P0/B0/I1/Parametres=cutoff 0.5" } }),
          join ({ { "controlMidi=", "P0/", "P0/NomPreset=A", "P0/B0/", "P0/B0/NomBanque=Main" },
                  { "P0/B0/I0/", "P0/B0/I0/NomInstrument=Lead", "P0/B0/I0/Parametres=", "P0/B0/I0/Patch1=1",
                    "P0/B0/I0/PATCHnotes=2" },
                  preset ("P0/B0/I1", "Default_Preset", "cutoff 0.5") }) },

        { "a renumbering cut short in its first pass: the bare number is taken back",
          join ({ { "controlMidi=" }, bank ("P0", "Zed"), bank ("0", "Alpha") }),
          join ({ { "controlMidi=" }, bank ("P0", "Zed"), bank ("P1", "Alpha") }) },

        { "a renumbering cut short between its passes, on every level",
          join ({ { "controlMidi=" }, bank ("0", "Alpha"), bank ("1", "Zed"), { "1/1/", "1/1/NomBanque=Pads" },
                  preset ("1/1/I0", "Soft", "soft 1"), preset ("1/1/0", "Warm", "warm 1") }),
          join ({ { "controlMidi=" }, bank ("P0", "Alpha"), bank ("P1", "Zed"), { "P1/B1/", "P1/B1/NomBanque=Pads" },
                  preset ("P1/B1/I0", "Soft", "soft 1"), preset ("P1/B1/I1", "Warm", "warm 1") }) },

        { "leftovers of interrupted deletes, imports and file replacements go",
          join ({ { "controlMidi=", "controlMidi.tmp=t", "P0.deleted/", "P0.deleted/NomPreset=Gone", "P1.import/",
                    "P1.import/NomPreset=Half", "P0/NomPreset.tmp=t", "P0/B0/I0.deleted/", "P0/B0/I0/Parametres.tmp=t" },
                  bank ("P0", "A") }),
          join ({ { "controlMidi=" }, bank ("P0", "A") }) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case starts from nothing, or entries of the case before would show up in this one's
        // result.
        file ("save").deleteRecursively();
        writeEntries (c.before);

        StoreRepair repair (*paths);
        repair.scanUserFolder();
        EXPECT_EQ (c.after, storeEntries());
        // The change count must be zero exactly when the tree was already sound. This catches both
        // a needless rewrite that leaves the same content and a repair that goes uncounted.
        EXPECT_EQ (c.before == c.after, repair.getChangeCount() == 0);
    }
}

// Adds the calls of all three levels into one number, so a test sees how many there were but not
// which.
struct CountingListener final : PresetTreeListener
{
    void bankListChanged() override    { ++told; }
    void subBankListChanged() override { ++told; }
    void presetListChanged() override  { ++told; }
    int told = 0;
};

TEST_F (StoreRepairTest, TheStoreShowsTheRepairedTreeAtOnce)
{
    writeTree ({ { "A", false, { { "Main", { "One" } } } } });
    // The only bank now sits behind a gap, and a new manager is expected to list nothing until the
    // scan has moved it back to P0.
    file ("save/P0").moveFileTo (file ("save/P3"));

    PresetManager manager (*paths);
    EXPECT_EQ (Lines {}, memoryTree (manager));

    CountingListener listener;
    // Added after the manager has started, so the count covers the scan alone.
    manager.addListener (&listener);
    EXPECT_EQ (StoreStatus::ok, manager.scanUserFolder());
    EXPECT_EQ ((Lines { "P0 A USER", "P0 B0 Main", "P0 B0 I0 One" }), memoryTree (manager));
    EXPECT_EQ (3, listener.told);

    // A new bank now takes the next folder instead of writing over the one put back.
    std::string bankName = "B", subBankName = "S", presetName = "P";
    ASSERT_EQ (StoreStatus::ok, manager.newBank (bankName, subBankName, presetName));
    EXPECT_EQ (diskTree(), memoryTree (manager));
    // Two banks of three lines each: bank, sub-bank and preset. A new bank written over P0 would
    // leave only three, even if disk and memory agreed.
    EXPECT_EQ (6u, diskTree().size());

    // A sound tree changes nothing, so nobody is told.
    const int told = listener.told;
    // The count to compare with was taken after newBank, so calls made for the new bank don't
    // matter here.
    EXPECT_EQ (StoreStatus::ok, manager.scanUserFolder());
    EXPECT_EQ (told, listener.told);
    // The listener is destroyed before the manager, being declared after it, so it is taken off
    // first.
    manager.removeListener (&listener);
}

TEST_F (StoreRepairTest, ThePlugInsStoreRepairsOnlyWhenItsProcessRunsAlone)
{
    writeTree ({ { "A", false, { { "Main", { "One" } } } } });
    writeBytes ("save/stray", "s");

    {
        // Another process on the same data folder.
        PresetManager other (*paths);
        // The other manager is declared first and lives to the end of this block, so it is open
        // during the whole repair call.
        UserPresetStore store (*paths);
        store.repairIfOnlyInstance();
        EXPECT_TRUE (file ("save/stray").existsAsFile());
    }

    // Both objects of the block above are gone by now, so this store is alone and the same call
    // does repair.
    UserPresetStore store (*paths);
    store.repairIfOnlyInstance();
    EXPECT_FALSE (file ("save/stray").existsAsFile());
    EXPECT_TRUE (file ("save/controlMidi").existsAsFile());
}

} // namespace
