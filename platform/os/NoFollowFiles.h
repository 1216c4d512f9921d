#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vornix {

/** A descriptor of an open file or folder, closed with the object. */
class FileDescriptor
{
public:
    FileDescriptor() noexcept = default;
    explicit FileDescriptor (int descriptor) noexcept : fd (descriptor) {}
    ~FileDescriptor() { reset(); }

    FileDescriptor (FileDescriptor&& other) noexcept : fd (other.release()) {}
    FileDescriptor& operator= (FileDescriptor&& other) noexcept
    {
        if (this != &other)
            reset (other.release());

        return *this;
    }

    FileDescriptor (const FileDescriptor&) = delete;
    FileDescriptor& operator= (const FileDescriptor&) = delete;

    int get() const noexcept { return fd; }
    bool isValid() const noexcept { return fd >= 0; }
    int release() noexcept
    {
        const int held = fd;
        fd = -1;
        return held;
    }
    void reset (int descriptor = -1) noexcept;

private:
    int fd = -1;
};

/**
    The data folder's files and folders reached the way the store reaches them: from a folder
    already open, one path part at a time, never through a symbolic link. Only plain folders
    are walked through and only regular files are opened; a link, FIFO, device or socket is
    left alone, and a FIFO or device is never opened, so nothing here can wait for a writer.

    Paths are relative, with "/" between their parts; empty, "." and ".." parts are refused.
    Failures answer -1 or false with errno set. The opening calls allocate nothing and take
    no lock: the audio thread reads a preset's parameter file through them.
*/
namespace noFollow {

/** What an entry of a folder is, looked at without following it. */
enum class EntryKind
{
    missing,
    folder,
    regularFile,
    /** A link, FIFO, device or socket, or an entry that cannot be looked at. */
    other
};

EntryKind kindOf (int folder, const char* name) noexcept;

/** Opens the folder at path below folder ("" opens folder itself again). With create,
    missing parts are made with the access mode given. -1 when a part is missing (and not
    made) or is no plain folder; when a part could not be made, errno is the system's
    refusal (EROFS, ENOSPC, EACCES...), never the missing name that follows from it. */
int openFolder (int folder, const char* path, bool create = false, int mode = 0755) noexcept;

/** Opens the folder holding the last part of path, walking the parts before it as
    openFolder does, and points name at that last part (inside path). -1 for a path without
    parts, or a folder that cannot be reached. */
int openParent (int folder, const char* path, const char*& name, bool create = false, int mode = 0755) noexcept;

/** Opens the regular file at path below folder for reading, without waiting. -1 when it is
    missing, no regular file (errno ELOOP for a link, ENODEV for a FIFO, device or socket)
    or larger than maxSize bytes (EFBIG). */
int openFileForReading (int folder, const char* path, long long maxSize) noexcept;

/** Checks that an open descriptor is a regular file of at most maxSize bytes; on failure
    closes it and answers -1 with errno set as openFileForReading does, else the
    descriptor. */
int keepIfRegularFile (int descriptor, long long maxSize) noexcept;

/** The entries of the open folder, but "." and "..", with their kinds; false when it
    cannot be read. */
bool listFolder (int folder, std::vector<std::pair<std::string, EntryKind>>& entries);

/** Removes the entry name of folder. A plain folder goes with everything in it, each entry
    as the listing shows it: sub-folders are entered only when they are plain folders, and
    a link inside is removed itself, never followed. False when anything is left, errno
    telling the first refusal. */
bool removeTree (int folder, const char* name);

/** Renames from (in fromFolder) to to (in toFolder) only when to does not exist. */
bool renameWithoutReplacing (int fromFolder, const char* from, int toFolder, const char* to) noexcept;

/** Flushes the folder's entries to the disk: a rename or a new file in it survives a power
    cut once this returns true. */
bool syncFolder (int folder) noexcept;

} // namespace noFollow

} // namespace vornix
