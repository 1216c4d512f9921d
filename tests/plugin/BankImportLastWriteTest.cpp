// An import that the disk refuses at its last write, the bank's name file, once every preset
// of the bank was written beside the store: the import says why, adds no bank, and leaves
// nothing in save/ that the next start could turn into one.

#include "support/BankFileBytes.h"
#include "support/CapturingLogger.h"
#include "support/PresetInstance.h"

#include <BankFile.h>
#include <BankFileCommands.h>

#include <cerrno>

namespace vornix::test {
namespace {

class BankImportLastWrite : public PresetInstance
{
};

TEST_F (BankImportLastWrite, AnImportRefusedAtTheBanksNameFileAddsNoBankAndLeavesNothingInTheStore)
{
    writeTree ({ { "Mine", false, { { "Leads", { "Init" } } } } });
    create();
    const auto before = diskTree();

    // The disk takes no file beyond 64 bytes: each preset's files and each sub-bank's name
    // fit, and the bank's name, the longest a file holds, is the one write refused.
    constexpr rlim_t largestFile = 64;
    const std::string bankName (bankFile::maxNameLength, 'L');
    const std::string bytes = bankFileBytes (bankName, { { "Pads", { { "Warm", { { "X", "1" } } }, { "Cold", {} } } },
                                                         { "Bass", { { "Deep", { { "Y", "2" } } } } } });
    const auto chosen = root.getChildFile ("import.vykbank2");
    ASSERT_TRUE (chosen.replaceWithData (bytes.data(), bytes.size()));

    BankFileCommands commands (*effect);
    CommandResult result;
    CapturingLogger log;
    test::withFileSizeLimit (largestFile, [&] { result = commands.importFile (chosen); });

    // Refused there and nowhere else.
    juce::StringArray refused;
    for (const auto& line : log.messages)
        if (line.startsWith ("Could not write"))
            refused.add (line);
    ASSERT_EQ (1, refused.size()) << "not the bank's name file alone was refused:\n" << refused.joinIntoString ("\n");
    EXPECT_TRUE (refused[0].startsWith ("Could not write the preset store's file " + file ("save/P1.import/NomPreset").getFullPathName()))
        << refused[0];

    EXPECT_EQ (StoreStatus::filesFailed, result.store);
    EXPECT_EQ (BankFileStatus::ok, result.file) << "the file was good";
    EXPECT_EQ (EFBIG, result.error) << "the system's reason reaches the answer";
    EXPECT_EQ (file ("save"), result.concerned);

    EXPECT_EQ (before, memoryTree (manager())) << "a half-made bank was added to the library";
    EXPECT_FALSE (file ("save/P1").exists()) << "a bank without its name file was moved into the library";
    EXPECT_EQ (std::vector<std::string>(), strayEntries()) << "the import left its folder";
    EXPECT_EQ (before, diskTree());

    // The next start finds the library as it was, with no bank of the repair's making.
    effect.reset();
    create();
    ASSERT_EQ (before, memoryTree (manager())) << "the next start found a bank that the import said it had not added";
    EXPECT_EQ (before, diskTree());

    // With room on the disk, the same file imports whole: its bank, sorted before "Mine", two
    // sub-banks and three presets.
    BankFileCommands again (*effect);
    ASSERT_TRUE (again.importFile (chosen).succeeded());
    EXPECT_EQ (before.size() + 6, diskTree().size());
    EXPECT_EQ ("P0 " + bankName + " USER", diskTree().front());
}

} // namespace
} // namespace vornix::test
