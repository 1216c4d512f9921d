// A preset renamed from the toolbar on a nearly full disk, as a user meets it: the plug-in in
// JUCE's VST 2 host (host code nobody here wrote), its editor in the host's window on a
// display of the test's own, the display's pointer and keyboard. The library, bank Mine with
// sub-bank Keys of 40 presets S00 ... S39, stands on a small disk of the test's own that is
// left 4 KB. A rename stores the sound under its new name, whole or not at all: the disk
// refuses the new parameter file, so Z00 typed for S00 renames nothing and renumbers no
// folder, and the box says that S00 was not renamed in its own folder, the disk being full.
// With room again, the same rename moves Z00 to the end of the sub-bank, its parameter file
// naming it, and no box shows.

#include "editor/support/ToolbarInHostsWindow.h"
#include "support/MachineNeeds.h"
#include "support/OwnMounts.h"

#include <CommandResult.h>
#include <StoreStatusTexts.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace vornix::test {
namespace {

using Lines = std::vector<std::string>;

class RenameOnASmallDisk : public ToolbarInHostsWindow
{
protected:
    /** The disk of the test's own, mounted from its thread before the plug-in loads. */
    OwnMounts mounts;
};

TEST_F (RenameOnASmallDisk, APresetRenamedWithoutRoomForItsSoundStaysAsItWasAndTheBoxSaysWhyThenWithRoomItMovesWhole)
{
    VORNIX_NEEDS_FROM_MACHINE (mounts.whyNot());

    ASSERT_TRUE (mounts.mountSmallDisk (saveFolder(), "2m", 200));
    std::vector<std::string> presets;
    for (int n = 0; n < 40; ++n)
    {
        char name[8];
        std::snprintf (name, sizeof (name), "S%02d", n);
        presets.push_back (name);
    }
    writeTree ({ { "Mine", false, { { "Keys", presets } } } });
    ASSERT_NO_FATAL_FAILURE (openEditor());
    // The plug-in starts on the "All" bank; S00 is chosen in its own bank.
    ASSERT_TRUE (user->chooseFirstPreset()) << "the first preset was never chosen";
    const auto before = contentsOf ("save");
    const Lines treeBefore = diskTree();
    ASSERT_EQ (treeBefore, storeListsThroughPlugin (effect));

    ASSERT_TRUE (OwnMounts::leaveRoom (saveFolder(), -1, 1));
    ASSERT_TRUE (user->typeName (toolbarSpots::presetName, "Z00", NameEnding::returnKey)) << "the preset's field never opened";
    ASSERT_TRUE (user->waitFor ([&] { return openBoxesThroughPlugin (effect) != 0; })) << "no box says why nothing was renamed";
    runQueuedThroughPlugin();
    EXPECT_EQ (1, openBoxesThroughPlugin (effect)) << "one box says why";
    CommandResult full;
    full.store = StoreStatus::filesFailed;
    full.error = ENOSPC;
    full.concerned = saveFolder().getChildFile ("P0/B0/I0");
    ASSERT_NO_FATAL_FAILURE (expectBox (commandFailureWords (LibraryCommand::rename, full, "S00"), "rename-on-a-full-disk"));
    OwnMounts::freeRoom (saveFolder());
    EXPECT_EQ (before, contentsOf ("save")) << "a name, a folder's number or a parameter file changed";
    EXPECT_EQ (treeBefore, storeListsThroughPlugin (effect));

    // With room: the same rename, whole.
    ASSERT_TRUE (user->typeName (toolbarSpots::presetName, "Z00", NameEnding::returnKey)) << "the preset's field never opened again";
    Lines renamed (treeBefore.begin(), treeBefore.begin() + 2);
    for (int n = 1; n < 40; ++n)
        renamed.push_back ("P0 B0 I" + std::to_string (n - 1) + " " + presets[(std::size_t) n]);
    renamed.push_back ("P0 B0 I39 Z00");
    EXPECT_TRUE (user->waitFor ([&] { return storeListsThroughPlugin (effect) == renamed; })) << "Z00 never went to the end of Keys";
    runQueuedThroughPlugin();
    EXPECT_EQ (0, openBoxesThroughPlugin (effect)) << "a box came with a rename that went through";
    EXPECT_EQ (renamed, diskTree());
    EXPECT_NE (std::string::npos, readBytes ("save/P0/B0/I39/Parametres").find ("Nom de l'instrument : Z00")) << "the sound is not stored as Z00";
    for (int n = 1; n < 40; ++n)
        EXPECT_EQ (before.at ("P0/B0/I" + std::to_string (n) + "/Parametres"), readBytes ("save/P0/B0/I" + juce::String (n - 1) + "/Parametres"))
            << presets[(std::size_t) n] << " lost its parameters";
}

} // namespace
} // namespace vornix::test
