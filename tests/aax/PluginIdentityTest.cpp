/*
 * Runs the identity check on hosts made over real shared libraries and judges it by both its
 * return value and the captured log. The fixtures go through acceptance and the two kinds of
 * refusal, with a probe that tells which calls the plug-in received. The parameterised suites
 * repeat the check on installed third-party plug-ins and on the product's own. In each test the
 * log capture is set up before the host, so that it also takes what is logged while the host is
 * made.
 */
#include "LoadPlugin.h"
#include "PluginIdentity.h"
#include "Vst2TestSupport.h"
#include "support/MachineNeeds.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace Quarvel;
using namespace vornix::test;

namespace {

// Stops where the vendor's name follows, so that a case appends the name it expects; a library
// without an entry has none, and the line ends there.
const std::string kVendorWarning = "| fakehost        | error  | WARNING !!! Plugins not enabled, coming from ";
const std::string kIdWarning = "| fakehost        | error  | WARNING !!! AAX Plugins product ID different of VST unique id ";

struct Identity
{
    std::string library;
    bool accepted;
    /** The warning's line, from its category on; empty for an accepted plug-in. */
    std::string warning;
};

TEST (PluginIdentity, AcceptsOnlyTheMakersPluginWithTheProductsId)
{
    // An ID mismatch must log both numbers: the plug-in's 1333029986 against 1448692530, the ID
    // that the accepted fixture reports in the test below.
    const Identity cases[] = {
        { Installed (VORNIX_VST2_FIXTURE), true, "" },
        { Installed (VORNIX_VST2_FIXTURE_ID_ZERO), true, "" },
        { Installed (VORNIX_VST2_FIXTURE_OTHER_VENDOR), false, kVendorWarning + "elsewhere audio\n" },
        { Installed (VORNIX_VST2_FIXTURE_OTHER_ID), false,
          kIdWarning + "\n[LOG] ## VSTUniqueID = 1333029986\n[LOG] ## cWrapper_ProductID = 1448692530\n" },
        { Installed (VORNIX_VST2_FIXTURE_NO_ENTRY), false, kVendorWarning + "\n" },
    };

    for (const Identity& c : cases)
    {
        // Lives outside the inner block, so the text read after it also holds what the host logs
        // while it is destroyed.
        CapturedLog log ("fakehost notice\n");
        {
            auto host = std::make_unique<CFakeHostVST2> (nullptr, c.library);
            // Outlives the host.reset() below, so the plug-in's counters can still be read once
            // the host is gone.
            FixtureProbe probe (c.library);

            EXPECT_EQ (CheckPluginIdentity (*host), c.accepted) << c.library;

            if (! c.accepted)
            {
                // The owner deletes a refused host without starting the plug-in: it is closed
                // all the same before its library goes.
                host.reset();

                // Leaves out a library that recorded no entry name. Past this check at least one
                // call must have been recorded, or callCount - 1 would be no valid index.
                if (probe && probe->entryName[0] != 0)
                {
                    EXPECT_EQ (probe->instances, 0) << c.library;
                    EXPECT_EQ (probe->calls[probe->callCount - 1].opcode, effClose);
                    EXPECT_EQ (probe.Count (effOpen), 0);
                    EXPECT_EQ (probe.Count (effMainsChanged), 0);
                }
            }
        }

        const std::string text = log.text();
        // Expected for refused plug-ins too: the info block does not depend on the verdict.
        EXPECT_NE (text.find ("| fakehost        | notice | ###########   Plugins Info   ###########\n"), std::string::npos);

        if (c.accepted)
            EXPECT_EQ (text.find ("WARNING"), std::string::npos) << text;
        else
            EXPECT_NE (text.find (c.warning), std::string::npos) << c.library << "\n" << text;
    }
}

TEST (PluginIdentity, LogsWhatThePluginReports)
{
    CapturedLog log ("fakehost notice\n");
    CFakeHostVST2 host (nullptr, Installed (VORNIX_VST2_FIXTURE));
    ASSERT_TRUE (CheckPluginIdentity (host));

    // The title's record goes on in a second line marked [LOG], while the lines looked up below
    // are records of their own, each with its level in front.
    EXPECT_NE (log.text().find ("###########   Plugins Info   ###########\n"
                                "[LOG] "),
               std::string::npos);
    const std::string text = log.text();
    for (const char* line : { "## Vendor   : QUARVEL\n", "## Version  : V1.2.3\n", "## Unique ID: 1448692530\n",
                              "########################################\n" })
        EXPECT_NE (text.find (std::string ("| notice | ") + line), std::string::npos) << line << text;
}

/** A real VST 2.4 plug-in: the product's own, or one of Debian's that tests our hosting code. */
struct RealPlugin
{
    const char* name;
    // Named in the notice when the file is not installed; empty for the product's own plug-in,
    // whose absence fails the test instead.
    const char* package;
    std::string file;
    const char* entryName;
    bool accepted;
    // What follows kVendorWarning in the log; not read when the plug-in is accepted.
    std::string vendorWarning;
};

// GoogleTest finds this function by its argument's type and names the parameter with it; otherwise
// it would print the struct's raw bytes.
void PrintTo (const RealPlugin& plugin, std::ostream* out)
{
    *out << plugin.file;
}

class RealPlugins : public ::testing::TestWithParam<RealPlugin>
{
};

/** Keeps what a third-party plug-in never frees out of the leak report while it lives: some
    leave their instance behind at close by design. The product's own plug-in is checked. */
class ThirdPartyAllocations
{
public:
    explicit ThirdPartyAllocations (bool thirdParty) : ignored (thirdParty)
    {
#if defined(__SANITIZE_ADDRESS__)
        if (ignored)
            __lsan_disable();
#endif
    }

    ~ThirdPartyAllocations()
    {
#if defined(__SANITIZE_ADDRESS__)
        if (ignored)
            __lsan_enable();
#endif
    }

private:
    // Kept from the constructor so that each __lsan_disable is paired with exactly one
    // __lsan_enable.
    const bool ignored;
};

TEST_P (RealPlugins, LoadAndOnlyTheProductsOwnIsAccepted)
{
    const RealPlugin& plugin = GetParam();
    // A Debian plug-in is the machine's; the product's own comes from the build, and lacking it is a fault.
    VORNIX_NEEDS_FROM_MACHINE (plugin.accepted || fs::exists (plugin.file) ? "" : notInstalled (plugin.file, plugin.package));
    ASSERT_TRUE (fs::exists (plugin.file)) << plugin.file << " is missing";
    // Declared before the record and the host, so it is destroyed after them and covers loading,
    // use and unloading.
    const ThirdPartyAllocations allocations (! plugin.accepted);

    // The product's own plug-in comes from the build, the others from their packages.
    const std::string file = plugin.accepted ? Installed (plugin.file.c_str()) : plugin.file;

    // A load of the test's own, beside the host's, to see which entry name is taken. The record
    // lives to the end of the test, so the library stays loaded after the host is gone.
    std::unique_ptr<PluginLibrary> record;
    const VST2Entry entry = LoadPlugin (record, file);
    ASSERT_TRUE (entry) << file;
    EXPECT_STREQ (entry.name, plugin.entryName);

    // The bundle category is switched on as well, because the "Audio Effect ok" line is logged
    // under it and not under fakehost.
    CapturedLog log ("fakehost notice\nbundle notice\n");
    {
        CFakeHostVST2 host (nullptr, file);
        EXPECT_GT (host.GetParameterCount(), 0);
        EXPECT_EQ (CheckPluginIdentity (host), plugin.accepted);
    }

    const std::string text = log.text();
    // Looked for before the verdict is considered: a plug-in of another vendor still counts as a
    // working audio effect.
    EXPECT_NE (text.find ("| bundle          | notice | Audio Effect ok\n"), std::string::npos) << text;

    if (plugin.accepted)
        EXPECT_EQ (text.find ("WARNING"), std::string::npos) << text;
    else
        EXPECT_NE (text.find (kVendorWarning + plugin.vendorWarning + "\n"), std::string::npos) << text;
}

// Gives the last part of the test's name, where GoogleTest takes only letters, digits and
// underscores, so a file path would not do.
std::string nameOf (const ::testing::TestParamInfo<RealPlugin>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P (
    ThirdParty, RealPlugins,
    ::testing::Values (RealPlugin { "Amsynth", "amsynth", "/usr/lib/vst/amsynth_vst.so", "VSTPluginMain", false, "nick dowell" },
                       RealPlugin { "Kars", "dpf-plugins-vst", "/usr/lib/vst/Kars-vst.so", "main", false, "falktx" },
                       RealPlugin { "Nekobi", "dpf-plugins-vst", "/usr/lib/vst/Nekobi-vst.so", "main", false, "sean bolton, falktx" },
                       RealPlugin { "ZynAddSubFX", "zynaddsubfx-vst", "/usr/lib/vst/ZynAddSubFX.so", "main", false, "zynaddsubfx team" },
                       RealPlugin { "LspCompressor", "lsp-plugins-vst", "/usr/lib/vst/lsp-plugins/compressor-stereo.so",
                                    "VSTPluginMain", false, "lsp vst" }),
    nameOf);

INSTANTIATE_TEST_SUITE_P (Product, RealPlugins,
                          ::testing::Values (RealPlugin { "Vornix2", "", VORNIX_PLUGIN_FILE, "VSTPluginMain", true, "" }), nameOf);

} // namespace
