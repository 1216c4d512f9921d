#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace vornix {

class ProductPaths;

/**
    The marker files through which the processes that run the product against one data
    folder (two hosts, say) know of each other, each an empty file in the data folder:

        running<n>    process n runs
        modified<n>   another process changed the store: process n reads it again

    A process claims its number n with its running marker: the smallest n whose marker it
    can lock, creating the file when it is missing. It holds an advisory lock on the marker
    for as long as it runs, and the system lets the lock go when the process ends, however
    it ends. So a marker counts only while somebody holds its lock: the marker of a process
    that crashed is stale, and the next claim takes its number over. Numbers stay unique
    whatever order processes end in.

    Every call lists or touches a few small files; none is for the audio thread.
*/
class InstanceMarkers
{
public:
    explicit InstanceMarkers (const ProductPaths& paths);
    /** Lets the running marker go, when one is held. */
    ~InstanceMarkers();

    InstanceMarkers (const InstanceMarkers&) = delete;
    InstanceMarkers& operator= (const InstanceMarkers&) = delete;

    /** Claims the smallest free instance number with its running marker and locks it,
        creating the data folder when it is missing. Returns the number (from 1), or 0 when
        no marker could be made; then this process counts nowhere. */
    int createRunningFile();
    /** Unlocks and deletes the claimed marker. */
    void deleteRunningFile();
    /** The number claimed, 0 without one. */
    int getInstanceNumber() const noexcept { return instanceNumber; }

    /** The numbers of the running markers whose process lives (this one's included),
        ascending. A marker that cannot be checked counts as living. */
    std::vector<int> findRunningInstances() const;
    int countRunningInstances() const { return (int) findRunningInstances().size(); }

    /** Tells process n that the store changed: creates modified<n>. A link or anything
        else standing by that name is left as it is, never followed. */
    void signalModified (int n) const;
    /** True when modified<n> is a regular file. */
    bool isModifiedSignalled (int n) const;
    /** Deletes modified<n> when it is a regular file. */
    void clearModifiedSignal (int n) const;

    juce::File getDataFolder() const noexcept { return dataFolder; }

private:
    juce::File markerFile (const juce::String& prefix, int n) const;
    std::string modifiedMarkerName (int n) const;

    juce::File dataFolder;
    juce::String runningPrefix, modifiedPrefix;
    int instanceNumber = 0;
    int lockedFile = -1;
};

} // namespace vornix
