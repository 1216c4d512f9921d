// A new bank, sub-bank or preset that cannot be made whole: the disk refuses one of its steps
// (its folder, its name file, the sub-bank or preset inside it, the preset's parameter file,
// the renumbering that sorts it in). The store takes away what it made, so that its lists
// and its folders are what they were, and the next start (a fresh store on the same folder,
// the only process, which repairs the folder tree) shows no entry of it either. Where what it
// made cannot be taken away, the command is told which folder remains.
//
// The disks that refuse are real: a small tmpfs of the test's own over the store, in a mount
// namespace of the test's own, with as many entries or bytes left as the step before the one
// refused takes.

#include "support/CapturingLogger.h"
#include "support/MachineNeeds.h"
#include "support/OwnMounts.h"
#include "support/StoreFixture.h"

#include <CommandResult.h>
#include <PresetManager.h>
#include <StoreFolders.h>

#include <gtest/gtest.h>

#include <ostream>

using namespace vornix;

namespace {

using Lines = std::vector<std::string>;

/** What the command makes. */
enum class NewEntry
{
    bank,
    subBank,
    preset
};

/** One way for a new entry to fail, or not to. */
struct Creation
{
    const char* name;
    NewEntry entry;
    /** The entries (files and folders) and the 4 KB pages of bytes left on the disk when the
        command starts; -1 for as many as it takes. */
    int entriesLeft, pagesLeft;
    /** The store path that the disk refuses, as the log names it; null when the command
        is made whole (the disk left room for every step) or the renumbering fails. */
    const char* refused;
    /** A folder in the way of the renumbering (its first rename), below the store root. */
    const char* inTheWay = nullptr;
};

void PrintTo (const Creation& creation, std::ostream* os)
{
    *os << creation.name;
}

/** The library: its new bank, sub-bank (of Mine) and preset (of Mine/Keys) are named
    Default0, which sorts before every entry of their level, so that sorting one in renames
    every folder of its level. */
const std::vector<test::BankSpec> library = {
    { "Mine", false, { { "Keys", { "Pulse", "Saw", "Square" } } } },
    { "Yours", false, { { "Bass", { "Deep" } } } },
};

/** A new preset's parameter file: three pages of the disk. */
const std::string parameterText = [] {
    std::string text;
    for (int line = 0; text.size() < 3 * 4096; ++line)
        text += "KEY" + std::to_string (line) + " 5.000000e-001\n";
    return text;
}();

// Each step of each command takes one entry of the disk: a folder, or a file written through
// a temporary of its own. A new bank takes P2, P2/NomPreset, P2/B0, its NomBanque, P2/B0/I0,
// its NomInstrument and its Parametres; a new sub-bank B1 and on; a new preset I3 and on.
const Creation creations[] = {
    { "BankFolder", NewEntry::bank, 0, -1, "save/P2" },
    { "BankNameFile", NewEntry::bank, 1, -1, "save/P2/NomPreset" },
    { "BankNameFileWithNoByteLeft", NewEntry::bank, -1, 0, "save/P2/NomPreset" },
    { "BanksSubBankFolder", NewEntry::bank, 2, -1, "save/P2/B0" },
    { "BanksSubBankNameFile", NewEntry::bank, 3, -1, "save/P2/B0/NomBanque" },
    { "BanksPresetFolder", NewEntry::bank, 4, -1, "save/P2/B0/I0" },
    { "BanksPresetNameFile", NewEntry::bank, 5, -1, "save/P2/B0/I0/NomInstrument" },
    { "BanksParameterFile", NewEntry::bank, 6, -1, "save/P2/B0/I0/Parametres" },
    { "BanksRenumbering", NewEntry::bank, -1, -1, nullptr, "save/1" },
    { "BankWithRoomForEveryStep", NewEntry::bank, 7, -1, nullptr },

    { "SubBankFolder", NewEntry::subBank, 0, -1, "save/P0/B1" },
    { "SubBankNameFile", NewEntry::subBank, 1, -1, "save/P0/B1/NomBanque" },
    { "SubBankNameFileWithNoByteLeft", NewEntry::subBank, -1, 0, "save/P0/B1/NomBanque" },
    { "SubBanksPresetFolder", NewEntry::subBank, 2, -1, "save/P0/B1/I0" },
    { "SubBanksPresetNameFile", NewEntry::subBank, 3, -1, "save/P0/B1/I0/NomInstrument" },
    { "SubBanksParameterFile", NewEntry::subBank, 4, -1, "save/P0/B1/I0/Parametres" },
    { "SubBanksRenumbering", NewEntry::subBank, -1, -1, nullptr, "save/P0/1" },
    { "SubBankWithRoomForEveryStep", NewEntry::subBank, 5, -1, nullptr },

    { "PresetFolder", NewEntry::preset, 0, -1, "save/P0/B0/I3" },
    { "PresetNameFile", NewEntry::preset, 1, -1, "save/P0/B0/I3/NomInstrument" },
    { "PresetNameFileWithNoByteLeft", NewEntry::preset, -1, 0, "save/P0/B0/I3/NomInstrument" },
    { "ParameterFile", NewEntry::preset, 2, -1, "save/P0/B0/I3/Parametres" },
    { "ParameterFileWithTooFewBytesLeft", NewEntry::preset, -1, 2, "save/P0/B0/I3/Parametres" },
    { "PresetsRenumbering", NewEntry::preset, -1, -1, nullptr, "save/P0/B0/1" },
    { "PresetWithRoomForEveryStep", NewEntry::preset, 3, -1, nullptr },
};

class NewEntryFailures : public test::StoreFixture
{
protected:
    std::unique_ptr<PresetManager> makeManager() { return std::make_unique<PresetManager> (*paths); }

    juce::File saveFolder() const { return file ("save"); }

    /** The command, its names left for the store to choose, the preset given parameterText. */
    static StoreStatus create (PresetManager& manager, NewEntry entry, const PresetManager::PresetText& parameters)
    {
        std::string bank, subBank, preset;
        switch (entry)
        {
            case NewEntry::bank:    return manager.newBank (bank, subBank, preset, parameters);
            case NewEntry::subBank: return manager.newSubBank (subBank, preset, 0, parameters);
            case NewEntry::preset:  return manager.newPreset (preset, 0, 0, parameters);
        }
        return StoreStatus::missing;
    }

    static std::string parametersFor (const std::string&, const std::string&, const std::string&) { return parameterText; }


    /** The next start: the store closed, then opened afresh by the only process running on
        its folder, which repairs the folder tree as a start does. */
    void restart (std::unique_ptr<PresetManager>& manager)
    {
        manager.reset();
        manager = makeManager();
        ASSERT_EQ (1, manager->countRunningInstances());
        ASSERT_EQ (StoreStatus::ok, manager->scanUserFolder());
    }

    /** The entries that the folder repair names by default: made of what a command left. */
    static Lines defaultEntries (const Lines& tree)
    {
        Lines made;
        for (const auto& line : tree)
            if (line.find (" Default_") != std::string::npos)
                made.push_back (line);
        return made;
    }

    /** The disks of the test's own; let go before the folders they stand on are removed. */
    test::OwnMounts mounts;
};

class NewEntryOnARefusingDisk : public NewEntryFailures, public ::testing::WithParamInterface<Creation>
{
};

TEST_P (NewEntryOnARefusingDisk, LeavesTheListsAndTheFoldersAsTheyWereAtOnceAndAtTheNextStart)
{
    VORNIX_NEEDS_FROM_MACHINE (mounts.whyNot());

    const Creation& creation = GetParam();
    ASSERT_TRUE (mounts.mountSmallDisk (saveFolder(), "2m", 200));
    writeTree (library);
    if (creation.inTheWay != nullptr)
        writeBytes (juce::String (creation.inTheWay) + "/blocker", "in the way");
    auto manager = makeManager();
    const Lines before = diskTree();
    ASSERT_EQ (before, memoryTree (*manager));
    ASSERT_TRUE (test::OwnMounts::leaveRoom (saveFolder(), creation.entriesLeft, creation.pagesLeft));
    const auto contentsBefore = storeContents();

    test::CapturingLogger log;
    CommandResult result;
    {
        PresetManager::UserCommand command;
        result.store = create (*manager, creation.entry, parametersFor);
        command.explain (result);
    }

    if (creation.refused == nullptr && creation.inTheWay == nullptr)
    {
        // The room left is what every step takes: the rows above each fail the step they name.
        ASSERT_EQ (StoreStatus::ok, result.store) << log.messages.joinIntoString ("\n");
        EXPECT_EQ (diskTree(), memoryTree (*manager));
        test::OwnMounts::freeRoom (saveFolder());
        ASSERT_NO_FATAL_FAILURE (restart (manager));
        const auto made = diskTree();
        EXPECT_EQ (before.size() + (creation.entry == NewEntry::bank ? 3 : creation.entry == NewEntry::subBank ? 2 : 1), made.size());
        EXPECT_EQ (made, memoryTree (*manager));
        EXPECT_EQ (Lines {}, defaultEntries (made));
        EXPECT_EQ (parameterText, readBytes ("save/P0/B0/I0/Parametres")) << "the new preset, sorted first, holds its parameters";
        return;
    }

    EXPECT_EQ (StoreStatus::filesFailed, result.store);
    if (creation.refused != nullptr)
    {
        const auto refused = dataRoot.getChildFile (creation.refused).getFullPathName();
        EXPECT_TRUE (log.messages.joinIntoString ("\n").contains (refused + " (No space left on device)"))
            << "the disk did not refuse " << refused << ":\n" << log.messages.joinIntoString ("\n");
    }
    EXPECT_EQ ("", result.remaining.getFullPathName().toStdString()) << "what the command made was taken away";
    EXPECT_EQ (before, diskTree()) << "the command left an entry on disk";
    EXPECT_EQ (before, memoryTree (*manager)) << "the lists show an entry";
    EXPECT_EQ (contentsBefore, storeContents()) << "the command left a folder or a file, or renumbered one";

    if (creation.inTheWay != nullptr)
        file (creation.inTheWay).deleteRecursively();
    test::OwnMounts::freeRoom (saveFolder());
    ASSERT_NO_FATAL_FAILURE (restart (manager));
    EXPECT_EQ (Lines {}, defaultEntries (diskTree())) << "the next start made an entry of what the command left";
    EXPECT_EQ (before, diskTree());
    EXPECT_EQ (before, memoryTree (*manager));
}

INSTANTIATE_TEST_SUITE_P (NewEntry, NewEntryOnARefusingDisk, ::testing::ValuesIn (creations),
                          [] (const ::testing::TestParamInfo<Creation>& info) { return std::string (info.param.name); });

TEST_F (NewEntryFailures, AFolderThatCannotBeTakenAwayAgainIsNamedToTheCommand)
{
    VORNIX_NEEDS_FROM_MACHINE (mounts.whyNot());

    writeTree (library);
    auto manager = makeManager();

    // The disk turns read-only between the steps: once the new bank's folder and its
    // sub-bank's are made, as its preset's parameters are asked for. Neither the preset nor
    // the taking away of the bank can be written then.
    const auto readOnlyFromNowOn = [this] (const std::string&, const std::string&, const std::string&) {
        EXPECT_TRUE (mounts.makeReadOnly (saveFolder()));
        return parameterText;
    };
    test::CapturingLogger log;
    CommandResult result;
    {
        PresetManager::UserCommand command;
        result.store = create (*manager, NewEntry::bank, readOnlyFromNowOn);
        command.explain (result);
    }

    const auto remaining = saveFolder().getChildFile ("P2");
    EXPECT_EQ (StoreStatus::filesFailed, result.store);
    EXPECT_EQ (EROFS, result.error);
    EXPECT_EQ (remaining.getFullPathName(), result.remaining.getFullPathName()) << "names no folder that remains";
    EXPECT_TRUE (remaining.isDirectory()) << "the folder named is not there";
    EXPECT_TRUE (log.messages.joinIntoString ("\n").contains ("The folder " + remaining.getFullPathName())) << log.messages.joinIntoString ("\n");
    EXPECT_EQ (diskTree(), memoryTree (*manager)) << "the lists show what remains";
    mounts.unmount (saveFolder());

    // Without a command of the user's around it, the store says it in its log alone.
    file ("save/P2").deleteRecursively();
    manager = makeManager();
    log.messages.clear();
    EXPECT_EQ (StoreStatus::filesFailed, create (*manager, NewEntry::bank, readOnlyFromNowOn));
    EXPECT_TRUE (log.messages.joinIntoString ("\n").contains ("The folder " + remaining.getFullPathName())) << log.messages.joinIntoString ("\n");
    mounts.unmount (saveFolder());
}

TEST_F (NewEntryFailures, ARenumberingThatFailsPutsEveryFolderBack)
{
    // Sub-banks C, A, B in B0, B1, B2, sorted to A, B, C: B1, B2 and B0 go aside, then to the
    // bare numbers 0, 1 and 2, then each to its letter; the second of those last renames fails.
    writeTree ({ { "Mine", false, { { "C", { "c" } }, { "A", { "a" } }, { "B", { "b" } } } } });
    const Lines before = diskTree();
    int renamed = 0;
    const FolderRenames renames = numberedFolderRenames (*paths, "save\\P0", subBankLetter);
    const FolderRenames failingSecond { renames.toNumber, [&] (int number) {
                                           return ++renamed == 2 ? (int) CCPFileIO::failed : renames.toFolder (number);
                                       } };

    EXPECT_EQ (CCPFileIO::failed, renumberFolders (*paths, "save\\P0", subBankLetter, { 1, 2, 0 }, failingSecond));
    EXPECT_EQ (before, diskTree()) << "a renumbering that failed half way left the folders renumbered";
    EXPECT_EQ (Lines {}, strayEntries()) << "a bare number was left";
}

} // namespace
