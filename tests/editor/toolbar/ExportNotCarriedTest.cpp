// Export from the toolbar of a bank or sub-bank that no bank file carries back into a library:
// it holds a preset whose parameter file is larger than the store reads. The user learns in
// one box which preset it is and how much of a preset a bank file carries; nothing is
// written, and a file that stood where the export was to go is kept byte for byte.
//
// The editor in this process, in a window of its own, its export menu chosen with the
// display's pointer; the file chooser answered as a user types a path.

#include "StoreStatusTexts.h"
#include "editor/support/ToolbarTestSupport.h"
#include "support/BankFileBytes.h"
#include "support/ScreenPointer.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <string>

namespace vornix::test {
namespace {

/** The words of the chooser's question before a file is replaced. */
const juce::String replaceQuestion = "already exists. Do you want to replace it ?";

class ExportNotCarried : public EditorWithToolbar
{
protected:
    /** Chooses an entry of the export menu with the pointer; false when it is not there or
        the menu never closed. */
    bool chooseExport (const std::string& entry)
    {
        auto* menu = dynamic_cast<COptionMenu*> (control (VornakToolbar::kExport));
        if (menu == nullptr)
            return false;
        juce::Component* shown = entryOf (openMenu (user, *window, menu, { entry }), entry);
        if (shown == nullptr)
            return false;
        clickOnScreen (user, shown->getScreenBounds().getCentre());
        return dispatchUntil ([menu] { return ! menu->isOpen(); });
    }

    /** Confirms the chooser's question that comes before a file is replaced; false when none
        came. */
    bool confirmReplacing()
    {
        const auto asked = [] {
            const auto boxes = openBoxes();
            return boxes.size() == 1 && boxes.back()->getName().contains (replaceQuestion);
        };
        if (! waitUntil (asked, [this] { pumpMessages (5); }))
            return false;
        openBoxes().back()->exitModalState (1);
        return true;
    }

    /** What the boxes the export showed say, closed: the first one's words, then
        " (and another box)" for each more that came with it; "(no box)" when none came. */
    std::string boxesShown()
    {
        const auto shown = [] {
            const auto boxes = openBoxes();
            return ! boxes.empty() && ! boxes.back()->getName().contains (replaceQuestion);
        };
        if (! waitUntil (shown, [this] { pumpMessages (5); }))
            return "(no box)";
        // A second box would come with the first.
        pumpMessages (200);
        const auto boxes = openBoxes();
        std::string said = boxText (*boxes.front());
        for (std::size_t more = 1; more < boxes.size(); ++more)
            said += " (and another box)";
        for (auto* box : boxes)
            box->exitModalState (1);
        waitForBoxes (0);
        return said;
    }

    ScreenPointer user { display.getName() };
    juce::Component* window = nullptr;
};

TEST_F (ExportNotCarried, AnExportHoldingAPresetLargerThanABankFileCarriesNamesItInOneBoxAndKeepsTheFileThatStoodThere)
{
    ASSERT_TRUE (display.isReady()) << display.getProblem();
    ASSERT_TRUE (user.isAvailable()) << "no XTest extension on the display";

    // Preset Huge, between two that a file carries, has a parameter file of 336 KB, which
    // the store does not read: more than a bank file carries.
    writeStore ({ { "Mine", false, { { "Keys", { "Square", "Huge", "Pulse" } } } } });
    std::string huge;
    while (huge.size() < 336 * 1024)
        huge += "VOLUME_GENERAL 0.5\r\n";
    writeBytes ("save\\P0\\B0\\I1\\Parametres", huge);
    ASSERT_NO_FATAL_FAILURE (openEditor (0, 0, 0));
    window = &showEditorWindow();
    const auto storeBefore = diskTree();

    const auto exports = root.getChildFile ("exports");
    ASSERT_TRUE (exports.createDirectory());
    // A good bank file of the user's, where the bank and the sub-bank are exported.
    const juce::File old = exports.getChildFile ("Old.vykbank2");
    const std::string oldBytes = bankFileBytes ("Old", { { "Keys", { { "Kept", { { "X", "1" } } } } } });
    ASSERT_TRUE (old.replaceWithData (oldBytes.data(), oldBytes.size()));

    const std::string notCarried = "The preset \"Huge\" holds more parameters than a bank file carries: at most 256 KB of one preset's "
                                   "parameters. Nothing was written.";
    const std::string kept = " The file that stood there is kept as it was.";

    struct Row
    {
        const char* entry;
        juce::File chosen;
        /** What the box says of what was not exported. */
        std::string what;
    };
    const Row rows[] = {
        { "Bank", old, "The bank \"Mine\"" },
        { "Subbank", old, "The sub-bank \"Keys\"" },
        // Where no file stood, none is said to be kept, and none is made.
        { "Subbank", exports.getChildFile ("Keys.vykbank2"), "The sub-bank \"Keys\"" },
    };

    for (const Row& row : rows)
    {
        SCOPED_TRACE (juce::String (row.entry) + " to " + row.chosen.getFileName());
        const bool stood = row.chosen.existsAsFile();
        ASSERT_TRUE (chooseExport (row.entry)) << "the export menu did not take the choice";
        ASSERT_TRUE (chooseFile (row.chosen)) << "no file chooser";
        if (stood)
        {
            ASSERT_TRUE (confirmReplacing()) << "no question before the file is replaced";
        }

        EXPECT_EQ ("Export failed | " + row.what + " was not exported to\n" + row.chosen.getFullPathName().toStdString() + "\n\n"
                       + notCarried + (stood ? kept : "") + " | OK",
                   boxesShown());

        juce::MemoryBlock now;
        EXPECT_TRUE (old.loadFileAsData (now));
        EXPECT_EQ (oldBytes, std::string (static_cast<const char*> (now.getData()), now.getSize())) << "the file that stood there changed";
        const auto files = exports.findChildFiles (juce::File::findFilesAndDirectories, false, "*");
        EXPECT_EQ (1, files.size()) << "the export left a file: " << files.getLast().getFullPathName();
        EXPECT_EQ (storeBefore, diskTree()) << "the library changed";
    }
}

TEST (ExportNotCarriedWords, EachLevelThatNoBankFileCarriesIsNamedWithWhatABankFileCarries)
{
    const juce::File chosen ("/nowhere/Out.vykbank2");
    struct Case
    {
        LibraryCommand command;
        const char* exported;
        bankFile::Uncarried uncarried;
        const char* said;
    };
    const Case cases[] = {
        { LibraryCommand::exportBank, "Bare", { bankFile::Uncarried::bankWithoutSubBanks, "Bare" },
          "The bank \"Bare\" was not exported to\n/nowhere/Out.vykbank2\n\nThe bank \"Bare\" holds no sub-banks, and a bank file carries "
          "a bank only with its sub-banks. Nothing was written." },
        { LibraryCommand::exportSubBank, "Empty", { bankFile::Uncarried::subBankWithoutPresets, "Empty" },
          "The sub-bank \"Empty\" was not exported to\n/nowhere/Out.vykbank2\n\nThe sub-bank \"Empty\" holds no presets, and a bank file "
          "carries a sub-bank only with its presets. Nothing was written." },
        { LibraryCommand::exportPreset, "Huge", { bankFile::Uncarried::presetTooLarge, "Huge" },
          "The preset \"Huge\" was not exported to\n/nowhere/Out.vykbank2\n\nThe preset \"Huge\" holds more parameters than a bank file "
          "carries: at most 256 KB of one preset's parameters. Nothing was written." },
    };

    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.exported);
        CommandResult result;
        result.file = BankFileStatus::notCarried;
        result.uncarried = c.uncarried;
        result.concerned = chosen;
        const BoxWords words = commandFailureWords (c.command, result, c.exported);
        EXPECT_EQ ("Export failed", words.title.toStdString());
        EXPECT_EQ (c.said, words.message.toStdString());
    }
}

} // namespace
} // namespace vornix::test
