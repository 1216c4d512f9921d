#include "SettingsFile.h"

#include "LogMessage.h"
#include "os/KnownFolders.h"

#include <sys/stat.h>

namespace standalone {

namespace {

constexpr const char* vendorFolderName = "Quarvel";
constexpr const char* settingsFileName = "standalone.settings";

juce::PropertiesFile::Options settingsOptions()
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    // The delay is kept here rather than by the base class, whose timer drops the result.
    options.millisecondsBeforeSaving = -1;
    return options;
}

} // namespace

class SettingsFile::DelayedSave final : public juce::Timer
{
public:
    explicit DelayedSave (SettingsFile& f) : file (f) {}

    void timerCallback() override { file.flush(); }

private:
    SettingsFile& file;
};

SettingsFile::SettingsFile (const juce::File& file)
    : juce::PropertiesFile (file, settingsOptions()),
      delayedSave (std::make_unique<DelayedSave> (*this))
{
}

SettingsFile::~SettingsFile()
{
    flush();
}

bool SettingsFile::flush()
{
    delayedSave->stopTimer();

    if (! needsToBeSaved())
        return true;

    if (createPrivateFolder (getFile().getParentDirectory()) && save())
        return true;

    logMessage (logKinds::error, "settings", "could not save " + getFile().getFullPathName());
    return false;
}

void SettingsFile::propertyChanged()
{
    juce::PropertiesFile::propertyChanged();
    delayedSave->startTimer (saveDelayMilliseconds);
}

juce::File getSettingsFolder (const juce::String& productFolderName)
{
    const juce::File userData (juce::String (vornix::os::getCommonAppDataFolder().string()));
    return userData.getChildFile (vendorFolderName).getChildFile (productFolderName);
}

juce::File getSettingsFile (const juce::String& productFolderName)
{
    return getSettingsFolder (productFolderName).getChildFile (settingsFileName);
}

bool createPrivateFolder (const juce::File& folder)
{
    if (folder.isDirectory())
        return true;

    const auto parent = folder.getParentDirectory();

    if (parent == folder || ! createPrivateFolder (parent))
        return false;

    return ::mkdir (folder.getFullPathName().toRawUTF8(), 0700) == 0 || folder.isDirectory();
}

} // namespace standalone
