/*
 * Tests how a plug-in library is found, vetted and loaded. The loader puts the library into a
 * record that unloads it when it goes, the path check gives a canonical path or a reason, and the
 * folder search returns a canonical path or an empty string. Many cases use fixture libraries
 * copied into temporary folders with chosen permissions, and the dynamic linker is asked whether a
 * library is in the process. Two tests change the current folder of the whole process for a while,
 * so nothing that relies on relative paths may run beside them.
 */
#include "LoadPlugin.h"
#include "PluginLocation.h"
#include "TrustedPath.h"
#include "Vst2TestSupport.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Quarvel;
using namespace vornix::test;

namespace {

// RTLD_NOLOAD yields a handle only for a library that is already in the process, so asking loads
// nothing. The handle counts as a reference and must be closed again, or the question itself would
// keep the library loaded and the unload checks would fail.
bool isLoaded (const std::string& library)
{
    void* handle = ::dlopen (library.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr)
        ::dlclose (handle);
    return handle != nullptr;
}

/** A copy of a fixture library in the folder, with the permissions given. */
std::string copyOf (const std::string& library, const fs::path& folder, const std::string& name, fs::perms permissions = fs::perms (0755))
{
    fs::create_directories (folder);
    const fs::path copy = folder / name;
    fs::copy_file (library, copy, fs::copy_options::overwrite_existing);
    // Set after the copy because this call is not cut by the umask: a mode such as 0775 arrives in
    // full.
    fs::permissions (copy, permissions);
    return copy.string();
}

TEST (LoadPlugin, TakesTheFirstEntryNameThatTheLibraryExports)
{
    const std::pair<std::string, const char*> cases[] = {
        { Installed (VORNIX_VST2_FIXTURE), "VSTPluginMain" },
        { Installed (VORNIX_VST2_FIXTURE_ID_ZERO), "main" },
        { Installed (VORNIX_VST2_FIXTURE_OTHER_VENDOR), "main_macho" },
    };

    for (const auto& [library, name] : cases)
    {
        std::unique_ptr<PluginLibrary> record;
        const VST2Entry entry = LoadPlugin (record, library);
        ASSERT_TRUE (entry) << library;
        EXPECT_STREQ (entry.name, name);
        // The entry is an address inside the record's library, so it may be called only while the
        // record holds that library.
        EXPECT_EQ (reinterpret_cast<void*> (entry.function), record->Symbol (name));
    }
}

TEST (LoadPlugin, LeavesALibraryWithoutEntryLoadedUntilItsRecordGoes)
{
    // Starts as an empty record instead of a null pointer, and must still be there after the
    // failed search for an entry.
    auto record = std::make_unique<PluginLibrary>();
    EXPECT_FALSE (LoadPlugin (record, Installed (VORNIX_VST2_FIXTURE_NO_ENTRY)));
    ASSERT_NE (record, nullptr);
    EXPECT_TRUE (record->IsLoaded());
    EXPECT_TRUE (isLoaded (Installed (VORNIX_VST2_FIXTURE_NO_ENTRY)));

    record.reset();
    // Holds only if the record had the last reference; a handle left open anywhere else in the
    // process would keep the library loaded.
    EXPECT_FALSE (isLoaded (Installed (VORNIX_VST2_FIXTURE_NO_ENTRY)));
}

TEST (LoadPlugin, ALoadIntoTheSameRecordUnloadsTheFirstLibrary)
{
    std::unique_ptr<PluginLibrary> record;
    ASSERT_TRUE (LoadPlugin (record, Installed (VORNIX_VST2_FIXTURE_ID_ZERO)));
    ASSERT_TRUE (LoadPlugin (record, Installed (VORNIX_VST2_FIXTURE_OTHER_ID)));
    // Two different fixtures are needed here: loading the same file twice would leave it loaded
    // and could not show that the first reference was dropped.
    EXPECT_FALSE (isLoaded (Installed (VORNIX_VST2_FIXTURE_ID_ZERO)));
    EXPECT_TRUE (isLoaded (Installed (VORNIX_VST2_FIXTURE_OTHER_ID)));
}

TEST (LoadPlugin, RefusesALibraryOthersCouldHavePlantedBeforeLoadingIt)
{
    CapturedLog log ("process notice\n");
    TemporaryFolder folder;
    const fs::path shared = folder.path() / "shared";
    const std::string planted = copyOf (VORNIX_VST2_FIXTURE_NO_ENTRY, shared, "Vornix2.so");
    // Opened to everyone only once the copy is in it. The library keeps mode 0755, so the folder
    // alone is the reason for the refusal.
    fs::permissions (shared, fs::perms (0777));
    // The other way round: the folder is not opened up, and the file's own group write bit is the
    // reason.
    const std::string groupWritable = copyOf (VORNIX_VST2_FIXTURE_NO_ENTRY, folder.path() / "own", "group.so", fs::perms (0775));

    const fs::path current = fs::current_path();
    // From here ./Vornix2.so names a file that exists, so its refusal comes from the form of the
    // path and not from a missing file.
    fs::current_path (shared);

    for (const std::string& path : { std::string ("Vornix2.so"), std::string ("./Vornix2.so"), planted, groupWritable })
    {
        std::unique_ptr<PluginLibrary> record;
        EXPECT_FALSE (LoadPlugin (record, path)) << path;
        EXPECT_FALSE (isLoaded (planted)) << path;
        EXPECT_FALSE (isLoaded (groupWritable)) << path;
    }

    // Must come before the temporary folder is removed at the end of the test. The loop uses
    // EXPECT, which does not leave the test, so this line is reached after a failed check too.
    fs::current_path (current);

    const std::string text = log.text();
    // Four attempts give four refusals: two for relative paths, one for the shared folder and one
    // for the group-writable file.
    EXPECT_EQ (countOf (text, "| process         | error  | Library refused - Path = "), 4) << text;
    EXPECT_EQ (countOf (text, "[LOG] ## reason = not an absolute path"), 2);
    EXPECT_EQ (countOf (text, "can be written by other users"), 2);
}

TEST (TrustedPath, ResolvesLinksAndClimbingStepsToTheFileItself)
{
    TemporaryFolder folder;
    const std::string library = copyOf (VORNIX_VST2_FIXTURE, folder.path() / "lib", "Vornix2.so");
    // The temporary folder may itself lie behind a link, so the expected path is resolved as well.
    const fs::path canonicalLibrary = fs::canonical (library);
    fs::create_directories (folder.path() / "resources");
    fs::create_symlink (library, folder.path() / "resources" / "link.so");

    struct Case
    {
        std::string path;
        PathTrust trust;
    };

    // Missing is kept apart from Refused: an absent file in an existing folder is Missing, while a
    // folder, a relative path and an empty path are Refused.
    const Case cases[] = {
        { library, PathTrust::Trusted },
        { (folder.path() / "lib" / ".." / "lib" / "Vornix2.so").string(), PathTrust::Trusted },
        { (folder.path() / "resources" / "link.so").string(), PathTrust::Trusted },
        { (folder.path() / "lib" / "absent.so").string(), PathTrust::Missing },
        { (folder.path() / "lib").string(), PathTrust::Refused },
        { "lib/Vornix2.so", PathTrust::Refused },
        { "", PathTrust::Refused },
    };

    // The three trusted spellings must all resolve to one path, and any other result, Missing
    // included, must come with a reason.
    for (const Case& c : cases)
    {
        std::string canonical, reason;
        EXPECT_EQ (ResolveTrustedPath (c.path, canonical, reason), c.trust) << c.path << ": " << reason;

        if (c.trust == PathTrust::Trusted)
            EXPECT_EQ (canonical, canonicalLibrary.string());
        else
            EXPECT_FALSE (reason.empty());
    }
}

TEST (TrustedPath, RefusesWhatOtherUsersCanWrite)
{
    TemporaryFolder folder;

    struct Case
    {
        fs::perms file, folder, parent;
        PathTrust trust;
    };

    // Each row after the first departs from 0755 in one place. The sticky bit helps only above the
    // library's folder: 01777 is refused on the folder itself, where others could still add files
    // beside the library, but trusted on the parent, where it keeps them from renaming or
    // replacing a folder they do not own.
    const Case cases[] = {
        { fs::perms (0755), fs::perms (0755), fs::perms (0755), PathTrust::Trusted },
        { fs::perms (0775), fs::perms (0755), fs::perms (0755), PathTrust::Refused },
        { fs::perms (0757), fs::perms (0755), fs::perms (0755), PathTrust::Refused },
        { fs::perms (0755), fs::perms (0775), fs::perms (0755), PathTrust::Refused },
        { fs::perms (0755), fs::perms (01777), fs::perms (0755), PathTrust::Refused },
        { fs::perms (0755), fs::perms (0755), fs::perms (0777), PathTrust::Refused },
        { fs::perms (0755), fs::perms (0755), fs::perms (01777), PathTrust::Trusted },
    };

    int number = 0;
    for (const Case& c : cases)
    {
        // A tree of its own for each case, so one case's modes cannot affect the next. The number
        // is raised here already, so a failure message counts from 1 while the folders count from
        // 0.
        const fs::path parent = folder.path() / std::to_string (number++);
        const std::string library = copyOf (VORNIX_VST2_FIXTURE, parent / "lib", "Vornix2.so", c.file);
        fs::permissions (parent / "lib", c.folder);
        fs::permissions (parent, c.parent);

        std::string canonical, reason;
        EXPECT_EQ (ResolveTrustedPath (library, canonical, reason), c.trust) << number << ": " << reason;
    }
}

// Has the same name as the function under test, so the tests must write Quarvel::FindPluginFile;
// the bare name would mean this class.
class FindPluginFile : public ::testing::Test
{
protected:
    // GoogleTest makes a new object for each test, so every search starts with two empty folders.
    FindPluginFile()
    {
        folders.own = (folder.path() / "adapter").string();
        folders.install = (folder.path() / "install").string();
        fs::create_directories (folders.own);
        fs::create_directories (folders.install);
    }

    TemporaryFolder folder;
    PluginFolders folders;
};

TEST_F (FindPluginFile, LooksInTheAdaptersOwnFolderThenInTheInstallFolder)
{
    const std::string installed = copyOf (VORNIX_VST2_FIXTURE, folders.install, "Vornix2.so");
    EXPECT_EQ (Quarvel::FindPluginFile ("Vornix2.so", folders), fs::canonical (installed).string());

    // The installed copy is still there, so this result shows the order of the search and not just
    // that the file is found.
    const std::string own = copyOf (VORNIX_VST2_FIXTURE, folders.own, "Vornix2.so");
    EXPECT_EQ (Quarvel::FindPluginFile ("Vornix2.so", folders), fs::canonical (own).string());
}

TEST_F (FindPluginFile, SearchesNowhereElse)
{
    CapturedLog log ("fakehost warning\n");
    copyOf (VORNIX_VST2_FIXTURE, folder.path() / "resources", "Vornix2.so");
    copyOf (VORNIX_VST2_FIXTURE, folder.path() / "current", "Vornix2.so");

    const fs::path current = fs::current_path();
    fs::current_path (folder.path() / "current");
    EXPECT_EQ (Quarvel::FindPluginFile ("Vornix2.so", folders), "");
    // From either folder this name leads to the resources folder, which does hold a copy, so the
    // empty result cannot come from an absent file.
    EXPECT_EQ (Quarvel::FindPluginFile ("../resources/Vornix2.so", folders), "");
    fs::current_path (current);

    const std::string text = log.text();
    EXPECT_NE (text.find ("| fakehost        | warning | VST file not found on " + folders.own + "/Vornix2.so\n"), std::string::npos) << text;
    EXPECT_NE (text.find ("VST file not found on " + folders.install + "/Vornix2.so\n"), std::string::npos);
}

TEST_F (FindPluginFile, RefusesALinkOutOfItsFolderAndAFileOthersCanWrite)
{
    CapturedLog log ("fakehost error\n");
    const std::string elsewhere = copyOf (VORNIX_VST2_FIXTURE, folder.path() / "elsewhere", "Vornix2.so");
    // The link's target has mode 0755, so what is refused is where it leads, not who can write it.
    fs::create_symlink (elsewhere, fs::path (folders.own) / "Vornix2.so");
    copyOf (VORNIX_VST2_FIXTURE, folders.install, "Vornix2.so", fs::perms (0666));

    EXPECT_EQ (Quarvel::FindPluginFile ("Vornix2.so", folders), "");

    const std::string text = log.text();
    EXPECT_NE (text.find ("VST file refused on " + folders.own + "/Vornix2.so\n[LOG] ## reason = it leads out of its folder"),
               std::string::npos) << text;
    // The refusal in the first folder does not end the search: the second is tried and logs its
    // own.
    EXPECT_NE (text.find ("VST file refused on " + folders.install + "/Vornix2.so\n[LOG] ## reason = "), std::string::npos);
}

TEST (PluginFolders, AreTheAdaptersFolderAndTheProductsInstallFolder)
{
    const PluginFolders folders = PluginFolders::OfThisAdapter();
    // The running program's folder, which holds as long as the adapter's code is linked into this
    // program and not loaded from a library elsewhere.
    EXPECT_EQ (folders.own, fs::canonical ("/proc/self/exe").parent_path().string());
    EXPECT_EQ (folders.install, "/usr/lib/Quarvel/Vornix2");
}

} // namespace
