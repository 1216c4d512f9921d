/*
 * Checks the path and string helpers with tables of fixed inputs, and the module path and known
 * folders against the running process and its environment.
 */
#include "PathHelpers.h"

#include <gtest/gtest.h>

#include <string>

using namespace Quarvel;

namespace {

struct PathCase
{
    std::string path, fileName, withoutExtension, parent;
};

TEST (PathHelpers, SplitPathsIntoFolderNameAndExtension)
{
    // Only a dot in the last part of the path starts an extension: /plug.ins/Ponteva stays whole,
    // and archive.tar.gz loses just .gz. A file right under the root has an empty parent, not a
    // slash.
    const PathCase cases[] = {
        { "/usr/lib/aax/Ponteva.aaxplugin", "Ponteva.aaxplugin", "/usr/lib/aax/Ponteva", "/usr/lib/aax" },
        { "Ponteva.aaxplugin", "Ponteva.aaxplugin", "Ponteva", "" },
        { "/plug.ins/Ponteva", "Ponteva", "/plug.ins/Ponteva", "/plug.ins" },
        { "/a/archive.tar.gz", "archive.tar.gz", "/a/archive.tar", "/a" },
        { "/Vornix2.so", "Vornix2.so", "/Vornix2", "" },
        { "/folder/", "", "/folder/", "/folder" },
        { "", "", "", "" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (GetFileName (c.path), c.fileName) << c.path;
        EXPECT_EQ (RemoveExtension (c.path), c.withoutExtension) << c.path;
        EXPECT_EQ (GetParentFolder (c.path), c.parent) << c.path;
    }
}

TEST (PathHelpers, ReplaceAllGoesOnBehindEachReplacement)
{
    EXPECT_EQ (ReplaceAll ("Sat Dec 12 05:31:39 2026", " ", "_"), "Sat_Dec_12_05:31:39_2026");
    EXPECT_EQ (ReplaceAll ("05:31:39", ":", "-"), "05-31-39");
    // Three a's become six because the search goes on behind the inserted text; one that read its
    // own output again would never end.
    EXPECT_EQ (ReplaceAll ("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ (ReplaceAll ("abab", "ab", ""), "");
    EXPECT_EQ (ReplaceAll ("text", "", "x"), "text");
}

TEST (PathHelpers, TheModulePathNamesTheFileHoldingThisCode)
{
    const std::string path = GetModulePath();
    ASSERT_FALSE (path.empty());
    EXPECT_EQ (path.front(), '/');
    // rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ (GetFileName (path).rfind ("aax", 0), 0u) << path;
}

TEST (PathHelpers, KnownFoldersFollowTheEnvironment)
{
    std::string folder;
    ASSERT_TRUE (GetKnownFolderPath (KnownFolder::UserLogs, folder));
    // XDG_STATE_HOME must be set before the test runs.
    EXPECT_EQ (folder, std::string (std::getenv ("XDG_STATE_HOME")) + "/Quarvel");
    ASSERT_TRUE (GetKnownFolderPath (KnownFolder::ProgramData, folder));
    EXPECT_FALSE (folder.empty());
}

} // namespace
