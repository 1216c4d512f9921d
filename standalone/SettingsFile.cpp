/*
 * Holds the settings in memory as JUCE properties and does the reading and writing itself. The
 * constructor loads the stored document; a later change restarts a one-second timer, and flush,
 * run by that timer, the owner or the destructor, creates the folder, replaces the file and clears
 * the unsaved mark only on success. Failed saves go through one notice object, which logs them and
 * can call the owner's box.
 */
#include "SettingsFile.h"

#include "LogMessage.h"

#include "KnownFolders.h"
#include "OwnFileLimits.h"
#include "OwnFiles.h"
#include "OwnXmlFiles.h"

#include <sys/stat.h>

#include <cerrno>

namespace standalone {

namespace {

constexpr const char* vendorFolderName = "Quarvel";
constexpr const char* settingsFileName = "standalone.settings";

juce::PropertiesFile::Options settingsOptions()
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    // The delay is kept here rather than by the base class, whose timer drops the result,
    // and the base saves nothing: the file is written by flush.
    options.millisecondsBeforeSaving = -1;
    options.doNotSave = true;
    return options;
}

std::string folderOf (const juce::File& file)
{
    return file.getParentDirectory().getFullPathName().toStdString();
}

} // namespace

// Owned by the SettingsFile it refers to, so the reference cannot outlive its target. It can drop
// the result of flush, which reports a failure itself.
class SettingsFile::DelayedSave final : public juce::Timer
{
public:
    explicit DelayedSave (SettingsFile& f) : file (f) {}

    void timerCallback() override { file.flush(); }

private:
    SettingsFile& file;
};

SettingsFile::SettingsFile (const juce::File& file)
    : juce::PropertiesFile (juce::File(), settingsOptions()),
      settingsFile (file),
      delayedSave (std::make_unique<DelayedSave> (*this)),
      notice ([] (const std::string& line) { logMessage (logKinds::error, "settings", juce::String::fromUTF8 (line.c_str())); },
              [this] (const std::string& folder, int error) {
                  // Tested when a save fails, because setFailureBox can only be called after this
                  // lambda has been made.
                  if (failureBox)
                      failureBox (folder, error);
              })
{
    read();
}

SettingsFile::~SettingsFile()
{
    // Has to happen here, while the timer and the notice still exist; the base class would save
    // nothing.
    flush();
}

void SettingsFile::read()
{
    juce::String why;
    const auto document = vornix::os::readOwnXmlFile (folderOf (settingsFile), settingsFile.getFileName().toStdString(),
                                                      vornix::os::ownFileLimits::standaloneSettings, why);

    if (document != nullptr && vornix::os::readPropertiesXml (*document, *this, vornix::os::ownFileLimits::settingEntries, why))
        return;

    // Nothing said is nothing there: a first run.
    if (why.isNotEmpty())
        logMessage (logKinds::warning, "settings", "could not read " + settingsFile.getFullPathName() + " (" + why + "): the defaults are used");
}

bool SettingsFile::flush()
{
    // Comes before the early return, so no timer is left running in either case. After a failure
    // the values stay marked as unsaved, and the next change or flush tries again.
    delayedSave->stopTimer();

    if (! needsToBeSaved())
        return true;

    int error = 0;

    if (! createPrivateFolder (settingsFile.getParentDirectory(), error))
    {
        notice.report ("could not save", settingsFile.getFullPathName().toStdString(), error);
        return false;
    }

    const auto saved = vornix::os::replaceOwnFile (folderOf (settingsFile), settingsFile.getFileName().toStdString(),
                                                   vornix::os::writePropertiesXml (*this));

    if (! saved)
    {
        notice.report ("could not save", settingsFile.getFullPathName().toStdString(), saved.error);
        return false;
    }

    setNeedsToBeSaved (false);
    return true;
}

bool SettingsFile::flush (vornix::os::WriteFailureNotice::Failure& failure)
{
    // Opened before flush runs, so that take can hand over the failure reported during it.
    vornix::os::WriteFailureNotice::Scope failures (notice);

    if (flush())
        return true;

    failure = failures.take();
    return false;
}

void SettingsFile::propertyChanged()
{
    // The base call marks the values as unsaved, which flush tests. Starting a running timer
    // resets its count, so a burst of changes leads to one save.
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

bool createPrivateFolder (const juce::File& folder, int& error)
{
    if (folder.isDirectory())
        return true;

    const auto parent = folder.getParentDirectory();

    // The root is its own parent, so the recursion has to end here; no system call has failed,
    // hence the error set by hand.
    if (parent == folder)
    {
        error = ENOENT;
        return false;
    }

    if (! createPrivateFolder (parent, error))
        return false;

    // mkdir also fails when another process has just made the folder, which the second test
    // accepts as success.
    if (::mkdir (folder.getFullPathName().toRawUTF8(), 0700) == 0 || folder.isDirectory())
        return true;

    error = errno;
    return false;
}

bool createPrivateFolder (const juce::File& folder)
{
    int error = 0;
    return createPrivateFolder (folder, error);
}

} // namespace standalone
