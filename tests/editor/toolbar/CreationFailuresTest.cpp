// New bank, New sub-bank, New preset and Save as into a new preset, given from the toolbar
// on a disk that refuses one of their steps: the box says that nothing was created, and the
// library's folders and lists are what they were, at once and at the next start (the
// instrument closed, then a fresh store on the same folder, the only program on it, which
// repairs the folder tree as a start does): no entry of default names appears. Where the
// folder that the command made cannot be removed again, the box names it.
//
// The editor in this process, in a window of its own, clicked with the display's pointer.
// The disk is a small tmpfs of the test's own over the library, in a mount namespace of the
// test's own, with as many entries or bytes left as the steps before the refused one take.

#include "support/CapturingLogger.h"
#include "support/MachineNeeds.h"
#include "support/OwnMounts.h"
#include "editor/support/ToolbarTestSupport.h"

#include <CommandResult.h>
#include <PresetManager.h>
#include <StoreFolders.h>
#include <StoreStatusTexts.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <string>
#include <vector>

namespace vornix::test {
namespace {

/** A command that makes an entry, as the user gives it, on a disk that refuses a step. */
struct Creation
{
    const char* name;
    /** The toolbar's menu, and the entries through it. */
    COptionMenu* (VornakToolbar::*menu)() const noexcept;
    std::vector<std::string> path;
    /** How its box begins: its title, and what was not done, in which folder below the data
        folder (where the new entry was to be: its own folder is gone again). */
    const char* saysFirst;
    const char* folder;
    /** The entries and the 4 KB pages of bytes left on the disk (-1: as many as it takes). */
    int entriesLeft, pagesLeft;
    /** The store path that the disk refuses, as the log names it. */
    const char* refused;
    /** Below the data folder: the folder that the command cannot remove again, for a folder
        of the system's own stands where the removal puts it aside; null when none. */
    const char* remains = nullptr;
};

void PrintTo (const Creation& creation, std::ostream* os)
{
    *os << creation.name;
}

using T = VornakToolbar;

// Over Mine/Keys with Pulse, Saw and Square: a new bank is P1, with B0 and I0 in it; a new
// sub-bank of Mine is P0/B1, with I0 in it; a new preset of Keys is P0/B0/I3. Each takes an
// entry of the disk for its folder and one for each file.
const Creation creations[] = {
    { "NewBankWithNoByteLeft", &T::getBankMenu, { "New bank ..." }, "Unable to create the bank | No bank was created in\n", "save", -1, 0,
      "save/P1/NomPreset" },
    { "NewSubBankWhosePresetCannotBeNamed", &T::getSubBankMenu, { "New subbank ..." },
      "Unable to create the sub-bank | No sub-bank was created in \"Mine\", in\n", "save/P0", 3, -1, "save/P0/B1/I0/NomInstrument" },
    { "SaveAsNewPresetWhoseParametersCannotBeWritten", &T::getSaveAsMenu, { "Mine", "Keys", "New preset ..." },
      "Unable to save | \"Pulse\" was not saved in\n", "save/P0/B0", 2, -1, "save/P0/B0/I3/Parametres" },
    { "NewPresetThatCannotBeRemovedAgain", &T::getPresetMenu, { "New preset ..." },
      "Unable to create the preset | No preset was created in \"Keys\", in\n", "save/P0/B0", 2, -1, "save/P0/B0/I3/Parametres", "save/P0/B0/I3" },
};

class CreationFailures : public CommandsByHand, public ::testing::WithParamInterface<Creation>
{
protected:
    juce::File saveFolder() const { return dataRoot.getChildFile ("save"); }

    /** The disks of the test's own, mounted from its thread before the instrument starts. */
    OwnMounts mounts;
};

TEST_P (CreationFailures, TheBoxSaysNothingWasCreatedAndNothingIsAtOnceOrAtTheNextStart)
{
    VORNIX_NEEDS_FROM_MACHINE (mounts.whyNot());

    const Creation& creation = GetParam();
    ASSERT_TRUE (user.isAvailable()) << "no XTest extension on the display";
    ASSERT_TRUE (mounts.mountSmallDisk (saveFolder(), "2m", 200));
    writeStore ({ { "Mine", false, { { "Keys", { "Pulse", "Saw", "Square" } } } } });
    ASSERT_NO_FATAL_FAILURE (openEditor (0, 0, 0));
    window = &showEditorWindow();
    const auto before = diskTree();
    ASSERT_EQ (before, memoryTree (store()));
    if (creation.remains != nullptr)
    {
        const auto aside = dataRoot.getChildFile (juce::String (creation.remains) + removedFolderEnding);
        ASSERT_TRUE (aside.createDirectory());
        ASSERT_TRUE (mounts.makeReadOnly (aside));
    }
    ASSERT_TRUE (OwnMounts::leaveRoom (saveFolder(), creation.entriesLeft, creation.pagesLeft));
    const auto contentsBefore = storeContents();

    CapturingLogger log;
    ASSERT_TRUE (chooseByHand ((toolbar->*creation.menu)(), creation.path)) << "the toolbar did not take the command";
    const juce::String said = answerBox();
    ASSERT_NE (juce::String ("(no box)"), said) << "no box came";
    // A box of the writes that nobody asked for would come with the command's.
    EXPECT_FALSE (said.contains ("(and another box)")) << said;

    const auto refused = dataRoot.getChildFile (creation.refused).getFullPathName();
    EXPECT_TRUE (log.messages.joinIntoString ("\n").contains (refused + " (No space left on device)"))
        << "the disk did not refuse " << refused << ":\n" << log.messages.joinIntoString ("\n");
    EXPECT_TRUE (said.startsWith (creation.saysFirst + dataRoot.getChildFile (creation.folder).getFullPathName() + "\n\n"))
        << "does not name the folder the entry was to be made in: " << said;
    EXPECT_TRUE (said.contains ("The disk is full (No space left on device).")) << "says no reason: " << said;

    if (creation.remains != nullptr)
    {
        // What the box says remains does, and the next start shows it.
        const auto remaining = dataRoot.getChildFile (creation.remains);
        EXPECT_TRUE (said.contains ("Its folder could not be removed again and remains:\n" + remaining.getFullPathName()
                                    + "\nThe library shows it from its next start."))
            << said;
        EXPECT_TRUE (remaining.isDirectory());
        EXPECT_EQ (diskTree(), memoryTree (store()));
        return;
    }

    EXPECT_FALSE (said.contains ("could not be removed")) << said;
    EXPECT_EQ (before, diskTree()) << "the command left an entry on disk";
    EXPECT_EQ (before, memoryTree (store())) << "the library's lists show an entry";
    EXPECT_EQ (contentsBefore, storeContents()) << "the command left a folder or a file, or renumbered one";

    // The next start.
    vornix.reset();
    OwnMounts::freeRoom (saveFolder());
    PresetManager restarted (*paths);
    ASSERT_EQ (1, restarted.countRunningInstances());
    ASSERT_EQ (StoreStatus::ok, restarted.scanUserFolder());
    EXPECT_EQ (before, diskTree()) << "the next start made an entry of what the command left";
    EXPECT_EQ (before, memoryTree (restarted));
}

INSTANTIATE_TEST_SUITE_P (ToolbarCommands, CreationFailures, ::testing::ValuesIn (creations),
                          [] (const ::testing::TestParamInfo<Creation>& info) { return std::string (info.param.name); });

TEST (CreationFailureWords, AFolderThatRemainsIsNamedAfterWhyTheCommandFailedWhetherTheSystemSaidWhyOrNot)
{
    const juce::File remaining ("/data/Quarvel/Vornix2/save/P0/B0/I3");
    const juce::String remains = "\n\nIts folder could not be removed again and remains:\n" + remaining.getFullPathName()
                                 + "\nThe library shows it from its next start.";

    CommandResult refused;
    refused.store = StoreStatus::filesFailed;
    refused.error = ENOSPC;
    refused.concerned = remaining.getParentDirectory();
    refused.remaining = remaining;
    EXPECT_EQ ("No preset was created in \"Keys\", in\n" + remaining.getParentDirectory().getFullPathName()
                   + "\n\nThe disk is full (No space left on device)." + remains,
               commandFailureWords (LibraryCommand::newPreset, refused, "Keys").message);

    // The renumbering that sorts the entry in can fail without a word of the system's.
    CommandResult unexplained;
    unexplained.store = StoreStatus::filesFailed;
    unexplained.remaining = remaining;
    EXPECT_EQ (withName (storeStatusText (StoreStatus::filesFailed), "Keys") + remains,
               commandFailureWords (LibraryCommand::newPreset, unexplained, "Keys").message);

    // Nothing remains: nothing is said of it.
    refused.remaining = juce::File();
    EXPECT_FALSE (commandFailureWords (LibraryCommand::newPreset, refused, "Keys").message.contains ("remains"));
}

} // namespace
} // namespace vornix::test
