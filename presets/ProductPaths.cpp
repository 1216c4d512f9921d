/*
 * Builds the record of names and codes that the preset store works with, and finds the data folder
 * on disk. The constructor sets the fixed names, and createProductPaths adds the registry,
 * bank-file and code values before handing the record over. The data folder is resolved in layers:
 * getDataFolder supplies the running system's major version, getDataFolderForVersion creates
 * folders, and locateDataFolder only works out the path.
 */
#include "ProductPaths.h"

#include "StoreFolders.h"

#include "KnownFolders.h"
#include "Registry.h"
#include "SystemVersion.h"

namespace vornix {

ProductPaths::ProductPaths (const juce::String& name, const juce::String& tag)
    : productName (name),
      rootFolder ("save"),
      defaultFolderName ("defaut"),
      oldMidiTemplatePath ("save\\controlMidi"),
      controlFolderName ("control"),
      separator ("\\"),
      storeIndexFileName ("ambt.dat"),
      sessionFileName ("session.dat"),
      runningPrefix ("running"),
      modifiedPrefix ("modified"),
      fileTag (tag)
{
}

void ProductPaths::setRegistryInfo (const juce::String& key, const juce::String& message)
{
    registryKey = key;
    installationMessage = message;
}

void ProductPaths::setBankFileInfo (const juce::String& extension, const juce::String& dialogFilter)
{
    bankFileExtension = extension;
    bankFileDialogFilter = dialogFilter;
}

std::unique_ptr<ProductPaths> createProductPaths()
{
    auto paths = std::make_unique<ProductPaths> ("Vornix2", "VYK2");
    paths->setRegistryInfo ("Software\\Quarvel\\Vornix2", "Your Vornix2 is not correcty installed");
    // The first character lands in the high byte, so "Avyk" becomes 0x4176796B.
    paths->firstProductCode = fourCharCode ("Avyk");
    paths->secondProductCode = fourCharCode ("Mvyk");
    paths->setBankFileInfo (".vykbank2", "Vornix2 Preset File (*.vykbank2)|*.vykbank2||");
    paths->preferencesCode = fourCharCode ("pref");
    return paths;
}

int ProductPaths::renamePresetFolderToNumber (const juce::String& bankPath, int subBank, int oldPreset, int newPreset) const
{
    // With oldPreset 4 and newPreset 1, the folder "4to1" becomes "1".
    return renameFolderToNumber (*this, subBankFolderPath (*this, bankPath, subBank), oldPreset, newPreset);
}

int ProductPaths::renameNumberToPresetFolder (const juce::String& bankPath, int subBank, int preset) const
{
    // The number is passed twice because it stays the same and only the letter is added: "3"
    // becomes "I3".
    return renameNumberToFolder (*this, subBankFolderPath (*this, bankPath, subBank), presetLetter, preset, preset);
}

juce::File getDataFolder (const juce::String& productFolder, const juce::String& registryKey)
{
    return getDataFolderForVersion (os::getSystemVersion().major, productFolder, registryKey);
}

juce::File getDataFolderForVersion (int majorVersion, const juce::String& productFolder, const juce::String& registryKey)
{
    auto folder = locateDataFolder (majorVersion, productFolder, registryKey);

    // Up to version 5 the registry's path is returned as found, possibly empty, so there is
    // nothing to create.
    if (majorVersion > 5)
    {
        folder.getParentDirectory().createDirectory();
        folder.createDirectory();
    }

    return folder;
}

juce::File locateDataFolder (int majorVersion, const juce::String& productFolder, const juce::String& registryKey)
{
    if (majorVersion > 5)
        return juce::File (juce::String (os::getCommonAppDataFolder().string())).getChildFile ("Quarvel").getChildFile (productFolder);

    auto installFolder = os::readRegistryValue (registryKey.toStdString(), "installdir");

    // juce::File would resolve a relative path against the current working directory, so such a
    // value, or an empty one, counts as missing.
    if (! installFolder || ! juce::File::isAbsolutePath (*installFolder))
        return {};

    return juce::File (*installFolder);
}

// Asking for this folder goes through getDataFolder, so from version 6 on it also creates the data
// folder.
juce::File getControlMapFolder (const ProductPaths& paths)
{
    auto dataFolder = getDataFolder (productFolderName, paths.getRegistryKey());

    // Without a data folder the maps live in memory only; an empty path must not turn
    // into a folder at the file system's root.
    if (dataFolder == juce::File())
        return {};

    auto folder = dataFolder.getChildFile (paths.getControlFolderName());
    folder.createDirectory();
    return folder;
}

} // namespace vornix
