#pragma once

#include "ReplacementFile.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <string>

namespace vornix {

/**
    A new content for a file, written as a JUCE stream: an os::ReplacementFile, which writes
    a temporary file beside the target and puts it in the target's place only at commit,
    flushed to the disk. Until then, and for good when any write fails or the object goes
    without a commit, the target stays as it was.
*/
class FileReplacement
{
public:
    /** A new content for a file anywhere (one the user chose): its folder is found as the
        system names it, and a link standing at the target is replaced, not written
        through. */
    explicit FileReplacement (const juce::File& target);

    /** A new content for the entry name of an open folder of the store: the target must be
        missing or a regular file, which a link, FIFO or device never is. */
    FileReplacement (FileDescriptor folder, const std::string& name);

    ~FileReplacement();

    FileReplacement (const FileReplacement&) = delete;
    FileReplacement& operator= (const FileReplacement&) = delete;

    /** Where the new content goes; null when the temporary file cannot be created. */
    juce::OutputStream* getStream() noexcept;

    /** All of the new content on the disk beside the target, not yet in its place
        (os::ReplacementFile::stage). False when the system refused any of it. */
    bool stage();

    /** Puts the new content in the target's place, for good. False, with the target
        unchanged, when a write failed or the content could not be flushed or renamed. */
    bool commit();

    /** The system's error (an errno value) of the first step that failed, a write among
        them; 0 while none did. */
    int getError() const noexcept;

private:
    class Stream;

    std::unique_ptr<Stream> stream;
    int error = 0;
};

} // namespace vornix
