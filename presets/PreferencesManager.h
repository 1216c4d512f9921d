#pragma once

#include "Preferences.h"

#include <juce_events/juce_events.h>

namespace vornix {

/**
    The plug-in's preferences, kept in the file "Vornix2.prefs" of the data folder: one line
    "key:value" per setting. Every change restarts a timer, and the whole set is written
    saveDelayMs after the last change of a series, to a temporary file beside the old one
    that then takes its place. A save that fails stays pending: the next change and the last
    instance's close try again, and each failure is reported (reportWriteFailure): a line
    "Cannot save preferences file", the file and the system's reason, through JUCE's
    logger, which writes to the standard error stream when none is installed, and the
    session's first failed write in the product's box.

    One object serves the whole process (getInstance) and lives until the process ends, so
    that the settings stay when every instance has closed. The timer runs on JUCE's message
    thread; reads, writes and saves may come from any thread and are serialised by the set's
    lock.
*/
class jucePreferencesManagerImplementation final : public Preferences,
                                                    public juce::ChangeBroadcaster,
                                                    private juce::Timer
{
public:
    /** The delay between the last change and the save. */
    static constexpr int defaultSaveDelayMs = 300;

    /** A set without a file. A delay of 0 saves at every change; a negative one only when
        asked (save, flush). */
    explicit jucePreferencesManagerImplementation (int saveDelayMs = defaultSaveDelayMs);
    /** Writes what is still pending. */
    ~jucePreferencesManagerImplementation() override;

    /** The process's preferences, made on first use and kept until the process ends (or a
        host unloads the plug-in's library). */
    static jucePreferencesManagerImplementation& getInstance();

    /** Reads the file over the set (creating it empty, with its folders, when it is missing)
        and keeps it as the file to save to. The file is read once: loading it again, as
        every new instance does, keeps the set and its unsaved changes as they are. Loading
        is no change: nothing is marked for saving.

        The file is one of the product's own (os::readOwnFile): a link, FIFO or device in its
        place, a file over its cap or one of more settings than a set ever holds is not read
        (one log line says so) and the defaults stay; saving never replaces anything but a
        regular file. */
    void load (const juce::File& file) override;

    /** Writes the set when a change is pending: true when nothing is left to write, false
        when the write failed (the change then stays pending) or no file was loaded yet. */
    bool save();
    /** save, logging a failure. */
    bool flush() override;

    bool isSavePending() const;
    juce::File getFile() const;

private:
    void propertyChanged() override;
    void timerCallback() override;

    juce::File file;
    const int saveDelayMs;
    bool needsSaving = false;
    /** The system's error of the last save that failed. */
    int lastError = 0;
    /** When the latest change came, on JUCE's millisecond counter. */
    double lastChangeMs = 0.0;
};

} // namespace vornix
