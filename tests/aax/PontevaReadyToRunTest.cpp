// Ponteva as a user meets it by the README: the test host lists the adapter's parameters and
// chunks straight from a fresh build and from an installation into a prefix of its own, and
// says where the adapter looked when an instance of it holds no plug-in.

#include "Configuration.h"
#include "IFakeHost.h"
#include "support/TestFolders.h"
#include "support/AaxTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

using namespace vornix::test;

namespace {

constexpr int kPluginParameters = 118;

/** The plug-in's whole program, which its state chunk holds. */
constexpr int kProgramBytes = 5276;

/** The install folder of the adapter and the plug-in under "/usr": where any adapter looks
    for the plug-in after its own folder. */
const fs::path kSystemInstallFolder = "/usr/lib/Quarvel/Vornix2";

bool endsWith (const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare (text.size() - end.size(), end.size(), end) == 0;
}

/** What vornix-aax-host --parameters lists of an adapter's instance: its output after the
    adapter's description, which must come first, whole. */
std::string listingOf (const ProgramRun& run)
{
    const std::string description = readFile (fs::path (VORNIX_AAX_FIXTURES) / "PontevaDescription.txt");
    EXPECT_EQ (run.out.substr (0, description.size()), description);
    return run.out.substr (std::min (description.size(), run.out.size()));
}

/** The listing's line for the product chunk of that many data bytes. */
std::string productChunkLine (int bytes)
{
    return "Chunk " + std::to_string (Quarvel::cWrapper_ProductID) + ": " + std::to_string (bytes) + " bytes, result 0\n";
}

/** Checks what vornix-aax-host --parameters told of an adapter with Vornix2 inside: the
    bypass and the plug-in's parameters, the kit's chunk and a product chunk holding the
    plug-in's program, and nothing else on either stream. */
void expectVornixListed (const ProgramRun& run)
{
    EXPECT_EQ (run.status, 0) << run.err;
    EXPECT_EQ (run.err, "");

    const std::string listing = listingOf (run);
    EXPECT_EQ (countOf (listing, "\n"), kPluginParameters + 1 + 2) << listing;
    EXPECT_EQ (countOf (listing, "Parameter "), kPluginParameters + 1);
    EXPECT_EQ (listing.rfind ("Parameter MasterBypassID \"Master Bypass\" = bypass (2 steps)\nParameter 0 \"", 0), 0u) << listing;
    EXPECT_NE (listing.find ("\nParameter " + std::to_string (kPluginParameters - 1) + " \""), std::string::npos);
    EXPECT_TRUE (endsWith (listing, "\n" + productChunkLine (kProgramBytes + Quarvel::IFakeHost::kStateSizeAllowance))) << listing;
}

class PontevaForAUser : public FreshXdgFolders
{
};

TEST_F (PontevaForAUser, TheReadmesCommandListsVornixFromTheBuildTree)
{
    // As the README has it: relative paths, from the build's own folder.
    const fs::path build = VORNIX_BUILD_DIR;
    expectVornixListed (runProgram ({ fs::relative (VORNIX_AAX_HOST_TOOL, build).string(), fs::relative (VORNIX_PONTEVA, build).string(),
                                      "--parameters" },
                                    build));
}

TEST_F (PontevaForAUser, AnInstallationListsVornixFromItsOwnFolder)
{
    TemporaryFolder prefix;
    const ProgramRun install
        = runProgram ({ VORNIX_CMAKE, "--install", VORNIX_BUILD_DIR, "--component", "aax", "--prefix", prefix.path().string() });
    ASSERT_EQ (install.status, 0) << install.out << install.err;

    // The adapter and its plug-in, and nothing else.
    const fs::path folder = prefix.path() / VORNIX_INSTALL_DIR;
    std::set<std::string> installed;
    for (const auto& entry : fs::recursive_directory_iterator (prefix.path()))
        if (! entry.is_directory())
            installed.insert (fs::relative (entry.path(), prefix.path()).string());
    const std::string installDir = VORNIX_INSTALL_DIR;
    EXPECT_EQ (installed, (std::set<std::string> { installDir + "/Ponteva.aaxplugin", installDir + "/Vornix2.so" }));

    expectVornixListed (runProgram ({ VORNIX_AAX_HOST_TOOL, (folder / "Ponteva.aaxplugin").string(), "--parameters" }));
}

TEST_F (PontevaForAUser, WithoutAPluginTheTestHostNamesTheFoldersSearchedAndFails)
{
    if (fs::exists (kSystemInstallFolder / "Vornix2.so"))
        GTEST_SKIP() << "this machine has the plug-in installed for every adapter";

    struct Case
    {
        const char* what;
        fs::path own;
        const char* besideTheAdapter;
        fs::perms folderPermissions;
        std::string ownFolderSays;
        bool installFolderSearched;
    };

    TemporaryFolder folder;
    const fs::path empty = folder.path() / "empty", open = folder.path() / "open", other = folder.path() / "other";
    const Case cases[] = {
        { "nothing beside it", empty, nullptr, fs::perms (0755), "not there", true },
        { "the plug-in in a folder that others can write", open, VORNIX_PLUGIN_FILE, fs::perms (0777),
          "refused: " + open.string() + " can be written by other users", true },
        { "another maker's plug-in under the product's name", other, VORNIX_VST2_FIXTURE_OTHER_VENDOR, fs::perms (0755),
          "there, but the adapter did not take it for Quarvel's Vornix2 (a log.conf beside the adapter has it log why)", false },
    };

    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.what);
        const fs::path adapter = c.own / "Ponteva.aaxplugin";
        fs::create_directories (c.own);
        fs::copy_file (VORNIX_PONTEVA, adapter);
        if (c.besideTheAdapter != nullptr)
            fs::copy_file (c.besideTheAdapter, c.own / "Vornix2.so");
        fs::permissions (c.own, c.folderPermissions);

        const ProgramRun run = runProgram ({ VORNIX_AAX_HOST_TOOL, adapter.string(), "--parameters" });

        // The instance is listed as it is, the bypass alone with the kit's chunk and an empty
        // product chunk; both streams hold the host's words and nothing of the adapter's.
        EXPECT_EQ (run.status, 1);
        const std::string listing = listingOf (run);
        EXPECT_EQ (countOf (listing, "\n"), 3) << listing;
        EXPECT_EQ (listing.rfind ("Parameter MasterBypassID \"Master Bypass\" = bypass (2 steps)\nChunk ", 0), 0u) << listing;
        EXPECT_TRUE (endsWith (listing, "\n" + productChunkLine (0))) << listing;

        std::string expected = "vornix-aax-host: the effect holds no plug-in. The adapter looks for Vornix2.so in these folders, in this order:\n"
                               "  " + c.own.string() + ": " + c.ownFolderSays + "\n";
        if (c.installFolderSearched)
            expected += "  " + kSystemInstallFolder.string() + ": not there\n";
        EXPECT_EQ (run.err, expected);
    }
}

} // namespace
