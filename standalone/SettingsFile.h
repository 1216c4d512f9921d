#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace standalone {

/**
    The application's settings: a properties file in XML form that rewrites itself 1,000 ms
    after the last change and once more, if anything is left unsaved, when it is deleted.

    Every save goes through flush(), which creates missing folders for the user alone (mode
    0700) and reports a failed save on standard error; the values stay in memory and the
    next change or flush tries again. The file is replaced as a whole through a temporary
    file beside it, so a failed save never leaves half a file. Message thread only.
*/
class SettingsFile : public juce::PropertiesFile
{
public:
    static constexpr int saveDelayMilliseconds = 1000;

    /** Reads the file if it exists; nothing is created before the first save. */
    explicit SettingsFile (const juce::File& file);

    /** Saves what is still unsaved. */
    ~SettingsFile() override;

    /** Saves now if anything changed since the last save, and cancels the pending delayed
        save. Returns true when the file holds every value. */
    bool flush();

protected:
    void propertyChanged() override;

private:
    class DelayedSave;
    std::unique_ptr<DelayedSave> delayedSave;

    JUCE_DECLARE_NON_COPYABLE (SettingsFile)
};

/** The folder of the application's settings for a product: the user's own application-data
    folder ($XDG_DATA_HOME, else ~/.local/share), then "Quarvel", then the product's folder
    name. Never a folder shared by all users. */
juce::File getSettingsFolder (const juce::String& productFolderName);

/** "standalone.settings" in the product's settings folder. */
juce::File getSettingsFile (const juce::String& productFolderName);

/** Creates a folder and any missing parents with access for the user alone (0700); folders
    that exist keep their permissions. Returns true when the folder exists. */
bool createPrivateFolder (const juce::File& folder);

} // namespace standalone
