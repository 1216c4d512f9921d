// New bank, given from the toolbar by hand while a folder that the user put into the library
// by hand stands at the library's next bank number: the library does not watch its folders,
// so its lists and the toolbar's menus do not know that folder when the command is given. A
// bank folder (its name file, a sub-bank, a preset with parameters of its own) is read in as
// the bank it is, kept to its last byte wherever the sort puts it, and the new bank is made
// beside it, with no box; a folder that is no entry (no name file) refuses the command with a
// box that names it, and stays as it was. Either way the library's lists, on disk, in the
// store and in the toolbar's bank menu, are what its folders hold.
//
// And a rename of the selected bank, typed into the toolbar's field, into the name of a bank
// put in by hand: refused with the box that says the name is taken, nothing renamed or
// written, and the bank menu shows both banks.
//
// As a user meets it: the plug-in in JUCE's VST 2 host (host code nobody here wrote), its
// editor in the host's window on a display of the test's own, the display's pointer and
// keyboard; the folder put in with plain file calls, as a file manager puts it.

#include "editor/support/ToolbarInHostsWindow.h"
#include "support/Artefacts.h"
#include "support/PixelDifferences.h"
#include "support/ToolbarByHand.h"

#include <CommandResult.h>
#include <StoreStatusTexts.h>

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vornix::test {
namespace {

using Lines = std::vector<std::string>;

/** What a folder holds, by path below it: each file with its bytes, each folder (its path
    followed by "/") with none. */
using Contents = std::map<std::string, std::string>;

/** The title of the box of a new bank that was not made. */
constexpr char kNoNewBank[] = "Unable to create the bank";

/** A folder put by hand at the library's next bank number, and what New bank leaves. */
struct FolderByHand
{
    const char* name;
    /** What the folder holds as it is put in. */
    Contents put;
    /** The library's folders after the command, in diskTree's lines. */
    Lines after;
    /** The bank folder below save/ that holds what was put in afterwards. */
    const char* standsAt;
    /** The toolbar's bank menu after the command, as entriesOf reads it. */
    Lines bankMenu;
    /** Whether the command is refused, with a box that names the folder. */
    bool refused;
};

void PrintTo (const FolderByHand& folder, std::ostream* os)
{
    *os << folder.name;
}

// The library holds Mine/Keys/Pulse (P0); the folder is put at P1. New bank makes Default0
// with Default0/Default0 in it, which sorts first among the user's banks.
const FolderByHand folders[] = {
    { "TreasureBankFolder",
      { { "NomPreset", "Treasure" },
        { "B0/", {} },
        { "B0/NomBanque", "Gold" },
        { "B0/I0/", {} },
        { "B0/I0/NomInstrument", "Nugget" },
        { "B0/I0/Parametres", "VOLUME_GENERAL 0.42\nCUTOFF 0.1\n" } },
      { "P0 Default0 USER", "P0 B0 Default0", "P0 B0 I0 Default0", "P1 Mine USER", "P1 B0 Keys", "P1 B0 I0 Pulse", "P2 Treasure USER",
        "P2 B0 Gold", "P2 B0 I0 Nugget" },
      "P2",
      { "[x] Default0 >", "Mine >", "Treasure >", "-", "All >", "-", "New bank ...", "-", "Delete bank \"Default0\"" },
      false },
    { "EmptyFolder", {}, { "P0 Mine USER", "P0 B0 Keys", "P0 B0 I0 Pulse" }, "P1", { "Mine >", "-", "[x] All >", "-", "New bank ..." }, true },
};

//==============================================================================
/** The plug-in's editor open in the host's window, before a user, and what these tests look
    for there. */
class ToolbarInTheHostsWindow : public ToolbarInHostsWindow
{
protected:
    /** The bank folders below save that hold exactly these contents, by name. */
    std::vector<std::string> foldersHolding (const Contents& contents) const
    {
        std::vector<std::string> holding;
        for (const auto& bank : saveFolder().findChildFiles (juce::File::findDirectories, false, "P*"))
            if (contentsOf ("save/" + bank.getFileName()) == contents)
                holding.push_back (bank.getFileName().toStdString());
        std::sort (holding.begin(), holding.end());
        return holding;
    }
};

class FolderPutInByHand : public ToolbarInTheHostsWindow, public ::testing::WithParamInterface<FolderByHand>
{
};

TEST_P (FolderPutInByHand, NewBankFromTheToolbarKeepsItAsPutInAndTheLibraryShowsWhatItsFoldersHold)
{
    const FolderByHand& folder = GetParam();
    writeTree ({ { "Mine", false, { { "Keys", { "Pulse" } } } } });
    ASSERT_NO_FATAL_FAILURE (openEditor());
    const Lines before = diskTree();
    ASSERT_EQ (before, storeListsThroughPlugin (effect));
    const Lines menuBefore = bankMenuThroughPlugin (effect);
    ASSERT_FALSE (menuBefore.empty()) << "the editor shows no toolbar";
    ASSERT_EQ ("New bank ...", menuBefore.back()) << "the bank menu does not end with New bank";

    // By hand, while the editor is open: the folder at the next bank number.
    const juce::File put = saveFolder().getChildFile ("P1");
    ASSERT_TRUE (put.createDirectory());
    for (const auto& [path, bytes] : folder.put)
    {
        if (path.back() == '/')
            ASSERT_TRUE (put.getChildFile (path).createDirectory()) << path;
        else
            ASSERT_NO_FATAL_FAILURE (writeBytes ("save/P1/" + juce::String (path), bytes));
    }
    ASSERT_EQ (folder.put, contentsOf ("save/P1"));

    // The bank menu as the library's lists had it: the folder is none of its banks yet. Up
    // highlights its last entry, New bank, from none, and Return gives the command.
    ASSERT_TRUE (user->click (toolbarSpots::bankMenu)) << "the bank menu never showed";
    EXPECT_EQ (menuBefore, bankMenuThroughPlugin (effect)) << "the library heard of the folder put in by hand";
    ASSERT_TRUE (typeIntoMenu (XK_Up)) << "Up highlighted nothing in the bank menu";
    pointer.typeKey (XK_Return);

    // The command has run once its box shows or the toolbar's bank menu is built anew; then
    // what the plug-in has queued runs.
    ASSERT_TRUE (user->waitFor ([&] { return openBoxesThroughPlugin (effect) != 0 || bankMenuThroughPlugin (effect) != menuBefore; }))
        << "New bank was never given: neither a box nor a new bank menu came";
    runQueuedThroughPlugin();

    const CommandResult inTheWay = [&] {
        CommandResult result;
        result.store = StoreStatus::inTheWay;
        result.concerned = saveFolder();
        result.standing = put;
        return result;
    }();
    if (folder.refused)
    {
        EXPECT_EQ (1, openBoxesThroughPlugin (effect)) << "one box says why";
        ASSERT_NO_FATAL_FAILURE (expectBox (commandFailureWords (LibraryCommand::newBank, inTheWay, ""),
                                            "folder-by-hand-" + juce::String (folder.name)));
    }
    else
    {
        EXPECT_EQ (0, openBoxesThroughPlugin (effect)) << "a box came";
        EXPECT_EQ (0, display.countMadeWindows (kNoNewBank)) << "a box says that no bank was made";
    }

    // The folder put in by hand holds what it held, under its number now, and nothing more.
    const auto holding = foldersHolding (folder.put);
    EXPECT_EQ (Lines { folder.standsAt }, holding)
        << (holding.empty() ? "no folder holds what was put in by hand (" + std::string (folder.name) + "): it was overwritten"
                            : "what was put in by hand (" + std::string (folder.name) + ") stands elsewhere");
    EXPECT_EQ (folder.put, contentsOf ("save/" + juce::String (folder.standsAt))) << folder.standsAt << " does not hold what was put in";

    // The library shows what its folders hold: on disk, in the store's lists and in the bank
    // menu that the toolbar built anew.
    EXPECT_EQ (folder.after, diskTree());
    EXPECT_EQ (diskTree(), storeListsThroughPlugin (effect)) << "the store's lists are not what its folders hold";
    EXPECT_TRUE (user->waitFor ([&] { return bankMenuThroughPlugin (effect) == folder.bankMenu; }));
    EXPECT_EQ (folder.bankMenu, bankMenuThroughPlugin (effect));

    // The bank menu as the user opens it now, to look at, and closed again.
    const juce::Image closed = user->steadyShot();
    ASSERT_TRUE (user->click (toolbarSpots::bankMenu)) << "the bank menu never showed again";
    user->steadyShot();
    saveArtefact (display.takeScreenshot(), "folder-by-hand-" + juce::String (folder.name) + "-bank-menu.png");
    pointer.typeKey (XK_Escape);
    EXPECT_TRUE (user->showsAgain (closed)) << "the bank menu stays open after Escape";
}

INSTANTIATE_TEST_SUITE_P (NewBank, FolderPutInByHand, ::testing::ValuesIn (folders),
                          [] (const ::testing::TestParamInfo<FolderByHand>& info) { return std::string (info.param.name); });

using BankPutInByHand = ToolbarInTheHostsWindow;

TEST_F (BankPutInByHand, ARenameIntoItsNameFromTheToolbarIsRefusedAsTakenAndChangesNothing)
{
    writeKeys ({ "Pulse" });
    ASSERT_NO_FATAL_FAILURE (openEditor());
    // The plug-in starts on the "All" bank; the bank's own name is changed in the bank.
    ASSERT_TRUE (user->chooseFirstPreset()) << "the first preset was never chosen";

    // By hand, while the editor is open: the bank Treasure at the next bank number.
    const Contents treasure = { { "NomPreset", "Treasure" },
                                { "B0/", {} },
                                { "B0/NomBanque", "Gold" },
                                { "B0/I0/", {} },
                                { "B0/I0/NomInstrument", "Nugget" },
                                { "B0/I0/Parametres", "VOLUME_GENERAL 0.42\nCUTOFF 0.1\n" } };
    for (const auto& [path, bytes] : treasure)
    {
        if (path.back() != '/')
        {
            ASSERT_NO_FATAL_FAILURE (writeBytes ("save/P1/" + juce::String (path), bytes));
        }
    }
    ASSERT_EQ (treasure, contentsOf ("save/P1"));
    const Contents before = contentsOf ("save");
    ASSERT_EQ ((Lines { "P0 Mine USER", "P0 B0 Keys", "P0 B0 I0 Pulse" }), storeListsThroughPlugin (effect))
        << "the library heard of the bank put in by hand: the case is not made";

    // The name typed into the bank's field, and Return.
    ASSERT_TRUE (user->typeName (toolbarSpots::bankName, "Treasure", NameEnding::returnKey)) << "the bank's field never opened";
    ASSERT_TRUE (user->waitFor ([&] { return openBoxesThroughPlugin (effect) != 0; })) << "no box says why nothing was renamed";
    runQueuedThroughPlugin();
    EXPECT_EQ (1, openBoxesThroughPlugin (effect)) << "one box says why";
    ASSERT_NO_FATAL_FAILURE (expectBox ({ "Unable to rename", "This name is already taken. Please choose another one." },
                                        "rename-into-a-bank-put-in-by-hand"));

    // Nothing renamed, nor any parameter file written, and the library shows both banks.
    EXPECT_EQ (before, contentsOf ("save")) << "a name or a parameter file was written";
    EXPECT_EQ ((Lines { "P0 Mine USER", "P0 B0 Keys", "P0 B0 I0 Pulse", "P1 Treasure USER", "P1 B0 Gold", "P1 B0 I0 Nugget" }), diskTree());
    EXPECT_EQ (diskTree(), storeListsThroughPlugin (effect)) << "the store's lists are not what its folders hold";
    const Lines bankMenu = { "[x] Mine >", "Treasure >", "-", "All >", "-", "New bank ...", "-", "Delete bank \"Mine\"" };
    EXPECT_TRUE (user->waitFor ([&] { return bankMenuThroughPlugin (effect) == bankMenu; }));
    EXPECT_EQ (bankMenu, bankMenuThroughPlugin (effect));
}

} // namespace
} // namespace vornix::test
