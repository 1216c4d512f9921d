#pragma once

#include "WriteFailureNotice.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace standalone {

/**
    The application's settings: a properties file in XML form that rewrites itself 1,000 ms
    after the last change and once more, if anything is left unsaved, when it is deleted.

    The file is one of the product's own, read and written here rather than by the base
    class, whose reading follows links, waits on a FIFO, reads without bound and fetches
    what a document type names: the base is given no file at all and saves nothing. It is
    read once, when the object is made, only when it is a regular file under its cap, whose
    XML is plain and nests no deeper than any the application writes, and which holds no
    more values than settings ever hold (os::readOwnFile, os::parseOwnXml); otherwise one
    line reports it and the defaults are used.

    Every save goes through flush(), which creates missing folders for the user alone (mode
    0700). A failed save is a line on standard error naming the file and the system's
    reason, and the first of the run is also handed to the box the owner gave
    (setFailureBox) to tell the user, unless a command of the user's made the save and
    tells it itself (flush with a failure); the values stay in memory and the next change or
    flush tries again. The file is replaced as a whole through a temporary file of its own
    beside it, flushed to the disk, and keeps its access mode, so a failed save never
    leaves half a file; only a regular file is ever replaced. Message thread only.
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

    /** flush, as a command of the user's (a quit) saves: a failure is logged and handed back
        in failure, every time, for the command to tell, rather than going to the box. */
    bool flush (vornix::os::WriteFailureNotice::Failure& failure);

    /** The settings file (the base class's own file is none: it never touches the disk). */
    const juce::File& getFile() const noexcept { return settingsFile; }

    /** How the run's first failed save is told to the user: show gets the folder and the
        system's error. Without one, the failure is only logged. */
    void setFailureBox (vornix::os::WriteFailureNotice::ShowBox show) { failureBox = std::move (show); }

protected:
    void propertyChanged() override;

private:
    class DelayedSave;

    void read();

    const juce::File settingsFile;
    std::unique_ptr<DelayedSave> delayedSave;
    vornix::os::WriteFailureNotice::ShowBox failureBox;
    vornix::os::WriteFailureNotice notice;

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
/** createPrivateFolder, setting error to the system's error (an errno value) when it fails. */
bool createPrivateFolder (const juce::File& folder, int& error);

} // namespace standalone
