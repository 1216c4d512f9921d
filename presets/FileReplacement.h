#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace vornix {

/**
    A new content for a file, written so that a crash or a full disk never leaves a
    half-written file where a good one stood: the content goes to a temporary file beside
    the target (the target's name plus ".tmp", which no "*.xml" listing picks up), and
    commit renames it over the target. Until then, and for good when any write fails or the
    object goes without a commit, the target stays as it was; the temporary file is removed.
*/
class FileReplacement
{
public:
    explicit FileReplacement (const juce::File& target);

    /** Where the new content goes; null when the temporary file cannot be created. */
    juce::OutputStream* getStream() noexcept { return stream.get(); }

    /** Flushes the new content and puts it in the target's place. False, with the target
        unchanged, when a write failed or the rename did. */
    bool commit();

private:
    juce::File target;
    juce::TemporaryFile temporary;
    std::unique_ptr<juce::FileOutputStream> stream;
};

/** Replaces a file's content through a FileReplacement. Returns true when the target holds
    the new content. */
bool replaceFileContent (const juce::File& target, const std::function<void (juce::OutputStream&)>& writeContent);

} // namespace vornix
