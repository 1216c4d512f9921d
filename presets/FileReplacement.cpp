/*
 * Wraps an os::ReplacementFile as a juce::OutputStream, so that code which writes to JUCE streams
 * can produce a file's new content. Content goes in through getStream, stage may follow, and
 * commit ends the work and destroys the stream. The error member keeps the first failure seen
 * here, so getError still answers once the stream is gone.
 */
#include "FileReplacement.h"

#include <fcntl.h>

#include <cerrno>

namespace vornix {

/** The replacement's content as a JUCE stream. */
class FileReplacement::Stream final : public juce::OutputStream
{
public:
    Stream (FileDescriptor folder, const std::string& name, os::ReplacementFile::Target target)
        : file (std::move (folder), name, target)
    {
    }

    void flush() override { file.flush(); }
    bool write (const void* data, size_t size) override { return file.write (data, size); }
    juce::int64 getPosition() override { return file.getPosition(); }
    bool setPosition (juce::int64 newPosition) override { return file.setPosition (newPosition); }

    os::ReplacementFile file;
};

FileReplacement::FileReplacement (const juce::File& target)
{
    FileDescriptor folder (::open (target.getParentDirectory().getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The folder's own refusal (missing, not allowed) is the reason nothing can be written,
    // not the descriptor that is then missing.
    const int folderError = folder.isValid() ? 0 : errno;
    stream = std::make_unique<Stream> (std::move (folder), target.getFileName().toStdString(), os::ReplacementFile::Target::anyEntry);
    // Set from the errno saved before the Stream was built: a value other than 0 outranks whatever
    // the stream reports for its invalid folder.
    error = folderError;
}

FileReplacement::FileReplacement (FileDescriptor parent, const std::string& entryName)
    : stream (std::make_unique<Stream> (std::move (parent), entryName, os::ReplacementFile::Target::missingOrRegularFile))
{
}

FileReplacement::~FileReplacement() = default;

juce::OutputStream* FileReplacement::getStream() noexcept
{
    return stream != nullptr && stream->file.isOpen() ? stream.get() : nullptr;
}

int FileReplacement::getError() const noexcept
{
    return error != 0 || stream == nullptr ? error : stream->file.getError();
}

bool FileReplacement::stage()
{
    if (stream == nullptr)
        return false;

    const bool staged = stream->file.stage();
    error = getError();
    return staged;
}

bool FileReplacement::commit()
{
    if (stream == nullptr)
        return false;

    const bool committed = stream->file.commit();
    // Taken before the reset, since getError has only this member left afterwards. A second commit
    // then returns false and leaves the error as it is.
    error = getError();
    stream.reset();
    return committed;
}

} // namespace vornix
