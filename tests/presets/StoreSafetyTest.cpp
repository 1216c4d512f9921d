// The store as a hostile or unlucky user leaves it: links out of the data folder and link
// loops, FIFOs and devices where files should be, an oversized parameter file, folders with
// odd names. Whatever it meets, a start of the product follows no link, waits for nothing
// and loses no file.

#include "support/DamagedFiles.h"
#include "support/StoreFixture.h"
#include "support/Watchdog.h"

#include <BankFile.h>
#include <PresetBank.h>
#include <StoreFolders.h>
#include <UserPresetStore.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>

using namespace vornix;

namespace {

using test::Lines;
using test::snapshot;

class StoreSafety : public test::StoreFixture
{
protected:
    juce::File outside() const { return root.getChildFile ("outside"); }

    /** A folder beside the data folder that looks like a bank, with stray things in it that
        a repair of the store would delete. */
    void writeOutside() const
    {
        const std::pair<const char*, const char*> files[] = {
            { "keep", "kept" }, { "NomPreset", "Theirs" }, { "B0/NomBanque", "TheirSub" },
            { "B0/I0/NomInstrument", "TheirPreset" }, { "B0/I0/Parametres", "theirs 1" }, { "X/junk", "j" },
        };

        for (const auto& [path, content] : files)
        {
            const auto f = outside().getChildFile (path);
            f.getParentDirectory().createDirectory();
            f.replaceWithText (content);
        }
    }

    /** The store of every case before its damage: two banks of three presets. */
    void writeStore() const
    {
        writeTree ({ { "Init", false, { { "Main", { "A", "B" } } } }, { "Second", false, { { "Pads", { "C" } } } } });
        writeBytes ("save/P0/B0/I0/Parametres", "RESONANCE_FILTER 2.500000e-01\n");
        writeBytes ("save/P0/B0/I1/Parametres", "RESONANCE_FILTER 5.000000e-01\n");
        writeBytes ("save/P1/B0/I0/Parametres", "RESONANCE_FILTER 7.500000e-01\n");
    }

    /** A start of the product on the data folder, as the plug-in's runs: the store read and
        repaired, the three presets loaded (whether each loaded), bank 0 exported, the store
        closed. Returns the lists as the store held them after the repair. */
    Lines start (std::vector<bool>& loaded)
    {
        UserPresetStore store (*paths);
        store.repairIfOnlyInstance();
        const auto lists = memoryTree (*store.getPresetManager());

        loaded.clear();

        for (const auto& [bank, subBank, preset] : { std::tuple { 0, 0, 0 }, std::tuple { 0, 0, 1 }, std::tuple { 1, 0, 0 } })
        {
            ProgramBlock program {};
            PresetAttributes attributes;
            loaded.push_back (store.loadPreset (bank, subBank, preset, program, attributes));
        }

        auto out = createFileIO (*paths);

        if (out->open ("export.vykbank2", "wb") == CCPFileIO::ok)
            PresetBank (*paths).exportToFile (*out, bankFile::wholeBank, 0, 0, 0);

        return lists;
    }
};

TEST_F (StoreSafety, AStartFollowsNoLinkWaitsForNothingAndLosesNoFile)
{
    const Lines storeTree { "P0 Init USER", "P0 B0 Main", "P0 B0 I0 A", "P0 B0 I1 B", "P1 Second USER", "P1 B0 Pads", "P1 B0 I0 C" };
    const auto outsidePath = outside().getFullPathName();

    struct Case
    {
        const char* name;
        std::function<void()> damage;
        std::vector<bool> loads;
        std::function<void()> check;
    };

    const Case cases[] = {
        { "a bank folder that is a link out of the data folder",
          [&] { link ("save/P2", outsidePath); },
          { true, true, true },
          [&] { EXPECT_EQ ('l', kindAt ("save/P2")); } },

        { "a sub-bank and a preset folder that are links out of the data folder",
          [&] {
              link ("save/P0/B1", outsidePath);
              link ("save/P1/B0/I1", outside().getChildFile ("B0/I0").getFullPathName());
          },
          { true, true, true },
          [&] { EXPECT_EQ ('l', kindAt ("save/P0/B1")); } },

        { "a parameter file that is a link to one outside",
          [&] { link ("save/P0/B0/I1/Parametres", outside().getChildFile ("B0/I0/Parametres").getFullPathName()); },
          { true, false, true },
          [&] { EXPECT_EQ ('l', kindAt ("save/P0/B0/I1/Parametres")); } },

        { "link loops: a bank folder that is its root, a preset folder that is its bank",
          [&] {
              link ("save/P2", ".");
              link ("save/P0/B0/I2", "..");
          },
          { true, true, true },
          [&] {
              EXPECT_EQ ('-', kindAt ("save/NomPreset")) << "the root was not repaired as a bank";
              EXPECT_EQ ('-', kindAt ("save/P0/NomInstrument"));
              EXPECT_EQ ('-', kindAt ("save/P0/NomBanque"));
          } },

        { "FIFOs and links to a device where files should be",
          [&] {
              fifo ("save/P0/B0/I1/Parametres");
              link ("save/P1/B0/I0/Parametres", "/dev/zero");
              fifo ("save/P0/B0/I0/Patch1");
              fifo ("save/stray");
              fifo ("save/P1/B0/I0/NomInstrument.tmp");
              fifo ("running2");
              fifo ("session.dat");
              link ("ambt.dat", "/dev/zero");
          },
          { true, false, false },
          [&] {
              for (const char* path : { "save/P0/B0/I1/Parametres", "save/P0/B0/I0/Patch1", "save/stray", "save/P1/B0/I0/NomInstrument.tmp",
                                        "running2", "session.dat" })
                  EXPECT_EQ ('p', kindAt (path)) << path;

              EXPECT_EQ ('l', kindAt ("save/P1/B0/I0/Parametres"));
              EXPECT_EQ ('l', kindAt ("ambt.dat"));
          } },

        { "a parameter file of 10 MB",
          [&] { writeBytes ("save/P1/B0/I0/Parametres", std::string (10 * 1024 * 1024, ' ') + "RESONANCE_FILTER 1.0\n"); },
          { true, true, false },
          [&] { EXPECT_EQ (10 * 1024 * 1024 + 21, file ("save/P1/B0/I0/Parametres").getSize()); } },

        { "folders with odd names that hold presets, and one that holds none",
          [&] {
              writeBytes ("save/P0/B0/I21 copy/NomInstrument", "Copy");
              writeBytes ("save/P0/B0/I21 copy/Parametres", "copied 1");
              writeBytes ("save/Old bank/B0/I0/Parametres", "old 1");
              writeBytes ("save/P1/B0/I0/sub/Parametres", "sub 1");
              writeBytes ("save/Y/junk", "j");
          },
          { true, true, true },
          [&] {
              const auto recovered = dataRoot.getChildFile (recoveryFolderName);
              EXPECT_EQ ((Lines { "Old bank/", "Old bank/B0/", "Old bank/B0/I0/", "Old bank/B0/I0/Parametres=old 1", "P0-B0-I21 copy/",
                                  "P0-B0-I21 copy/NomInstrument=Copy", "P0-B0-I21 copy/Parametres=copied 1", "P1-B0-I0-sub/",
                                  "P1-B0-I0-sub/Parametres=sub 1" }),
                         snapshot (recovered));
              EXPECT_EQ ('-', kindAt ("save/Y"));
          } },
    };

    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.name);
        dataRoot.deleteRecursively();
        dataRoot.createDirectory();
        outside().deleteRecursively();
        writeOutside();
        writeStore();
        c.damage();
        const auto outsideBefore = snapshot (outside());
        const auto parametersBefore = readBytes ("save/P0/B0/I0/Parametres");

        std::vector<bool> loaded;
        Lines lists;
        {
            test::Watchdog watchdog (c.name);
            lists = start (loaded);
            // A second start finds nothing more to do, and still waits for nothing.
            start (loaded);
        }

        EXPECT_EQ (outsideBefore, snapshot (outside())) << "nothing outside the data folder changed";
        EXPECT_EQ (storeTree, diskTree());
        EXPECT_EQ (storeTree, lists);
        EXPECT_EQ (c.loads, loaded);
        EXPECT_EQ (parametersBefore, readBytes ("save/P0/B0/I0/Parametres"));
        c.check();
    }
}

} // namespace
