#pragma once

#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace vornix::test {

/**
    Disks of the test's own, for the failures that a disk makes and that file modes cannot
    make for a test running as root (CI's tests do): a read-only disk, a full one. The
    test's thread leaves the machine's mount namespace for one of its own (unshare), whose
    mounts only it and the threads and programs it starts from then on see, and nothing
    else on the machine; they go with the test's process however it ends, and the object
    unmounts them when it goes. Make it on the test's thread before the threads that must
    see its disks, and let it go before the folders it mounted over are removed.
*/
class OwnMounts
{
public:
    OwnMounts()
    {
        if (::unshare (CLONE_NEWNS) != 0)
            problem = "no mount namespace of the test's own: " + std::string (std::strerror (errno));
        // What is mounted here never reaches the machine's namespace.
        else if (::mount (nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            problem = "the test's mount namespace cannot be made private: " + std::string (std::strerror (errno));
    }

    ~OwnMounts()
    {
        for (auto at = mounted.rbegin(); at != mounted.rend(); ++at)
            ::umount2 (at->c_str(), MNT_DETACH);
    }

    OwnMounts (const OwnMounts&) = delete;
    OwnMounts& operator= (const OwnMounts&) = delete;

    /** Empty when the test can mount; else what the system said, for
        VORNIX_NEEDS_FROM_MACHINE (MachineNeeds.h): CI's machine always lets its tests mount. */
    const std::string& whyNot() const noexcept { return problem; }

    /** A disk of its own over folder (made), empty, of the size and number of entries given
        (its folder counts as one): it is full beyond them. */
    bool mountSmallDisk (const juce::File& folder, const std::string& size, int entries = 1000)
    {
        const auto options = "size=" + size + ",nr_inodes=" + std::to_string (entries);
        return folder.createDirectory()
               && record (folder, ::mount ("tmpfs", path (folder).c_str(), "tmpfs", 0, options.c_str()));
    }

    /** Fills the disk that folder stands on with a file of its own until the system refuses
        another byte: true once it did. */
    static bool fill (const juce::File& folder)
    {
        const int file = ::open (path (folder.getChildFile ("filler")).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (file < 0)
            return false;
        const char block[4096] {};
        while (::write (file, block, sizeof (block)) > 0)
        {
        }
        const bool full = errno == ENOSPC;
        ::close (file);
        return full;
    }

    /** Takes the entries that are left on the disk that folder stands on with empty files of
        its own, until the system refuses another: true once it did, as a disk out of entries
        refuses a folder. */
    static bool useUpEntries (const juce::File& folder)
    {
        for (int n = 0;; ++n)
        {
            const int file = ::open (path (folder.getChildFile ("entry" + juce::String (n))).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (file < 0)
                return errno == ENOSPC;
            ::close (file);
        }
    }

    /** Fills the disk that folder stands on (fill, useUpEntries) but for the entries and the
        pages of 4 KB given, which are left; -1 leaves all there are of that kind. True once
        done: then each step that takes an entry, or a page of bytes, takes one of those. */
    static bool leaveRoom (const juce::File& folder, int entries, int pages)
    {
        if (pages >= 0)
        {
            const auto filler = folder.getChildFile ("filler");
            if (! fill (folder) || ::truncate (path (filler).c_str(), filler.getSize() - (juce::int64) pages * 4096) != 0)
                return false;
        }
        if (entries >= 0)
        {
            if (! useUpEntries (folder))
                return false;
            for (int n = 0; n < entries; ++n)
                if (! folder.getChildFile ("entry" + juce::String (n)).deleteFile())
                    return false;
        }
        return true;
    }

    /** Takes away the files with which fill and useUpEntries filled folder's disk: it has room
        again. */
    static void freeRoom (const juce::File& folder)
    {
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*"))
            if (const auto name = file.getFileName(); name == "filler" || (name.startsWith ("entry") && name.substring (5).containsOnly ("0123456789")))
                file.deleteFile();
    }

    /** Makes folder (as it stands, with what it holds) read-only, as a read-only disk is. */
    bool makeReadOnly (const juce::File& folder)
    {
        const auto at = path (folder);
        return record (folder, ::mount (at.c_str(), at.c_str(), nullptr, MS_BIND, nullptr))
               && ::mount (nullptr, at.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }

    /** Takes away what was mounted over folder last. */
    void unmount (const juce::File& folder)
    {
        const auto at = path (folder);
        for (auto it = mounted.rbegin(); it != mounted.rend(); ++it)
            if (*it == at)
            {
                ::umount2 (at.c_str(), MNT_DETACH);
                mounted.erase (std::next (it).base());
                return;
            }
    }

private:
    static std::string path (const juce::File& folder) { return folder.getFullPathName().toStdString(); }

    bool record (const juce::File& folder, int status)
    {
        if (status != 0)
            return false;
        mounted.push_back (path (folder));
        return true;
    }

    std::string problem;
    std::vector<std::string> mounted;
};

} // namespace vornix::test
