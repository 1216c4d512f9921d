#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>

namespace vornix::bench {

/**
    Data, settings and cache folders of a benchmark's own, so that what it runs starts from a
    new user's files and touches none of the user's: pointed at while it lives, then removed
    with all they hold, and the variables given back their values.
*/
class ScratchHome
{
public:
    ScratchHome()
    {
        root.createDirectory();

        for (size_t i = 0; i < std::size (variables); ++i)
            if (const char* value = std::getenv (variables[i]))
                saved[i] = value;

        ::setenv ("XDG_CONFIG_HOME", root.getChildFile ("config").getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_CONFIG_DIRS", root.getChildFile ("system-config").getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_CACHE_HOME", root.getChildFile ("cache").getFullPathName().toRawUTF8(), 1);
        useDataFolder ("data");
    }

    ~ScratchHome()
    {
        for (size_t i = 0; i < std::size (variables); ++i)
        {
            if (saved[i])
                ::setenv (variables[i], saved[i]->c_str(), 1);
            else
                ::unsetenv (variables[i]);
        }

        root.deleteRecursively();
    }

    ScratchHome (const ScratchHome&) = delete;
    ScratchHome& operator= (const ScratchHome&) = delete;

    /** Points the data folder at the folder of that name in this home, and gives it: the
        product finds its files through the variable each time it looks for them, so several
        stores can be kept side by side and used in turn. */
    juce::File useDataFolder (const juce::String& name)
    {
        dataFolder = root.getChildFile (name);
        dataFolder.createDirectory();
        ::setenv ("XDG_DATA_HOME", dataFolder.getFullPathName().toRawUTF8(), 1);
        return dataFolder;
    }

    /** The product's own folder in the data folder pointed at: its store, its automatic-
        loading folder, its map's files. */
    juce::File productData() const { return dataFolder.getChildFile ("Quarvel/Vornix2"); }

private:
    static constexpr const char* variables[] = { "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_CACHE_HOME" };

    juce::File root { juce::File::createTempFile ("vornix-bench") };
    juce::File dataFolder;
    std::optional<std::string> saved[std::size (variables)];
};

} // namespace vornix::bench
