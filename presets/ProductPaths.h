#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

namespace vornix {

/** A 32-bit code whose four bytes, high byte first, are the four characters given. */
constexpr std::int32_t fourCharCode (const char (&text)[5]) noexcept
{
    return (std::int32_t) (((std::uint32_t) (unsigned char) text[0] << 24)
                           | ((std::uint32_t) (unsigned char) text[1] << 16)
                           | ((std::uint32_t) (unsigned char) text[2] << 8)
                           | (std::uint32_t) (unsigned char) text[3]);
}

/**
    The product's on-disk vocabulary: folder and file names, codes and the registry key.
    Every part of the preset store takes its names from here.

    Store paths are relative to the data folder and joined by the separator this record
    gives ("\"), as the store's files record them; the file layer turns them into paths on
    disk. One record exists per process (see createProductPaths).
*/
class ProductPaths
{
public:
    /** A record for the product name and the record-stream file tag, with the fixed
        folder and file names; the registry, bank-file information and codes are filled
        in afterwards. */
    ProductPaths (const juce::String& productName, const juce::String& fileTag);

    void setRegistryInfo (const juce::String& registryKey, const juce::String& installationMessage);
    void setBankFileInfo (const juce::String& extension, const juce::String& dialogFilter);

    juce::String getRootFolder() const                { return rootFolder; }
    juce::String getSeparator() const                 { return separator; }
    juce::String getBankFileExtension() const         { return bankFileExtension; }
    juce::String getBankFileDialogFilter() const      { return bankFileDialogFilter; }
    juce::String getStoreIndexFileName() const        { return storeIndexFileName; }
    juce::String getSessionFileName() const           { return sessionFileName; }
    juce::String getRunningPrefix() const             { return runningPrefix; }
    juce::String getModifiedPrefix() const            { return modifiedPrefix; }
    juce::String getControlFolderName() const         { return controlFolderName; }
    juce::String getOldMidiTemplatePath() const       { return oldMidiTemplatePath; }
    juce::String getRegistryKey() const               { return registryKey; }
    juce::String getInstallationMessage() const       { return installationMessage; }
    juce::String getProductName() const               { return productName; }
    juce::String getDefaultFolderName() const         { return defaultFolderName; }

    /** The record-stream file tag: its first four characters, whatever the stored length. */
    juce::String getFileTag() const                   { return fileTag.substring (0, 4); }

    /** While a sub-bank's presets are renumbered (renumberFolders): renames the preset folder
        that the first pass put aside as oldPreset + "to" + newPreset, in sub-bank subBank of
        the bank at bankPath, to the bare number newPreset. Returns 0 or the file layer's
        code. */
    int renamePresetFolderToNumber (const juce::String& bankPath, int subBank, int oldPreset, int newPreset) const;
    /** The last pass: renames the bare number preset to "I" + preset. */
    int renameNumberToPresetFolder (const juce::String& bankPath, int subBank, int preset) const;

    std::int32_t firstProductCode = 0;
    std::int32_t secondProductCode = 0;
    std::int32_t preferencesCode = 0;

private:
    juce::String registryKey, installationMessage;
    juce::String productName;
    juce::String bankFileExtension, bankFileDialogFilter;
    juce::String rootFolder, defaultFolderName, oldMidiTemplatePath, controlFolderName;
    juce::String separator;
    juce::String storeIndexFileName, sessionFileName, runningPrefix, modifiedPrefix;
    juce::String fileTag;
};

/** The process's record, filled with the product's names and codes: "Vornix2", the tag
    "VYK2", its registry key and message, the codes Avyk, Mvyk and pref, and the bank-file
    extension ".vykbank2" with its dialog filter. */
std::unique_ptr<ProductPaths> createProductPaths();

/** The name under which the product's data folder sits in the vendor's folder. */
inline constexpr const char* productFolderName = "Vornix2";

/** The product's data folder. On current systems: the common application-data folder,
    then "Quarvel", then productFolder, each created when missing (a folder that cannot be
    created is still returned). On systems older than major version 6: the registry value
    "installdir" of registryKey, unchanged, or an empty path when it is missing; nothing
    is created then. Nothing is reported. */
juce::File getDataFolder (const juce::String& productFolder, const juce::String& registryKey);

/** getDataFolder for a given major system version. */
juce::File getDataFolderForVersion (int majorVersion, const juce::String& productFolder, const juce::String& registryKey);

/** Where getDataFolderForVersion finds the data folder, without creating anything. */
juce::File locateDataFolder (int majorVersion, const juce::String& productFolder, const juce::String& registryKey);

/** The control-map folder: the data folder joined with the record's control folder name,
    created when missing (no installer prepares it here, and the map repository only keeps
    maps in a folder that exists); an empty path when there is no data folder. */
juce::File getControlMapFolder (const ProductPaths& paths);

} // namespace vornix
