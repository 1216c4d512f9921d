/*
 * Turns store paths into files under the product's data folder, and reads or replaces them there.
 * The reader and the writer both go through getStoreFile, so the rules for a path sit in one
 * place, and its invalid File makes them give up with an empty optional or false.
 */
#include "MapFiles.h"

#include "FileReplacement.h"
#include "ProductPaths.h"

namespace vornix {

juce::File getStoreFile (const ProductPaths& paths, const juce::String& storePath)
{
    auto parts = juce::StringArray::fromTokens (storePath.replace (paths.getSeparator(), "/"), "/", {});

    if (parts.isEmpty() || parts[0].isEmpty())
        return {};

    const auto root = getDataFolder (productFolderName, paths.getRegistryKey());

    if (root == juce::File())
        return {};

    auto file = root;

    for (auto& part : parts)
    {
        // Tested part by part because getChildFile resolves "..": "a/../../b" would leave the
        // root. A doubled separator, as in "a//b", is refused too.
        if (part.isEmpty() || part == "." || part == "..")
            return {};

        file = file.getChildFile (part);
    }

    return file;
}

bool replaceStoreFile (const ProductPaths* paths, const juce::String& storePath,
                       const std::function<void (juce::OutputStream&)>& writeContent)
{
    if (paths == nullptr)
        return false;

    const auto file = getStoreFile (*paths, storePath);

    if (file == juce::File() || ! file.getParentDirectory().createDirectory())
        return false;

    return replaceFileContent (file, writeContent);
}

std::optional<juce::MemoryBlock> readStoreFile (const ProductPaths* paths, const juce::String& storePath, juce::int64 maxBytes)
{
    if (paths == nullptr)
        return std::nullopt;

    const auto file = getStoreFile (*paths, storePath);

    // The size is compared before loading, so a file over the limit is refused without being read.
    if (file == juce::File() || ! file.existsAsFile() || file.getSize() > maxBytes)
        return std::nullopt;

    juce::MemoryBlock content;

    if (! file.loadFileAsData (content))
        return std::nullopt;

    return content;
}

} // namespace vornix
