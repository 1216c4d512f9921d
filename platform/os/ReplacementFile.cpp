#include "ReplacementFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vornix::os {

ReplacementFile::ReplacementFile (FileDescriptor parent, std::string entryName, Target kind)
    : folder (std::move (parent)), name (std::move (entryName)), target (kind)
{
    if (! folder.isValid() || name.empty() || name == "." || name == ".." || name.find ('/') != std::string::npos)
        return;

    temporaryName = name + ".tmp";

    // A temporary file left by an earlier crash goes; anything else by that name stays,
    // and then nothing is written.
    const auto left = noFollow::kindOf (folder.get(), temporaryName.c_str());

    if (left == noFollow::EntryKind::regularFile)
        ::unlinkat (folder.get(), temporaryName.c_str(), 0);
    else if (left != noFollow::EntryKind::missing)
        return;

    if (! isReplaceable())
        return;

    file.reset (::openat (folder.get(), temporaryName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
}

ReplacementFile::~ReplacementFile()
{
    discard();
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
            failed = true;
            break;
        }

        bytes += written;
        left -= (size_t) written;
    }

    used = 0;
}

bool ReplacementFile::write (const void* data, size_t size) noexcept
{
    if (! file.isValid())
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

    if (failed || ! file.isValid() || ::lseek (file.get(), (off_t) newPosition, SEEK_SET) < 0)
        return false;

    position = newPosition;
    return true;
}

void ReplacementFile::discard() noexcept
{
    if (! file.isValid())
        return;

    file.reset();
    ::unlinkat (folder.get(), temporaryName.c_str(), 0);
}

bool ReplacementFile::commit() noexcept
{
    if (! file.isValid())
        return false;

    flush();
    const bool whole = ! failed && ::fsync (file.get()) == 0;
    const bool closed = ::close (file.release()) == 0;

    if (! whole || ! closed || ! isReplaceable()
        || ::renameat (folder.get(), temporaryName.c_str(), folder.get(), name.c_str()) != 0)
    {
        ::unlinkat (folder.get(), temporaryName.c_str(), 0);
        return false;
    }

    // The new content stands either way; the flush makes the rename last through a power cut.
    noFollow::syncFolder (folder.get());
    return true;
}

} // namespace vornix::os
