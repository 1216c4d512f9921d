#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace vornix {

/** Replaces a file's content so that a crash or a full disk never leaves a half-written
    file where a good one stood: the content goes to a temporary file beside the target
    (the target's name plus ".tmp", which no "*.xml" listing picks up), which is then
    renamed over the target. On failure the target stays as it was and the temporary file
    is removed. Returns true when the target holds the new content. */
bool replaceFileContent (const juce::File& target, const std::function<void (juce::OutputStream&)>& writeContent);

} // namespace vornix
