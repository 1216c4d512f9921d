/*
 * Checks the strings and codes of the product's path record, how the data folder is found for a
 * system version, and how a preset folder is renumbered. The tests share the fixture's dataHome
 * and configHome: the first is where the common data folder goes, the second holds the text file
 * that stands for the registry. That file has to be written before the lookup that reads it. The
 * renumbering test is one chain, in which each rename needs the folder name that an earlier step
 * left.
 */
#include "support/TestFolders.h"

#include <ProductPaths.h>
#include <StoreFolders.h>

#include <gtest/gtest.h>

using namespace vornix;

namespace {

// Replaces the whole file, so a second call in a test drops the earlier value instead of adding to
// it.
void writeRegistry (const juce::File& configFolder, const juce::String& text)
{
    auto file = configFolder.getChildFile ("Quarvel").getChildFile ("Vornix2").getChildFile ("registry");
    file.getParentDirectory().createDirectory();
    file.replaceWithText (text);
}

} // namespace

using ProductPathsTest = test::FreshXdgFolders;

TEST_F (ProductPathsTest, RecordHoldsTheProductVocabulary)
{
    auto paths = createProductPaths();

    const std::pair<juce::String, const char*> texts[] = {
        { paths->getRootFolder(), "save" },
        { paths->getSeparator(), "\\" },
        { paths->getBankFileExtension(), ".vykbank2" },
        { paths->getBankFileDialogFilter(), "Vornix2 Preset File (*.vykbank2)|*.vykbank2||" },
        { paths->getStoreIndexFileName(), "ambt.dat" },
        { paths->getSessionFileName(), "session.dat" },
        { paths->getRunningPrefix(), "running" },
        { paths->getModifiedPrefix(), "modified" },
        { paths->getFileTag(), "VYK2" },
        { paths->getControlFolderName(), "control" },
        { paths->getOldMidiTemplatePath(), "save\\controlMidi" },
        { paths->getRegistryKey(), "Software\\Quarvel\\Vornix2" },
        { paths->getInstallationMessage(), "Your Vornix2 is not correcty installed" },
        { paths->getProductName(), "Vornix2" },
        { paths->getDefaultFolderName(), "defaut" },
    };

    for (auto& [actual, expected] : texts)
        EXPECT_EQ (juce::String (expected), actual);

    EXPECT_EQ (0x4176796b, paths->firstProductCode);   // 'A' 'v' 'y' 'k', high byte first
    EXPECT_EQ (0x4d76796b, paths->secondProductCode);
    EXPECT_EQ (0x70726566, paths->preferencesCode);

    // Only the first four characters of the tag are ever a tag.
    EXPECT_EQ (juce::String ("ABCD"), ProductPaths ("X", "ABCDEF").getFileTag());
}

TEST_F (ProductPathsTest, CurrentSystemsUseTheCommonDataFolderAndCreateIt)
{
    const auto expected = dataHome.getChildFile ("Quarvel").getChildFile ("Vornix2");
    // The data home has to be absent here, or the check for the directory below would not show
    // that getDataFolder made it.
    EXPECT_FALSE (dataHome.exists());

    EXPECT_EQ (expected, getDataFolder ("Vornix2", "Software\\Quarvel\\Vornix2"));
    EXPECT_TRUE (expected.isDirectory());

    // A second call finds the folders in place.
    EXPECT_EQ (expected, getDataFolderForVersion (6, "Vornix2", "Software\\Quarvel\\Vornix2"));

    // The control-map folder is made too.
    EXPECT_TRUE (getControlMapFolder (*createProductPaths()).isDirectory());
    EXPECT_EQ (expected.getChildFile ("control"), getControlMapFolder (*createProductPaths()));
}

TEST_F (ProductPathsTest, OlderSystemsUseTheInstallFolderFromTheRegistry)
{
    const auto install = makeFolder ("Program Files/Vornix2");
    // The lookup has to pass over the # line and the blanks around the equals sign to give exactly
    // the install path.
    writeRegistry (configHome, "# written by the installer\ninstallDir = " + install.getFullPathName() + "\n");

    // Version 5 reads the registry, while version 6 in the test above took the common data folder,
    // so the two calls fix the boundary between them.
    EXPECT_EQ (install, getDataFolderForVersion (5, "Vornix2", "Software\\Quarvel\\Vornix2"));
    EXPECT_FALSE (dataHome.exists()) << "nothing is created on older systems";

    // A missing value gives an empty path, and no control folder is made at the root.
    EXPECT_EQ (juce::File(), getDataFolderForVersion (5, "Vornix2", "Software\\Quarvel\\Other"));
    // The absolute path is gone with the old file; the relative one left gives the same empty File
    // as a missing key.
    writeRegistry (configHome, "installdir=relative/path\n");
    EXPECT_EQ (juce::File(), getDataFolderForVersion (5, "Vornix2", "Software\\Quarvel\\Vornix2"));
}

TEST_F (ProductPathsTest, TheFileLayerFindsTheDataFolderWithoutCreatingIt)
{
    EXPECT_EQ (dataHome.getChildFile ("Quarvel").getChildFile ("Vornix2"), locateDataFolder (10, "Vornix2", "Software\\Quarvel\\Vornix2"));
    EXPECT_FALSE (dataHome.exists());
}

TEST_F (ProductPathsTest, PresetFoldersAreRenumberedThroughBareNumbers)
{
    auto paths = createProductPaths();
    const auto subBank = getDataFolder ("Vornix2", paths->getRegistryKey()).getChildFile ("save/P0/B2");
    // createDirectory also makes the missing parents, save, P0 and B2.
    subBank.getChildFile ("I4").createDirectory();
    subBank.getChildFile ("I4/NomInstrument").replaceWithText ("Lead");

    // The arguments are the bank's path, sub-bank 2, old number 4 and new number 1. The call does
    // not take I4 itself, so it fails until the folder is named 4to1.
    EXPECT_NE (0, paths->renamePresetFolderToNumber ("save\\P0", 2, 4, 1)) << "the folder is not aside yet";
    // The folder goes from I4 to 4to1, then to 1, then to I1; the name put aside carries both its
    // old and its new number.
    EXPECT_EQ (0, renameFolderAside (*paths, "save\\P0\\B2", presetLetter, 4, 1));
    EXPECT_EQ (juce::String ("Lead"), subBank.getChildFile ("4to1/NomInstrument").loadFileAsString());
    EXPECT_EQ (0, paths->renamePresetFolderToNumber ("save\\P0", 2, 4, 1));
    EXPECT_EQ (juce::String ("Lead"), subBank.getChildFile ("1/NomInstrument").loadFileAsString());

    // Not even an empty folder at the name is replaced.
    ASSERT_TRUE (subBank.getChildFile ("I1").createDirectory());
    // A POSIX rename replaces an empty target directory, so a plain rename would succeed here; the
    // refusal has to come from a check of the target.
    EXPECT_NE (0, paths->renameNumberToPresetFolder ("save\\P0", 2, 1));
    EXPECT_EQ (juce::String ("Lead"), subBank.getChildFile ("1/NomInstrument").loadFileAsString());
    // Frees the name for the next rename; deleteFile removes a directory only when it is empty.
    ASSERT_TRUE (subBank.getChildFile ("I1").deleteFile());

    EXPECT_EQ (0, paths->renameNumberToPresetFolder ("save\\P0", 2, 1));
    EXPECT_EQ (juce::String ("Lead"), subBank.getChildFile ("I1/NomInstrument").loadFileAsString());

    EXPECT_NE (0, paths->renameNumberToPresetFolder ("save\\P0", 2, 1)) << "the bare number is gone";
}
