#include "FileReplacement.h"

#include <fcntl.h>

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
    : stream (std::make_unique<Stream> (FileDescriptor (::open (target.getParentDirectory().getFullPathName().toRawUTF8(),
                                                                O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
                                        target.getFileName().toStdString(), os::ReplacementFile::Target::anyEntry))
{
    error = stream->file.getError();
}

FileReplacement::FileReplacement (FileDescriptor parent, const std::string& entryName)
    : stream (std::make_unique<Stream> (std::move (parent), entryName, os::ReplacementFile::Target::missingOrRegularFile))
{
    error = stream->file.getError();
}

FileReplacement::~FileReplacement() = default;

juce::OutputStream* FileReplacement::getStream() noexcept
{
    return stream != nullptr && stream->file.isOpen() ? stream.get() : nullptr;
}

bool FileReplacement::commit()
{
    if (stream == nullptr)
        return false;

    const bool committed = stream->file.commit();
    error = stream->file.getError();
    stream.reset();
    return committed;
}

} // namespace vornix
