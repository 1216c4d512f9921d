#pragma once

// The damaged forms in which a file of the product's own may be met (links out of the data
// folder, a FIFO, a device, a sparse file of 100 GB, hostile XML), and the checks every one
// of them must pass: the product reads past it without a crash, with bounded memory, and
// changes nothing outside the data folder.

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace vornix::test {

using Lines = std::vector<std::string>;

/** Every entry below folder, links not followed: "path/" for a folder, "path -> target" for
    a link, "path|" for anything else that is no regular file, and "path=content" (or its
    size, for a large one) for a file. */
inline Lines snapshot (const juce::File& folder)
{
    namespace fs = std::filesystem;
    Lines entries;
    const fs::path base (folder.getFullPathName().toStdString());
    std::error_code error;

    for (auto it = fs::recursive_directory_iterator (base, error); ! error && it != fs::recursive_directory_iterator(); it.increment (error))
    {
        const auto& entry = *it;
        const auto path = fs::relative (entry.path(), base).string();
        const auto status = fs::symlink_status (entry.path());

        if (fs::is_symlink (status))
            entries.push_back (path + " -> " + fs::read_symlink (entry.path()).string());
        else if (fs::is_directory (status))
            entries.push_back (path + "/");
        else if (! fs::is_regular_file (status))
            entries.push_back (path + "|");
        else if (fs::file_size (entry.path()) > 4096)
            entries.push_back (path + "=" + std::to_string (fs::file_size (entry.path())) + " bytes");
        else
            entries.push_back (path + "=" + juce::File (entry.path().string()).loadFileAsString().toStdString());
    }

    std::sort (entries.begin(), entries.end());
    return entries;
}

/** The peak growth of the process's resident memory while f runs, in bytes. The peak is
    reset first, so only what f adds counts. Under AddressSanitizer freed memory is held back
    for a while and new blocks take fresh pages, so this counts about all that f allocates:
    an upper bound of its peak. */
inline long long residentGrowth (const std::function<void()>& f)
{
    const auto statusLine = [] (const char* key) {
        std::ifstream status ("/proc/self/status");
        std::string line;

        while (std::getline (status, line))
            if (line.rfind (key, 0) == 0)
                return std::stoll (line.substr (std::strlen (key))) * 1024;

        return 0LL;
    };

    const auto before = statusLine ("VmRSS:");
    std::ofstream ("/proc/self/clear_refs") << "5";
    f();
    return statusLine ("VmHWM:") - before;
}

/** One damaged form of a file: apply puts it where the file belongs, with outside a folder
    beside the data folder that links may lead into. */
struct FileDamage
{
    std::string name;
    std::function<void (const juce::File& file, const juce::File& outside)> apply;
};

/** The name of the file that a dangling link leads to: it must never come to be. */
inline constexpr const char* createdThroughLink = "created-through-link";
/** The file outside the data folder that a link leads to: it must never change. */
inline constexpr const char* victim = "victim";

/** Puts damage at file: whatever stood there goes first, and its folder is made. */
inline void placeAt (const juce::File& file, const std::function<bool (const char* path)>& make)
{
    file.getParentDirectory().createDirectory();
    std::filesystem::remove_all (file.getFullPathName().toStdString());
    ASSERT_TRUE (make (file.getFullPathName().toRawUTF8())) << file.getFullPathName();
}

inline void placeLink (const juce::File& file, const juce::String& target)
{
    placeAt (file, [&] (const char* path) { return ::symlink (target.toRawUTF8(), path) == 0; });
}

/** A damage that is the file's content. */
inline FileDamage contentDamage (std::string name, std::string content)
{
    return { std::move (name), [content] (const juce::File& file, const juce::File&) {
                placeAt (file, [&] (const char* path) {
                    std::ofstream out (path, std::ios::binary);
                    out << content;
                    return out.good();
                });
            } };
}

/** The forms that stand in any file's place and are no regular file: a link to nothing
    outside the data folder, a link to a file outside it, a FIFO that no one writes, and a
    link to /dev/zero. */
inline std::vector<FileDamage> linkAndDeviceDamages()
{
    return {
        { "a dangling link out of the data folder",
          [] (const juce::File& file, const juce::File& outside) { placeLink (file, outside.getChildFile (createdThroughLink).getFullPathName()); } },
        { "a link to a file outside the data folder",
          [] (const juce::File& file, const juce::File& outside) { placeLink (file, outside.getChildFile (victim).getFullPathName()); } },
        { "a FIFO", [] (const juce::File& file, const juce::File&) { placeAt (file, [] (const char* path) { return ::mkfifo (path, 0644) == 0; }); } },
        { "a link to /dev/zero", [] (const juce::File& file, const juce::File&) { placeLink (file, "/dev/zero"); } },
    };
}

/** The forms of linkAndDeviceDamages, and a sparse file of 100 GB (which takes no disk
    space). */
inline std::vector<FileDamage> placeDamages()
{
    auto damages = linkAndDeviceDamages();
    damages.push_back ({ "a sparse file of 100 GB", [] (const juce::File& file, const juce::File&) {
                            placeAt (file, [] (const char* path) {
                                std::ofstream (path).put ('<');
                                return ::truncate (path, 100LL * 1024 * 1024 * 1024) == 0;
                            });
                        } });
    return damages;
}

/** XML that no parser may be handed: nested 100,000 deep, a document type that names a FIFO
    outside the data folder or /dev/zero for the parser to fetch, and entities that expand
    into each other. */
inline std::vector<FileDamage> xmlDamages (const juce::File& outside)
{
    std::string deep = "<?xml version=\"1.0\"?>\n";

    for (int i = 0; i < 100000; ++i)
        deep += "<a>";

    const auto fifo = outside.getChildFile ("fifo").getFullPathName().toStdString();
    std::string entities = "<!DOCTYPE PROPERTIES [<!ENTITY a \"&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY b \"&a;\">]>\n"
                           "<PROPERTIES><VALUE name=\"default\" val=\"&a;\"/></PROPERTIES>\n";

    return {
        contentDamage ("XML nested 100,000 deep", deep),
        { "a document type naming a FIFO",
          [fifo] (const juce::File& file, const juce::File&) {
              ::mkfifo (fifo.c_str(), 0644);
              contentDamage ({}, "<?xml version=\"1.0\"?>\n<!DOCTYPE PROPERTIES SYSTEM \"" + fifo + "\">\n<PROPERTIES>&x;</PROPERTIES>\n")
                  .apply (file, {});
          } },
        contentDamage ("a document type naming /dev/zero",
                       "<?xml version=\"1.0\"?>\n<!DOCTYPE map SYSTEM \"/dev/zero\">\n<map name=\"x\" id=\"1\">&x;</map>\n"),
        contentDamage ("entities that expand into each other", entities),
    };
}

/** A folder beside the data folder that links lead into, made afresh: it holds the victim
    file, and a dangling link leads to a file in it that must never be made. */
inline void makeOutside (const juce::File& outside)
{
    outside.deleteRecursively();
    outside.createDirectory();
    outside.getChildFile (victim).replaceWithText ("the user's own file\n");
}

/** The limit of what reading a damaged file may cost in memory: a real file of the product
    is read in far less; a damaged one once took gigabytes. */
inline constexpr long long damagedFileMemoryLimit = 64LL * 1024 * 1024;

/**
    Runs each damage of the table: prepare makes the data folder afresh, the damage is
    placed at file, use does with it what the product does (under watch of its memory),
    and check looks at the result. Every row must change nothing outside the data folder
    and stay within damagedFileMemoryLimit.
*/
inline void runDamageTable (const std::vector<FileDamage>& damages, const juce::File& file, const juce::File& outside,
                            const std::function<void()>& prepare, const std::function<void()>& use,
                            const std::function<void (const FileDamage&)>& check = {})
{
    for (const auto& damage : damages)
    {
        SCOPED_TRACE (damage.name);
        makeOutside (outside);
        prepare();
        damage.apply (file, outside);
        const auto outsideBefore = snapshot (outside);

        EXPECT_LT (residentGrowth (use), damagedFileMemoryLimit);
        EXPECT_EQ (outsideBefore, snapshot (outside)) << "nothing outside the data folder changed";

        if (check)
            check (damage);
    }
}

} // namespace vornix::test
