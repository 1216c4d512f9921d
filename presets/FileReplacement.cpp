#include "FileReplacement.h"

namespace vornix {

FileReplacement::FileReplacement (const juce::File& file)
    : target (file),
      temporary (file, file.getSiblingFile (file.getFileName() + ".tmp"))
{
    // A file left by an earlier crash would otherwise be appended to.
    if (! temporary.getFile().deleteFile())
        return;

    stream = std::make_unique<juce::FileOutputStream> (temporary.getFile());

    if (! stream->openedOk())
        stream.reset();
}

bool FileReplacement::commit()
{
    if (stream == nullptr)
        return false;

    stream->flush();

    // A write that the system cut short leaves the status alone: the size tells.
    const bool written = stream->getStatus().wasOk() && temporary.getFile().getSize() == stream->getPosition();
    stream.reset();
    return written && temporary.getFile().replaceFileIn (target);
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
