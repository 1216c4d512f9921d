#include "FileReplacement.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace vornix {

/** The temporary file's output: buffered, and failed for good at the first write that the
    system refuses or cuts short. */
class FileReplacement::Stream final : public juce::OutputStream
{
public:
    explicit Stream (FileDescriptor file) : descriptor (std::move (file)) {}

    void flush() override
    {
        const char* bytes = buffer.data();
        size_t left = used;

        while (left > 0 && ! failed)
        {
            const auto written = ::write (descriptor.get(), bytes, left);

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

    bool write (const void* data, size_t size) override
    {
        const auto* bytes = static_cast<const char*> (data);

        while (size > 0 && ! failed)
        {
            if (used == buffer.size())
                flush();

            const auto taken = std::min (size, buffer.size() - used);
            std::memcpy (buffer.data() + used, bytes, taken);
            used += taken;
            position += (juce::int64) taken;
            bytes += taken;
            size -= taken;
        }

        return ! failed;
    }

    juce::int64 getPosition() override { return position; }

    bool setPosition (juce::int64 newPosition) override
    {
        flush();

        if (failed || ::lseek (descriptor.get(), (off_t) newPosition, SEEK_SET) < 0)
            return false;

        position = newPosition;
        return true;
    }

    /** Flushes the content to the disk and closes the file: true when all of it is there. */
    bool finish()
    {
        flush();
        const bool whole = ! failed && ::fsync (descriptor.get()) == 0;
        return ::close (descriptor.release()) == 0 && whole;
    }

private:
    FileDescriptor descriptor;
    std::array<char, 4096> buffer {};
    size_t used = 0;
    juce::int64 position = 0;
    bool failed = false;
};

FileReplacement::FileReplacement (const juce::File& target)
    : folder (::open (target.getParentDirectory().getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
      name (target.getFileName().toStdString())
{
    begin();
}

FileReplacement::FileReplacement (FileDescriptor parent, const std::string& entryName)
    : folder (std::move (parent)), name (entryName), storeEntry (true)
{
    begin();
}

FileReplacement::~FileReplacement()
{
    discard();
}

void FileReplacement::begin()
{
    if (! folder.isValid() || name.empty())
        return;

    temporaryName = name + ".tmp";

    // A temporary file left by an earlier crash goes; anything else by that name stays,
    // and then nothing is written.
    const auto left = noFollow::kindOf (folder.get(), temporaryName.c_str());

    if (left == noFollow::EntryKind::regularFile)
        ::unlinkat (folder.get(), temporaryName.c_str(), 0);
    else if (left != noFollow::EntryKind::missing)
        return;

    FileDescriptor file (::openat (folder.get(), temporaryName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));

    if (file.isValid())
        stream = std::make_unique<Stream> (std::move (file));
}

juce::OutputStream* FileReplacement::getStream() noexcept
{
    return stream.get();
}

void FileReplacement::discard() noexcept
{
    if (stream == nullptr)
        return;

    stream.reset();
    ::unlinkat (folder.get(), temporaryName.c_str(), 0);
}

bool FileReplacement::commit()
{
    if (stream == nullptr)
        return false;

    const bool written = stream->finish();
    const auto target = noFollow::kindOf (folder.get(), name.c_str());
    const bool replaceable = target == noFollow::EntryKind::missing || target == noFollow::EntryKind::regularFile
                             || (! storeEntry && target == noFollow::EntryKind::other);

    if (! written || ! replaceable || ::renameat (folder.get(), temporaryName.c_str(), folder.get(), name.c_str()) != 0)
    {
        discard();
        return false;
    }

    stream.reset();

    // The new content stands either way; the flush makes the rename last through a power cut.
    noFollow::syncFolder (folder.get());
    return true;
}

bool replaceFileContent (const juce::File& target, const std::function<void (juce::OutputStream&)>& writeContent)
{
    FileReplacement replacement (target);

    if (replacement.getStream() == nullptr)
        return false;

    writeContent (*replacement.getStream());
    return replacement.commit();
}

} // namespace vornix
