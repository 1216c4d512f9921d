// Export from the toolbar of a bank or sub-bank that no bank file carries back into a library:
// it holds a preset whose parameter file is larger than the store reads. The user learns in
// one box which preset it is and how much of a preset a bank file carries; nothing is
// written, and a file that stood where the export was to go is kept byte for byte.
//
// The editor in this process, in a window of its own, its export menu opened with the
// display's pointer and its entry chosen with the keyboard; the file chooser answered as a
// user types a path.

#include "StoreStatusTexts.h"
#include "editor/support/ToolbarTestSupport.h"
#include "support/BankFileBytes.h"

#include <gtest/gtest.h>

#include <string>

namespace vornix::test {
namespace {

using ExportNotCarried = CommandsByHand;

TEST_F (ExportNotCarried, AnExportHoldingAPresetLargerThanABankFileCarriesNamesItInOneBoxAndKeepsTheFileThatStoodThere)
{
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
        bankFile::Kind kind;
        juce::File chosen;
        /** What the box says of what was not exported. */
        std::string what;
    };
    const Row rows[] = {
        { bankFile::wholeBank, old, "The bank \"Mine\"" },
        { bankFile::oneSubBank, old, "The sub-bank \"Keys\"" },
        // Where no file stood, none is said to be kept, and none is made.
        { bankFile::oneSubBank, exports.getChildFile ("Keys.vykbank2"), "The sub-bank \"Keys\"" },
    };

    for (const Row& row : rows)
    {
        SCOPED_TRACE (row.what + " to " + row.chosen.getFileName().toStdString());
        const bool stood = row.chosen.existsAsFile();
        // The replacing of a file that stood there confirmed.
        ASSERT_TRUE (exportByHand (row.kind, row.chosen)) << "the export was not given";

        EXPECT_EQ ("Export failed | " + row.what + " was not exported to\n" + row.chosen.getFullPathName().toStdString() + "\n\n"
                       + notCarried + (stood ? kept : "") + " | OK",
                   answerBox());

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
