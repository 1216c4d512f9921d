#include "NoFollowFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace vornix {

void FileDescriptor::reset (int descriptor) noexcept
{
    if (fd >= 0)
        ::close (fd);

    fd = descriptor;
}

namespace noFollow {

namespace {

/** A folder is entered only when it is one: a link fails with ELOOP, anything else with
    ENOTDIR, and neither is ever opened (O_DIRECTORY is checked before a FIFO would wait). */
constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

using Part = char[NAME_MAX + 1];

bool isPlainPart (const char* part) noexcept
{
    return *part != 0 && std::strcmp (part, ".") != 0 && std::strcmp (part, "..") != 0;
}

/** Copies the part of the path at cursor into part and moves the cursor past it and its
    "/". False for an empty, "." or ".." part, or one longer than a name can be. */
bool takePart (const char*& cursor, Part& part) noexcept
{
    const char* end = std::strchr (cursor, '/');

    if (end == nullptr)
        end = cursor + std::strlen (cursor);

    const auto length = (size_t) (end - cursor);

    if (length > NAME_MAX)
    {
        errno = ENAMETOOLONG;
        return false;
    }

    std::memcpy (part, cursor, length);
    part[length] = 0;

    if (! isPlainPart (part))
    {
        errno = EINVAL;
        return false;
    }

    cursor = *end != 0 ? end + 1 : end;
    return true;
}

/** Closes the descriptor without letting the close change errno. */
void closeKeepingError (int descriptor) noexcept
{
    const int error = errno;
    ::close (descriptor);
    errno = error;
}

} // namespace

EntryKind kindOf (int folder, const char* name) noexcept
{
    struct stat info {};

    if (::fstatat (folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? EntryKind::missing : EntryKind::other;

    if (S_ISDIR (info.st_mode))
        return EntryKind::folder;

    return S_ISREG (info.st_mode) ? EntryKind::regularFile : EntryKind::other;
}

int openFolder (int folder, const char* path, bool create, int mode) noexcept
{
    int current = ::openat (folder, ".", folderFlags);

    for (const char* cursor = path; current >= 0 && *cursor != 0;)
    {
        Part part;

        if (! takePart (cursor, part))
        {
            closeKeepingError (current);
            return -1;
        }

        int next = ::openat (current, part, folderFlags);

        if (next < 0 && errno == ENOENT && create)
        {
            // A folder made is flushed into its parent, so that what is written in it next
            // is not lost with it at a power cut.
            const bool made = ::mkdirat (current, part, (mode_t) mode) == 0;
            const int refusal = made ? 0 : errno;

            if (made)
                ::fsync (current);

            next = ::openat (current, part, folderFlags);

            // The open that follows a refused folder finds nothing there: the refusal (a
            // read-only or full disk) is the reason, not the missing name. A folder that
            // another writer made meanwhile (EEXIST) is opened as any other.
            if (next < 0 && refusal != 0 && refusal != EEXIST)
                errno = refusal;
        }

        closeKeepingError (current);
        current = next;
    }

    return current;
}

int openParent (int folder, const char* path, const char*& name, bool create, int mode) noexcept
{
    const char* slash = std::strrchr (path, '/');
    name = slash != nullptr ? slash + 1 : path;

    if (! isPlainPart (name))
    {
        errno = EINVAL;
        return -1;
    }

    if (slash == nullptr)
        return openFolder (folder, "", false);

    char parent[PATH_MAX];
    const auto length = (size_t) (slash - path);

    if (length >= sizeof (parent))
    {
        errno = ENAMETOOLONG;
        return -1;
    }

    std::memcpy (parent, path, length);
    parent[length] = 0;
    return openFolder (folder, parent, create, mode);
}

int keepIfRegularFile (int descriptor, long long maxSize) noexcept
{
    if (descriptor < 0)
        return -1;

    struct stat info {};

    if (::fstat (descriptor, &info) != 0)
    {
        closeKeepingError (descriptor);
        return -1;
    }

    if (! S_ISREG (info.st_mode) || info.st_size > maxSize)
    {
        ::close (descriptor);
        errno = S_ISREG (info.st_mode) ? EFBIG : ENODEV;
        return -1;
    }

    return descriptor;
}

int openFileForReading (int folder, const char* path, long long maxSize) noexcept
{
    const char* name = nullptr;
    const int parent = openParent (folder, path, name);

    if (parent < 0)
        return -1;

    // Looked at before it is opened: a FIFO or a device is never opened at all.
    struct stat seen {};
    int file = -1;

    if (::fstatat (parent, name, &seen, AT_SYMLINK_NOFOLLOW) != 0)
    {
        closeKeepingError (parent);
        return -1;
    }

    if (S_ISLNK (seen.st_mode))
        errno = ELOOP;
    else if (! S_ISREG (seen.st_mode))
        errno = ENODEV;
    else
        file = ::openat (parent, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);

    closeKeepingError (parent);
    return keepIfRegularFile (file, maxSize);
}

bool listFolder (int folder, std::vector<std::pair<std::string, EntryKind>>& entries)
{
    const int copy = ::openat (folder, ".", folderFlags);
    DIR* stream = copy >= 0 ? ::fdopendir (copy) : nullptr;

    if (stream == nullptr)
    {
        if (copy >= 0)
            ::close (copy);

        return false;
    }

    while (const dirent* entry = ::readdir (stream))
    {
        if (! isPlainPart (entry->d_name))
            continue;

        EntryKind kind = EntryKind::other;

        if (entry->d_type == DT_DIR)
            kind = EntryKind::folder;
        else if (entry->d_type == DT_REG)
            kind = EntryKind::regularFile;
        else if (entry->d_type == DT_UNKNOWN)
            kind = kindOf (::dirfd (stream), entry->d_name);

        entries.emplace_back (entry->d_name, kind);
    }

    ::closedir (stream);
    return true;
}

bool removeTree (int folder, const char* name)
{
    switch (kindOf (folder, name))
    {
        case EntryKind::missing:
            return true;

        case EntryKind::folder:
            break;

        case EntryKind::regularFile:
        case EntryKind::other:
            // A link goes itself: what it leads to is never touched.
            return ::unlinkat (folder, name, 0) == 0 || errno == ENOENT;
    }

    const FileDescriptor inside (::openat (folder, name, folderFlags));
    std::vector<std::pair<std::string, EntryKind>> entries;

    if (! inside.isValid() || ! listFolder (inside.get(), entries))
        return false;

    // What the system refused first is the reason: the folder that stays because of it is
    // then only "not empty".
    int firstRefusal = 0;

    for (const auto& entry : entries)
        if (! removeTree (inside.get(), entry.first.c_str()) && firstRefusal == 0)
            firstRefusal = errno;

    if (::unlinkat (folder, name, AT_REMOVEDIR) == 0 && firstRefusal == 0)
        return true;

    if (firstRefusal != 0)
        errno = firstRefusal;

    return false;
}

bool renameWithoutReplacing (int fromFolder, const char* from, int toFolder, const char* to) noexcept
{
    if (::renameat2 (fromFolder, from, toFolder, to, RENAME_NOREPLACE) == 0)
        return true;

    // A file system that cannot promise it is asked after a look.
    if (errno != EINVAL && errno != ENOSYS)
        return false;

    if (kindOf (toFolder, to) != EntryKind::missing)
    {
        errno = EEXIST;
        return false;
    }

    return ::renameat (fromFolder, from, toFolder, to) == 0;
}

bool syncFolder (int folder) noexcept
{
    return ::fsync (folder) == 0;
}

} // namespace noFollow

} // namespace vornix
