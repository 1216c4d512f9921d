/*
 * Finds the running program's folder through /proc/self/exe and resolves plug-in paths to real
 * files, with the error_code forms of std::filesystem so that a failed lookup becomes an empty
 * result.
 */
#include "PluginFile.h"

#include <filesystem>

namespace standalone {

namespace fs = std::filesystem;

juce::File getExecutableFolder()
{
    std::error_code error;
    const auto program = fs::canonical ("/proc/self/exe", error);

    if (error || ! program.is_absolute())
        return {};

    return juce::File (juce::String (program.parent_path().string()));
}

juce::File getInstalledPluginFile (const juce::String& fileName)
{
    const auto folder = getExecutableFolder();
    // Without this test an unknown folder would still yield a path, made from the name alone.
    return folder == juce::File() ? juce::File() : folder.getChildFile (fileName);
}

std::optional<juce::File> getLoadablePluginFile (const juce::File& file)
{
    const fs::path path (file.getFullPathName().toStdString());

    if (path.empty() || ! path.is_absolute())
        return std::nullopt;

    std::error_code error;
    // canonical fails for a missing file, so that case ends below too.
    const auto resolved = fs::canonical (path, error);

    if (error || ! fs::is_regular_file (resolved, error) || error)
        return std::nullopt;

    return juce::File (juce::String (resolved.string()));
}

} // namespace standalone
