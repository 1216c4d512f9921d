#include "ReplacementFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string_view>
#include <utility>
#include <vector>

namespace vornix::os {

namespace {

constexpr const char* temporaryExtension = ".tmp";
/** New names tried when one is taken (by a writer of another process namespace with the
    same process number, or a file left there). */
constexpr int namesTried = 8;

/** A number no other name of this process has had, nor, with near certainty, any name of
    another process: the random part keeps processes of other namespaces apart. */
std::string uniquePart()
{
    static std::atomic<unsigned long> count { 0 };
    const auto n = ++count;
    unsigned long long random = 0;

    if (::getrandom (&random, sizeof (random), GRND_NONBLOCK) != (ssize_t) sizeof (random))
    {
        timespec now {};
        ::clock_gettime (CLOCK_MONOTONIC, &now);
        random = ((unsigned long long) now.tv_sec * 1000000007ull) ^ (unsigned long long) now.tv_nsec ^ ((unsigned long long) n << 32);
    }

    char text[64];
    std::snprintf (text, sizeof (text), "%ld-%lu-%016llx", (long) ::getpid(), n, random);
    return text;
}

bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }
bool isHexDigit (char c) noexcept { return isDigit (c) || (c >= 'a' && c <= 'f'); }

/** The process number a temporary file's unique part names, 0 when it names none (the
    older form). Assumes isTemporaryNameOf. */
pid_t processOf (const std::string& target, const std::string& entry) noexcept
{
    if (entry.size() <= target.size() + 1 + std::strlen (temporaryExtension))
        return 0;

    long long number = 0;

    for (size_t i = target.size() + 1; i < entry.size() && isDigit (entry[i]); ++i)
        number = std::min (number * 10 + (entry[i] - '0'), 1ll << 31);

    return (pid_t) number;
}

/** True when the process runs, or might: only "no such process" says it does not. */
bool mayRun (pid_t process) noexcept
{
    return process < 0 || ::kill (process, 0) == 0 || errno != ESRCH;
}

/** Why what stands at name is not replaced: a link, a folder, or a FIFO, device or socket. */
int refusalOf (int folder, const char* name) noexcept
{
    struct stat seen {};

    if (::fstatat (folder, name, &seen, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;

    return S_ISLNK (seen.st_mode) ? ELOOP : S_ISDIR (seen.st_mode) ? EISDIR : ENODEV;
}

bool isSameFile (const struct stat& a, const struct stat& b) noexcept
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

/** True when text is the unique part of a temporary file's name: "<digits>-<digits>-<hex>". */
bool isUniquePart (std::string_view text) noexcept
{
    size_t at = 0;

    const auto run = [&] (bool (*accepted) (char) noexcept) {
        const auto begin = at;

        while (at < text.size() && accepted (text[at]))
            ++at;

        return at > begin;
    };

    return run (isDigit) && at < text.size() && text[at++] == '-' && run (isDigit) && at < text.size() && text[at++] == '-'
           && run (isHexDigit) && at == text.size();
}

} // namespace

bool ReplacementFile::isTemporaryNameOf (const std::string& target, const std::string& entry)
{
    const std::string_view extension (temporaryExtension);

    if (entry.size() == target.size() + extension.size() && entry.compare (0, target.size(), target) == 0
        && entry.compare (target.size(), extension.size(), extension) == 0)
        return true;

    // <target>.<unique part>.tmp
    return entry.size() > target.size() + 1 + extension.size() && entry.compare (0, target.size(), target) == 0
           && entry[target.size()] == '.' && isTemporaryName (entry)
           && entry.find ('.', target.size() + 1) == entry.size() - extension.size();
}

bool ReplacementFile::isTemporaryName (std::string_view entry) noexcept
{
    const std::string_view extension (temporaryExtension);

    if (entry.size() <= extension.size() || entry.substr (entry.size() - extension.size()) != extension)
        return false;

    const auto stem = entry.substr (0, entry.size() - extension.size());
    const auto dot = stem.rfind ('.');
    return dot != std::string_view::npos && dot > 0 && isUniquePart (stem.substr (dot + 1));
}

ReplacementFile::ReplacementFile (FileDescriptor parent, std::string entryName, Target kind)
    : folder (std::move (parent)), name (std::move (entryName)), target (kind)
{
    if (! folder.isValid() || name.empty() || name == "." || name == ".." || name.find ('/') != std::string::npos)
    {
        fail (folder.isValid() ? EINVAL : EBADF);
        return;
    }

    if (! isReplaceable())
    {
        fail (refusalOf (folder.get(), name.c_str()));
        return;
    }

    removeAbandonedTemporaries();
    openTemporary();
}

ReplacementFile::~ReplacementFile()
{
    discard();
}

void ReplacementFile::fail (int errorNumber) noexcept
{
    failed = true;

    if (error == 0)
        error = errorNumber != 0 ? errorNumber : EIO;
}

bool ReplacementFile::openTemporary() noexcept
{
    // Made private while it is written when it replaces a file (commit gives it that file's
    // mode); a new file is made as any file is.
    const int mode = noFollow::kindOf (folder.get(), name.c_str()) == noFollow::EntryKind::regularFile ? 0600 : 0644;

    for (int attempt = 0; attempt < namesTried; ++attempt)
    {
        std::string candidate;

        try
        {
            candidate = name + "." + uniquePart() + temporaryExtension;
        }
        catch (...)
        {
            fail (ENOMEM);
            return false;
        }

        FileDescriptor made (::openat (folder.get(), candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, (mode_t) mode));

        if (! made.isValid())
        {
            if (errno == EEXIST)
                continue;

            fail (errno);
            return false;
        }

        // Locked for as long as it is this writer's: a file whose lock is free is nobody's
        // once its process has ended. A lock taken meanwhile is a cleaner's that found it
        // unlocked in this moment: the name is given up for another.
        if (::flock (made.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        {
            ::unlinkat (folder.get(), candidate.c_str(), 0);
            continue;
        }

        temporaryName = std::move (candidate);
        file = std::move (made);
        return true;
    }

    fail (EEXIST);
    return false;
}

void ReplacementFile::removeAbandonedTemporaries()
{
    std::vector<std::pair<std::string, noFollow::EntryKind>> entries;

    try
    {
        if (! noFollow::listFolder (folder.get(), entries))
            return;
    }
    catch (...)
    {
        return;
    }

    const auto now = std::time (nullptr);

    for (const auto& [entry, kind] : entries)
    {
        if (kind != noFollow::EntryKind::regularFile || ! isTemporaryNameOf (name, entry))
            continue;

        const FileDescriptor left (noFollow::keepIfRegularFile (
            ::openat (folder.get(), entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC), 1ll << 62));
        struct stat seen {}, named {};

        if (! left.isValid() || ::fstat (left.get(), &seen) != 0)
            continue;

        // A live writer locks its file the moment it has made it: only a file whose process
        // has ended, or that has waited far longer than that moment, may be one whose lock
        // is free because its writer is gone. The older form, "<target>.tmp", was never
        // locked and names no process: whoever made it is gone unless it holds a lock now.
        const auto process = processOf (name, entry);
        const bool old = now - seen.st_mtime > abandonedAfterSeconds;

        if (process != 0 && ! old && mayRun (process))
            continue;

        if (::flock (left.get(), LOCK_EX | LOCK_NB) != 0)
            continue;

        // Removed while locked here, and only when the name still names the file locked.
        if (::fstatat (folder.get(), entry.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && isSameFile (seen, named))
            ::unlinkat (folder.get(), entry.c_str(), 0);
    }
}

bool ReplacementFile::isReplaceable() const noexcept
{
    switch (noFollow::kindOf (folder.get(), name.c_str()))
    {
        case noFollow::EntryKind::missing:
        case noFollow::EntryKind::regularFile: return true;
        case noFollow::EntryKind::other:       return target == Target::anyEntry;
        case noFollow::EntryKind::folder:      break;
    }

    return false;
}

bool ReplacementFile::holdsTemporaryName() const noexcept
{
    struct stat own {}, named {};
    return file.isValid() && ::fstat (file.get(), &own) == 0
           && ::fstatat (folder.get(), temporaryName.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && isSameFile (own, named);
}

void ReplacementFile::flush() noexcept
{
    const char* bytes = buffer.data();
    size_t left = used;

    while (left > 0 && ! failed)
    {
        const auto written = ::write (file.get(), bytes, left);

        if (written < 0 && errno == EINTR)
            continue;

        if (written <= 0)
        {
            fail (written < 0 ? errno : ENOSPC);
            break;
        }

        bytes += written;
        left -= (size_t) written;
    }

    used = 0;
}

bool ReplacementFile::write (const void* data, size_t size) noexcept
{
    // A staged content is what the disk holds already: nothing is added behind it.
    if (! file.isValid() || staged)
        return false;

    const auto* bytes = static_cast<const char*> (data);

    while (size > 0 && ! failed)
    {
        if (used == buffer.size())
            flush();

        const auto taken = std::min (size, buffer.size() - used);
        std::memcpy (buffer.data() + used, bytes, taken);
        used += taken;
        position += (long long) taken;
        bytes += taken;
        size -= taken;
    }

    return ! failed;
}

bool ReplacementFile::setPosition (long long newPosition) noexcept
{
    flush();

    if (failed || staged || ! file.isValid())
        return false;

    if (::lseek (file.get(), (off_t) newPosition, SEEK_SET) < 0)
    {
        fail (errno);
        return false;
    }

    position = newPosition;
    return true;
}

void ReplacementFile::discard() noexcept
{
    if (! file.isValid())
        return;

    // Still locked here: nobody else removes or reuses the name meanwhile.
    if (holdsTemporaryName())
        ::unlinkat (folder.get(), temporaryName.c_str(), 0);

    file.reset();
}

bool ReplacementFile::stage() noexcept
{
    if (! file.isValid())
    {
        fail (EBADF);
        return false;
    }

    if (staged)
        return ! failed;

    flush();

    // The content takes the access the user gave the file it replaces (a map kept private
    // stays private); a new file keeps the mode it was made with.
    struct stat replaced {};

    if (! failed && ::fstatat (folder.get(), name.c_str(), &replaced, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG (replaced.st_mode)
        && ::fchmod (file.get(), replaced.st_mode & 07777) != 0)
        fail (errno);

    if (! failed && ::fsync (file.get()) != 0)
        fail (errno);

    staged = ! failed;
    return staged;
}

bool ReplacementFile::commit() noexcept
{
    if (! stage())
    {
        discard();
        return false;
    }

    if (! failed && ! isReplaceable())
        fail (refusalOf (folder.get(), name.c_str()));

    // The name must still be this writer's own file: what else stood there is never put in
    // the target's place.
    if (! failed && ! holdsTemporaryName())
        fail (ENOENT);

    if (! failed && ::renameat (folder.get(), temporaryName.c_str(), folder.get(), name.c_str()) != 0)
        fail (errno);

    if (failed)
    {
        discard();
        return false;
    }

    // The new content stands either way; the flush makes the rename last through a power cut.
    noFollow::syncFolder (folder.get());

    // The target is this writer's file, or a later writer's that replaced it since (this
    // file then has no name left); anything else means the rename moved another file.
    struct stat own {}, now {};
    const bool stands = ::fstat (file.get(), &own) == 0
                        && ((::fstatat (folder.get(), name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && isSameFile (own, now))
                            || own.st_nlink == 0);
    file.reset();

    if (! stands)
        fail (ESTALE);

    return stands;
}

} // namespace vornix::os
