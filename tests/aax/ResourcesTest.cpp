/*
 * Checks how Resources turns an adapter's module path and the application data folder into an
 * ordered list of folders, and how a file name is then looked up along it. The fixture answers
 * both questions with callables that point into a temporary folder, so a test lays out files
 * there, makes a Resources and searches. A search builds the list itself when that has not been
 * done, which is why few tests call BuildSearchPaths.
 */
#include "Resources.h"
#include "support/AaxTestSupport.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Quarvel;
using namespace vornix::test;

namespace {

class ResourceFolders : public ::testing::Test
{
protected:
    /** Resources of an adapter file at Plug-Ins/<fileName> under the temporary folder, with
        the application data at ProgramData. */
    Resources resourcesOf (const std::string& fileName = "Ponteva.aaxplugin")
    {
        // Only the path of the adapter file matters here; the file itself is not created.
        const std::string module = (folder.path() / "Plug-Ins" / fileName).string();
        const std::string data = (folder.path() / "ProgramData").string();
        // The lambdas hold copies of the strings, since the Resources returned outlives these
        // locals.
        return Resources ({ [module] { return module; }, [data] (std::string& out) { out = data; return true; } });
    }

    std::string root() const { return folder.path().string(); }

    // GoogleTest makes a new fixture object for each test, so no test sees the files of another.
    TemporaryFolder folder;
};

TEST_F (ResourceFolders, AreListedInSearchOrder)
{
    Resources resources = resourcesOf();
    ASSERT_TRUE (resources.BuildSearchPaths());

    // The paths are compared as text: each ends in a slash, and the third keeps its ".."
    // unresolved.
    EXPECT_EQ (resources.SearchPaths(), (std::vector<std::string> {
                                            root() + "/Plug-Ins/",
                                            root() + "/Plug-Ins/resources/",
                                            root() + "/Plug-Ins/../resources/",
                                            root() + "/ProgramData/Quarvel/Ponteva/",
                                            root() + "/ProgramData/Quarvel/Ponteva/resources/",
                                        }));
}

TEST_F (ResourceFolders, TheProductFolderIsNamedAfterTheAdapterFile)
{
    Resources resources = resourcesOf ("Other.bin");
    resources.BuildSearchPaths();
    // Index 3 is the first folder under the application data; "Other.bin" gives "Other", so the
    // extension goes whatever it is.
    EXPECT_EQ (resources.SearchPaths().at (3), root() + "/ProgramData/Quarvel/Other/");
}

TEST_F (ResourceFolders, AFileIsFoundInTheFirstFolderThatHoldsIt)
{
    // Each row puts the file in the folders from that one on; the first is where it is found.
    const std::vector<std::string> places = { "Plug-Ins/", "Plug-Ins/resources/", "resources/",
                                              "ProgramData/Quarvel/Ponteva/", "ProgramData/Quarvel/Ponteva/resources/" };
    // Differs from places in the third row only: the file is written to resources/ but reported by
    // way of Plug-Ins/../resources/.
    const std::vector<std::string> expected = { "Plug-Ins/", "Plug-Ins/resources/", "Plug-Ins/../resources/",
                                                "ProgramData/Quarvel/Ponteva/", "ProgramData/Quarvel/Ponteva/resources/" };

    // The system resolves Plug-Ins/../resources/ only while Plug-Ins exists, and the rounds for
    // rows 4, 3 and 2 write nothing into it.
    fs::create_directories (folder.path() / "Plug-Ins");

    // Runs through rows 4, 3, 2, 1, 0. Files of earlier rounds stay, so at row 2 the file lies in
    // rows 2, 3 and 4 and must be found in row 2.
    for (size_t first = places.size(); first-- > 0;)
    {
        folder.write (places[first] + "Vornix2.so", "library");
        Resources resources = resourcesOf();
        std::string path;

        ASSERT_TRUE (resources.FindFile ("Vornix2.so", path));
        EXPECT_EQ (path, root() + "/" + expected[first] + "Vornix2.so");
    }
}

TEST_F (ResourceFolders, AFileNotFoundLeavesThePathAlone)
{
    Resources resources = resourcesOf();
    std::string path = "unchanged";

    EXPECT_FALSE (resources.FindFile ("log.conf", path));
    EXPECT_EQ (path, "unchanged");
}

TEST_F (ResourceFolders, TheCurrentFolderIsNeverSearched)
{
    const fs::path current = fs::current_path();
    fs::create_directories (folder.path() / "elsewhere");
    folder.write ("elsewhere/log.conf", "gui debug\n");
    fs::current_path (folder.path() / "elsewhere");

    Resources resources = resourcesOf();
    std::string path;
    // The result is kept and the folder put back before anything is checked, because the current
    // folder belongs to the whole process and later tests would inherit it.
    const bool found = resources.FindFile ("log.conf", path);
    fs::current_path (current);

    EXPECT_FALSE (found);
    for (const auto& searched : resources.SearchPaths())
        EXPECT_EQ (searched.front(), '/') << "every folder is absolute";
}

TEST_F (ResourceFolders, ANameWithAFolderIsNeverFound)
{
    // Both files exist, and simply joining Plug-Ins/ with the names below would reach them, so a
    // miss shows that the name itself is refused.
    folder.write ("Plug-Ins/secret", "x");
    folder.write ("Plug-Ins/resources/x", "x");
    Resources resources = resourcesOf();
    std::string path;

    EXPECT_FALSE (resources.FindFile ("../Plug-Ins/secret", path));
    EXPECT_FALSE (resources.FindFile ("resources/x", path));
    EXPECT_FALSE (resources.FindFile ("..", path));
}

TEST_F (ResourceFolders, AFolderOfThatNameIsNoFile)
{
    // The folder sits in the first place searched, so the search has to pass over it and go on to
    // the fourth.
    fs::create_directories (folder.path() / "Plug-Ins" / "log.conf");
    folder.write ("ProgramData/Quarvel/Ponteva/log.conf", "gui debug\n");
    Resources resources = resourcesOf();
    std::string path;

    ASSERT_TRUE (resources.FindFile ("log.conf", path));
    EXPECT_EQ (path, root() + "/ProgramData/Quarvel/Ponteva/log.conf");
}

TEST_F (ResourceFolders, TheOwnFolderSearchLooksBesideTheAdapterOnly)
{
    // These lie in the second and fourth places of the full search, where FindFile would look.
    folder.write ("Plug-Ins/resources/log.conf", "gui debug\n");
    folder.write ("ProgramData/Quarvel/Ponteva/log.conf", "gui debug\n");
    Resources resources = resourcesOf();
    std::string path;

    EXPECT_FALSE (resources.FindFileInOwnFolder ("log.conf", path));

    // The same object finds the file now, so the earlier miss was not remembered.
    folder.write ("Plug-Ins/log.conf", "gui debug\n");
    ASSERT_TRUE (resources.FindFileInOwnFolder ("log.conf", path));
    EXPECT_EQ (path, root() + "/Plug-Ins/log.conf");
}

TEST_F (ResourceFolders, AFailedBuildIsTriedAgainAtTheNextSearch)
{
    folder.write ("Plug-Ins/log.conf", "gui debug\n");
    const std::string module = (folder.path() / "Plug-Ins" / "Ponteva.aaxplugin").string();
    const std::string data = (folder.path() / "ProgramData").string();
    bool dataFolderThere = false;
    std::string modulePath;

    // The lambdas refer to the locals above, so changing those changes what this same object is
    // told at its next search.
    Resources resources ({ [&] { return modulePath; },
                           [&] (std::string& out) { out = dataFolderThere ? data : ""; return dataFolderThere; } });
    std::string path;

    EXPECT_FALSE (resources.FindFile ("log.conf", path));
    EXPECT_TRUE (resources.SearchPaths().empty());

    // One answer is not enough: with the data folder known but the module path still empty, the
    // list stays empty.
    dataFolderThere = true;
    EXPECT_FALSE (resources.FindFile ("log.conf", path)) << "no module path";
    EXPECT_TRUE (resources.SearchPaths().empty());

    modulePath = module;
    EXPECT_TRUE (resources.FindFile ("log.conf", path));
    EXPECT_EQ (resources.SearchPaths().size(), 5u);
}

} // namespace
