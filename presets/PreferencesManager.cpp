#include "PreferencesManager.h"

#include "FileReplacement.h"

#include <cmath>

namespace vornix {

namespace {

void reportSaveFailure()
{
    juce::Logger::writeToLog ("Cannot save preferences file");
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

    if (! file.existsAsFile())
        file.create();

    readText (file.loadFileAsString());
}

bool jucePreferencesManagerImplementation::save()
{
    const juce::ScopedLock sl (getLock());

    if (! needsSaving)
        return true;

    stopTimer();

    if (file == juce::File())
        return false;

    const juce::String text = toText();
    const bool written = replaceFileContent (file, [&text] (juce::OutputStream& out) {
        out.writeText (text, false, false, nullptr);
    });

    needsSaving = ! written;
    return written;
}

bool jucePreferencesManagerImplementation::flush()
{
    const bool saved = save();

    if (! saved)
        reportSaveFailure();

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
