#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

namespace vornix {

class ProductPaths;

/** The file on disk of a store path (relative to the product's data root, parts joined by
    the record's separator); an invalid file for a path that is empty, absolute or climbs
    out of the root. */
juce::File getStoreFile (const ProductPaths& paths, const juce::String& storePath);

/** Replaces the file of a store path with what writeContent writes, through a temporary
    file beside it: false, with the old file kept, when any step fails. */
bool replaceStoreFile (const ProductPaths* paths, const juce::String& storePath,
                       const std::function<void (juce::OutputStream&)>& writeContent);

/** The whole content of the file of a store path, or nothing when it cannot be read or is
    larger than maxBytes. */
std::optional<juce::MemoryBlock> readStoreFile (const ProductPaths* paths, const juce::String& storePath, juce::int64 maxBytes);

} // namespace vornix
