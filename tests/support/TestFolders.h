#pragma once

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

namespace vornix::test {

/** Points XDG_DATA_HOME and XDG_CONFIG_HOME at a fresh temporary folder for the life of a
    test, so that each test starts from a new user's files, whatever the tests before it in
    its program left in the program's home. */
class FreshXdgFolders : public ::testing::Test
{
protected:
    FreshXdgFolders()
        : root (juce::File::createTempFile ("vornix-test"))
    {
        root.createDirectory();
        dataHome = root.getChildFile ("data");
        configHome = root.getChildFile ("config");
        saved[0] = remember ("XDG_DATA_HOME");
        saved[1] = remember ("XDG_CONFIG_HOME");
        saved[2] = remember ("XDG_CONFIG_DIRS");
        ::setenv ("XDG_DATA_HOME", dataHome.getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_CONFIG_HOME", configHome.getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_CONFIG_DIRS", root.getChildFile ("system-config").getFullPathName().toRawUTF8(), 1);
    }

    ~FreshXdgFolders() override
    {
        restore ("XDG_DATA_HOME", saved[0]);
        restore ("XDG_CONFIG_HOME", saved[1]);
        restore ("XDG_CONFIG_DIRS", saved[2]);
        root.deleteRecursively();
    }

    /** A folder inside the temporary root, created. */
    juce::File makeFolder (const juce::String& name) const
    {
        auto folder = root.getChildFile (name);
        folder.createDirectory();
        return folder;
    }

    juce::File root, dataHome, configHome;

private:
    static std::optional<std::string> remember (const char* name)
    {
        const char* value = std::getenv (name);
        return value != nullptr ? std::optional<std::string> (value) : std::nullopt;
    }

    static void restore (const char* name, const std::optional<std::string>& value)
    {
        if (value)
            ::setenv (name, value->c_str(), 1);
        else
            ::unsetenv (name);
    }

    std::optional<std::string> saved[3];
};

/** The temporary files in a folder (names ending ".tmp"): a writer that is done leaves none. */
inline juce::StringArray temporaryFilesIn (const juce::File& folder)
{
    juce::StringArray names;

    for (const auto& file : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*.tmp"))
        names.add (file.getFileName());

    return names;
}

/** Runs f while the system refuses every byte of a file past the first bytes, as a full
    disk does: the refusal holds for root too, which a read-only folder does not.

    The limit is the whole process's, on every file it writes, but for what the program itself
    says meanwhile: its standard output and error, where a run sends them to a file, are kept
    aside while the limit holds and written out after it (TestFolders.cpp). A line logged there
    would be refused, and std::cerr would take no line again for the rest of the program. Any
    other thread's file, though, is refused too: f's test runs no thread that writes files. */
void withFileSizeLimit (rlim_t bytes, const std::function<void()>& f);

} // namespace vornix::test
