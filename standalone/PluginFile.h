#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace standalone {

/** The folder of the running program's file, with every symbolic link resolved (so a link
    to the program elsewhere still finds the program's own folder); empty when unknown. */
juce::File getExecutableFolder();

/** A plug-in library installed beside the program: fileName in getExecutableFolder(). No
    setting, variable or registry value can move it elsewhere, so nothing outside the
    installation chooses the code the program runs. */
juce::File getInstalledPluginFile (const juce::String& fileName);

/** The file to load, with every symbolic link resolved, when it is given by an absolute path
    and is a regular file; nothing otherwise (a relative path, a missing file, a folder or a
    device is never handed to the loader). */
std::optional<juce::File> getLoadablePluginFile (const juce::File& file);

} // namespace standalone
