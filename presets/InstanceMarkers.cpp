#include "InstanceMarkers.h"

#include "CCPFileIO.h"
#include "ProductPaths.h"

#include "NoFollowFiles.h"
#include "OwnFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

namespace vornix {

namespace {

/** More processes than anyone runs against one data folder. */
constexpr int maxInstances = 999;

enum LockResult
{
    heldElsewhere = -1,
    /** The file was deleted or replaced between the open and the lock. */
    replaced = -2
};

/** Opens the marker (creating it when asked) and locks it for this open file alone,
    without waiting. The descriptor that holds the lock, or a LockResult. */
int lockMarker (const juce::File& marker, bool create)
{
    const auto path = marker.getFullPathName();
    const int fd = ::open (path.toRawUTF8(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (create ? O_CREAT : 0), 0644);

    if (fd < 0)
        return heldElsewhere;

    // Only a regular file is a marker: a link or FIFO by that name is nobody's.
    if (noFollow::keepIfRegularFile (fd, std::numeric_limits<long long>::max()) < 0)
        return heldElsewhere;

    if (::flock (fd, LOCK_EX | LOCK_NB) != 0)
    {
        ::close (fd);
        return heldElsewhere;
    }

    // Whoever deletes a stale marker holds its lock while doing so: a lock taken on a file
    // that is gone by now belongs to no marker.
    struct stat held {}, named {};

    if (::fstat (fd, &held) != 0 || ::stat (path.toRawUTF8(), &named) != 0 || held.st_dev != named.st_dev
        || held.st_ino != named.st_ino)
    {
        ::close (fd);
        return replaced;
    }

    return fd;
}

/** True while some process holds the marker's lock. A marker that cannot be checked is
    taken as held: a process may be behind it. */
bool isHeld (const juce::File& marker)
{
    // Opened without waiting and without following a link: a FIFO or a link by a marker's
    // name is no process, and must not hold the start of one.
    const int opened = ::open (marker.getFullPathName().toRawUTF8(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);

    if (opened < 0)
        return errno != ENOENT && errno != ELOOP;

    const int fd = noFollow::keepIfRegularFile (opened, std::numeric_limits<long long>::max());

    if (fd < 0)
        return false;

    const bool free = ::flock (fd, LOCK_SH | LOCK_NB) == 0;
    ::close (fd);
    return ! free;
}

/** n of a file named prefix + n, n from 1 to maxInstances; 0 for any other name. */
int markerNumber (const juce::String& name, const juce::String& prefix)
{
    if (! name.startsWith (prefix))
        return 0;

    const auto digits = name.substring (prefix.length());

    if (digits.isEmpty() || digits.length() > 3 || ! digits.containsOnly ("0123456789") || digits[0] == '0')
        return 0;

    return digits.getIntValue();
}

} // namespace

InstanceMarkers::InstanceMarkers (const ProductPaths& paths)
    : dataFolder (createFileIO (paths)->getDataRoot()),
      runningPrefix (paths.getRunningPrefix()),
      modifiedPrefix (paths.getModifiedPrefix())
{
}

InstanceMarkers::~InstanceMarkers()
{
    deleteRunningFile();
}

juce::File InstanceMarkers::markerFile (const juce::String& prefix, int n) const
{
    return dataFolder.getChildFile (prefix + juce::String (n));
}

//==============================================================================
int InstanceMarkers::createRunningFile()
{
    if (lockedFile >= 0)
        return instanceNumber;

    if (dataFolder == juce::File() || ! dataFolder.createDirectory())
        return 0;

    for (int n = 1; n <= maxInstances && lockedFile < 0; ++n)
    {
        int result = replaced;

        // A marker replaced under the claim is tried again: its number may still be free.
        for (int attempt = 0; attempt < 3 && result == replaced; ++attempt)
            result = lockMarker (markerFile (runningPrefix, n), true);

        if (result >= 0)
        {
            lockedFile = result;
            instanceNumber = n;
        }
    }

    if (lockedFile < 0)
        return 0;

    // Markers left by processes that crashed go, with their signals, while their locks are
    // held here so that no claim can take them meanwhile.
    for (const auto& file : dataFolder.findChildFiles (juce::File::findFiles, false, runningPrefix + "*"))
    {
        const int n = markerNumber (file.getFileName(), runningPrefix);

        if (n == 0 || n == instanceNumber)
            continue;

        if (const int fd = lockMarker (file, false); fd >= 0)
        {
            file.deleteFile();
            clearModifiedSignal (n);
            ::close (fd);
        }
    }

    return instanceNumber;
}

void InstanceMarkers::deleteRunningFile()
{
    if (lockedFile < 0)
        return;

    markerFile (runningPrefix, instanceNumber).deleteFile();
    ::close (lockedFile);
    lockedFile = -1;
    instanceNumber = 0;
}

std::vector<int> InstanceMarkers::findRunningInstances() const
{
    std::vector<int> running;

    if (dataFolder == juce::File())
        return running;

    for (const auto& file : dataFolder.findChildFiles (juce::File::findFiles, false, runningPrefix + "*"))
        if (const int n = markerNumber (file.getFileName(), runningPrefix); n > 0 && isHeld (file))
            running.push_back (n);

    std::sort (running.begin(), running.end());
    return running;
}

//==============================================================================
std::string InstanceMarkers::modifiedMarkerName (int n) const
{
    return (modifiedPrefix + juce::String (n)).toStdString();
}

void InstanceMarkers::signalModified (int n) const
{
    // Never through a link standing by the marker's name: its target is not created.
    os::createOwnFile (dataFolder.getFullPathName().toStdString(), modifiedMarkerName (n));
}

bool InstanceMarkers::isModifiedSignalled (int n) const
{
    return os::isOwnFile (dataFolder.getFullPathName().toStdString(), modifiedMarkerName (n));
}

void InstanceMarkers::clearModifiedSignal (int n) const
{
    os::removeOwnFile (dataFolder.getFullPathName().toStdString(), modifiedMarkerName (n));
}

} // namespace vornix
