// The delete that the toolbar offers keeps what the library cannot do without: the last
// preset of a sub-bank, the last sub-bank of a bank, the last user bank, and everything of a
// factory bank. Where it keeps the entry it says so, and the store, its files and its lists,
// stay as they were, as does the selection; beside a second entry of its kind it deletes.
// The toolbar never offers such a delete, but its lists may be old: another program may have
// deleted the others since.

#include "support/PresetInstance.h"
#include "support/StoreProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vornix::test {
namespace {

using Guard = CVornix::DeleteGuard;
/** Store path to the bytes of the file there. */
using StoreFiles = std::map<std::string, std::string>;

/** Factory bank Fac; user banks Mine and Yours: the bank order, each in its folder. */
const std::vector<BankSpec> kTwoUserBanks {
    { "Fac", true, { { "Keys", { "k1" } }, { "Pads", { "f1", "f2" } } } },
    { "Mine", false, { { "Leads", { "one" } }, { "Solo", { "s1", "s2" } } } },
    { "Yours", false, { { "Bass", { "y1", "y2" } } } },
};

/** Factory bank Fac and user bank Mine alone. */
const std::vector<BankSpec> kOneUserBank { kTwoUserBanks[0], kTwoUserBanks[1] };

class KeepLastGuard : public PresetInstance
{
protected:
    /** A data folder holding only the banks given, each preset with a parameter file of its
        own, and the instance on it. */
    void startOn (const std::vector<BankSpec>& banks)
    {
        effect.reset();
        dataRoot.deleteRecursively();
        dataRoot.createDirectory();
        writeTree (banks);
        for (size_t b = 0; b < banks.size(); ++b)
            for (size_t s = 0; s < banks[b].subBanks.size(); ++s)
                for (size_t p = 0; p < banks[b].subBanks[s].second.size(); ++p)
                    writeParameters ((int) b, (int) s, (int) p, "VOLUME_GENERAL 0." + std::to_string (b * 100 + s * 10 + p + 1) + "\n");
        create();
    }

    /** Every file of the store's folders, with its bytes. */
    StoreFiles storeFiles() const
    {
        StoreFiles files;
        for (const auto& f : file ("save").findChildFiles (juce::File::findFiles, true, "*"))
            files[f.getRelativePathFrom (dataRoot).toStdString()] = readBytes (f.getRelativePathFrom (dataRoot));
        return files;
    }

    /** The store's entries as "bank/sub-bank/preset" paths, without their numbers. */
    std::vector<std::string> storedPaths()
    {
        std::vector<std::string> paths;
        auto banks = manager().read();
        for (int b = 0; b < banks->getBankCount(); ++b)
            for (int s = 0; s < banks->getSubBankCount (b); ++s)
                for (int p = 0; p < banks->getPresetCount (b, s); ++p)
                    paths.push_back (banks->getBankName (b) + "/" + banks->getSubBankName (b, s) + "/" + banks->getPresetName (b, s, p));
        return paths;
    }
};

TEST_F (KeepLastGuard, KeepsTheLastOfEachLevelAndFactoryEntriesSayingSoAndDeletesBesideAnother)
{
    struct Case
    {
        const char* what;
        const std::vector<BankSpec>& store;
        /** The preset selected when the delete runs: the one deleted, or one of its own. */
        int bank, subBank, preset;
        std::function<StoreStatus (CVornix&)> remove;
        StoreStatus answer;
        /** What the store holds no more once the delete ran. */
        std::vector<std::string> gone;
    };

    const Case cases[] = {
        { "the last preset of a sub-bank", kTwoUserBanks, 1, 0, 0, [] (CVornix& v) { return v.deletePreset (1, 0, 0, Guard::keepLast); },
          StoreStatus::entryKept, {} },
        { "the last sub-bank of a bank", kTwoUserBanks, 2, 0, 1, [] (CVornix& v) { return v.deleteSubBank (2, 0, Guard::keepLast); },
          StoreStatus::entryKept, {} },
        { "the last user bank", kOneUserBank, 1, 1, 0, [] (CVornix& v) { return v.deleteBank (1, Guard::keepLast); },
          StoreStatus::entryKept, {} },
        { "a factory preset beside another", kTwoUserBanks, 0, 1, 0, [] (CVornix& v) { return v.deletePreset (0, 1, 0, Guard::keepLast); },
          StoreStatus::entryKept, {} },
        { "a factory sub-bank beside another", kTwoUserBanks, 0, 0, 0, [] (CVornix& v) { return v.deleteSubBank (0, 0, Guard::keepLast); },
          StoreStatus::entryKept, {} },
        { "a factory bank beside two user banks", kTwoUserBanks, 0, 1, 1, [] (CVornix& v) { return v.deleteBank (0, Guard::keepLast); },
          StoreStatus::entryKept, {} },
        { "a preset beside another", kTwoUserBanks, 1, 1, 1, [] (CVornix& v) { return v.deletePreset (1, 1, 1, Guard::keepLast); },
          StoreStatus::ok, { "Mine/Solo/s2" } },
        { "a sub-bank beside another", kTwoUserBanks, 1, 0, 0, [] (CVornix& v) { return v.deleteSubBank (1, 0, Guard::keepLast); },
          StoreStatus::ok, { "Mine/Leads/one" } },
        { "a user bank beside another", kTwoUserBanks, 2, 0, 0, [] (CVornix& v) { return v.deleteBank (2, Guard::keepLast); },
          StoreStatus::ok, { "Yours/Bass/y1", "Yours/Bass/y2" } },
    };

    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.what);
        startOn (c.store);
        ASSERT_EQ (0, effect->selectBankSubBankPreset (c.bank, c.subBank, c.preset));
        const std::string selected = selectedNames();
        const auto files = storeFiles();
        const auto tree = diskTree();
        ASSERT_EQ (tree, memoryTree (manager()));
        std::vector<std::string> kept = storedPaths();
        for (const std::string& path : c.gone)
            kept.erase (std::remove (kept.begin(), kept.end(), path), kept.end());

        EXPECT_EQ (c.answer, c.remove (*effect));

        EXPECT_EQ (kept, storedPaths());
        EXPECT_EQ (diskTree(), memoryTree (manager())) << "the lists show what the folders hold";
        if (c.answer == StoreStatus::entryKept)
        {
            EXPECT_EQ (tree, diskTree());
            EXPECT_EQ (files, storeFiles()) << "no file of the store written or deleted";
            EXPECT_EQ (selected, selectedNames()) << "the selection stays";
        }
    }
}

TEST_F (KeepLastGuard, KeepsWhatAnotherProgramLeftTheLastSinceTheListsWereRead)
{
    // This instance chose from lists that showed two; the other program deleted the other one
    // meanwhile, through the same guarded delete.
    struct Case
    {
        const char* what;
        const char* othersDelete;
        std::function<StoreStatus (CVornix&)> remove;
    };

    const Case cases[] = {
        { "a preset whose neighbour went", "delete 1 1 1", [] (CVornix& v) { return v.deletePreset (1, 1, 0, Guard::keepLast); } },
        { "a user bank whose fellow went", "deletebank 2", [] (CVornix& v) { return v.deleteBank (1, Guard::keepLast); } },
    };

    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.what);
        startOn (kTwoUserBanks);
        ASSERT_EQ (0, effect->selectBankSubBankPreset (1, 1, 0));
        {
            StoreProcess other (VORNIX_PLUGIN_STORE_INSTANCE);
            ASSERT_EQ ("ready", other.readLine());
            ASSERT_EQ ("ok", other.ask (c.othersDelete));
            EXPECT_EQ ("", other.ask ("quit"));
        }
        const auto files = storeFiles();
        const auto tree = diskTree();
        ASSERT_NE (tree, memoryTree (manager())) << "this instance has not read the other's delete yet";

        EXPECT_EQ (StoreStatus::entryKept, c.remove (*effect));

        EXPECT_EQ (tree, diskTree());
        EXPECT_EQ (files, storeFiles()) << "no file of the store written or deleted";
        EXPECT_EQ (tree, memoryTree (manager())) << "the lists show what the folders hold";
        EXPECT_EQ ("Mine/Solo/s1", selectedNames());
    }
}

} // namespace
} // namespace vornix::test
