#pragma once

#include "NoFollowFiles.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <string>

namespace vornix {

/**
    A new content for a file, written so that a crash, a power cut or a full disk never
    leaves a half-written or empty file where a good one stood: the content goes to a
    temporary file beside the target (the target's name plus ".tmp", which no "*.xml"
    listing picks up), and commit flushes it to the disk, renames it over the target and
    flushes the folder. Until then, and for good when any write fails or the object goes
    without a commit, the target stays as it was; the temporary file is removed.
*/
class FileReplacement
{
public:
    /** A new content for a file anywhere (one the user chose, the preferences): its folder
        is found as the system names it, and a link standing at the target is replaced, not
        written through. */
    explicit FileReplacement (const juce::File& target);

    /** A new content for the entry name of an open folder of the store: the target must be
        missing or a regular file, which a link, FIFO or device never is. */
    FileReplacement (FileDescriptor folder, const std::string& name);

    ~FileReplacement();

    FileReplacement (const FileReplacement&) = delete;
    FileReplacement& operator= (const FileReplacement&) = delete;

    /** Where the new content goes; null when the temporary file cannot be created. */
    juce::OutputStream* getStream() noexcept;

    /** Puts the new content in the target's place, for good. False, with the target
        unchanged, when a write failed or the content could not be flushed or renamed. */
    bool commit();

private:
    class Stream;

    void begin();
    void discard() noexcept;

    FileDescriptor folder;
    std::string name, temporaryName;
    bool storeEntry = false;
    std::unique_ptr<Stream> stream;
};

/** Replaces a file's content through a FileReplacement. Returns true when the target holds
    the new content. */
bool replaceFileContent (const juce::File& target, const std::function<void (juce::OutputStream&)>& writeContent);

} // namespace vornix
