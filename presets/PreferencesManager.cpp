#include "PreferencesManager.h"

#include "WriteFailures.h"

#include "OwnFileLimits.h"
#include "OwnFiles.h"

#include <cmath>

namespace vornix {

namespace {


std::string folderOf (const juce::File& file)
{
    return file.getParentDirectory().getFullPathName().toStdString();
}

std::string nameOf (const juce::File& file)
{
    return file.getFileName().toStdString();
}

} // namespace

jucePreferencesManagerImplementation::jucePreferencesManagerImplementation (int delayMs)
    : saveDelayMs (delayMs)
{
}

jucePreferencesManagerImplementation::~jucePreferencesManagerImplementation()
{
    stopTimer();
    flush();
}

jucePreferencesManagerImplementation& jucePreferencesManagerImplementation::getInstance()
{
    // Kept until the library is unloaded or the process ends, when it writes what is pending.
    static jucePreferencesManagerImplementation instance;
    return instance;
}

void jucePreferencesManagerImplementation::load (const juce::File& newFile)
{
    const juce::ScopedLock sl (getLock());

    if (newFile == file)
        return;

    file = newFile;
    std::string text;
    const auto status = os::readOwnFile (folderOf (file), nameOf (file), os::ownFileLimits::preferences, text);

    if (status == os::OwnFileStatus::missing)
    {
        // Made empty where it belongs; a dangling link by its name is no missing file, so
        // nothing is ever created where one points.
        file.getParentDirectory().createDirectory();
        os::createOwnFile (folderOf (file), nameOf (file));
        return;
    }

    if (status != os::OwnFileStatus::read)
    {
        juce::Logger::writeToLog (os::describeUnreadOwnFile (file.getFullPathName().toStdString(), status, os::ownFileLimits::preferences));
        return;
    }

    if (! readText (juce::String::fromUTF8 (text.data(), (int) text.size()), os::ownFileLimits::settingEntries))
        juce::Logger::writeToLog (file.getFullPathName() + " could not be read (it holds more than "
                                  + juce::String (os::ownFileLimits::settingEntries) + " settings): the defaults are used");
}

bool jucePreferencesManagerImplementation::save()
{
    const juce::ScopedLock sl (getLock());

    if (! needsSaving)
        return true;

    stopTimer();

    if (file == juce::File())
        return false;

    const auto written = os::replaceOwnFile (folderOf (file), nameOf (file), toText().toStdString());

    needsSaving = ! written;
    lastError = written.error;
    return written.written;
}

bool jucePreferencesManagerImplementation::flush()
{
    const bool saved = save();

    if (! saved && getFile() == juce::File())
        juce::Logger::writeToLog ("Cannot save preferences file: none was loaded");
    else if (! saved)
        reportWriteFailure ("Cannot save preferences file", getFile(), lastError);

    return saved;
}

bool jucePreferencesManagerImplementation::isSavePending() const
{
    const juce::ScopedLock sl (getLock());
    return needsSaving;
}

juce::File jucePreferencesManagerImplementation::getFile() const
{
    const juce::ScopedLock sl (getLock());
    return file;
}

void jucePreferencesManagerImplementation::propertyChanged()
{
    // Called by the set under its lock.
    sendChangeMessage();
    needsSaving = true;
    lastChangeMs = juce::Time::getMillisecondCounterHiRes();

    if (saveDelayMs > 0)
        startTimer (saveDelayMs);
    else if (saveDelayMs == 0)
        flush();
}

void jucePreferencesManagerImplementation::timerCallback()
{
    const juce::ScopedLock sl (getLock());

    // JUCE's timers may fire a little early after a restart: the save waits for the whole
    // delay after the latest change.
    const double remainingMs = lastChangeMs + saveDelayMs - juce::Time::getMillisecondCounterHiRes();
    if (remainingMs >= 1.0)
    {
        startTimer ((int) std::ceil (remainingMs));
        return;
    }

    stopTimer();
    flush();
}

} // namespace vornix
