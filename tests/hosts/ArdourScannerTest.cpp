// Our plug-ins as a second real host sees them: Debian's DAW runs its VST 2 scanner as a
// program of its own on each plug-in file, and keeps what the scanner writes to its cache as
// the plug-in's facts (identity, pins, instrument or effect, editor or not).

#include "hosts/ArdourInstallation.h"
#include "support/ChildProcess.h"
#include "support/MachineNeeds.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

namespace vornix::test {
namespace {

constexpr int kUniqueId = ('V' << 24) | ('Y' << 16) | ('K' << 8) | '2';
// A sanitized plug-in loads in a few seconds; the margin is for a loaded 2-core machine.
constexpr int kScanTimeoutMs = 120000;

/** What one run of the scanner left behind. */
struct ScanResult
{
    std::optional<int> exitStatus;
    juce::String log;
    /** The cache file's plug-in entries (VST2Info), or null when it wrote no single cache file. */
    std::unique_ptr<juce::XmlElement> cache;
};

class ArdourScanner : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VORNIX_NEEDS_FROM_MACHINE (ardour.whyNot());
        ASSERT_TRUE (scratch.createDirectory());
    }

    void TearDown() override { scratch.deleteRecursively(); }

    /** Runs the scanner on one plug-in file as the DAW does, with its home, configuration,
        data and cache folders all inside this test's scratch folder. */
    ScanResult scan (const char* pluginPath)
    {
        const auto folder = [this] (const char* name) { return scratch.getChildFile (name).getFullPathName().toStdString(); };
        const juce::File cacheFolder = scratch.getChildFile ("cache");
        const juce::File log = scratch.getChildFile ("scanner.log");

        // The scanner's own libraries live beside it; the DAW's start scripts point the loader there.
        std::vector<std::string> environment { "HOME=" + folder ("home"), "XDG_CONFIG_HOME=" + folder ("config"),
                                               "XDG_DATA_HOME=" + folder ("data"), "XDG_CACHE_HOME=" + folder ("cache"),
                                               "LD_LIBRARY_PATH=" + ardour.folder.getFullPathName().toStdString() };
#ifdef VORNIX_SANITIZER_PRELOAD
        // A sanitized plug-in needs the sanitizer's runtime loaded first in a host built without it.
        environment.push_back ("LD_PRELOAD=" VORNIX_SANITIZER_PRELOAD);
#endif

        ScanResult result;
        {
            ChildProcess process ({ ardour.scanner.getFullPathName().toStdString(), "--force", pluginPath }, environment, log);
            result.exitStatus = process.waitForExit (kScanTimeoutMs);
        }
        result.log = log.loadFileAsString();

        const auto cacheFiles = cacheFolder.findChildFiles (juce::File::findFiles, true, "*.v2i");
        if (cacheFiles.size() == 1)
            result.cache = juce::XmlDocument::parse (cacheFiles.getFirst());
        return result;
    }

    const ArdourInstallation ardour;
    const juce::File scratch = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("ardour-scan-" + juce::Uuid().toString());
};

/** The one plug-in entry of a scan of a single-plug-in file, checked to describe that file. */
const juce::XmlElement* onlyPlugin (const ScanResult& result, const char* pluginPath)
{
    EXPECT_EQ (std::optional<int> (0), result.exitStatus)
        << "the scanner's exit status (none: it still ran after " << kScanTimeoutMs / 1000 << " s)\n" << result.log;
    if (result.cache == nullptr)
    {
        ADD_FAILURE() << "the scanner wrote no single readable cache file:\n" << result.log;
        return nullptr;
    }
    EXPECT_EQ (juce::String ("VST2Cache"), result.cache->getTagName());
    EXPECT_EQ (juce::File (pluginPath).getFullPathName(), result.cache->getStringAttribute ("binary"));
    EXPECT_EQ (1, result.cache->getNumChildElements()) << result.cache->toString();
    return result.cache->getChildByName ("VST2Info");
}

TEST_F (ArdourScanner, IndexesVornix2AsAStereoInstrumentWithItsIdentity)
{
    const auto result = scan (VORNIX_PLUGIN_FILE);
    const auto* info = onlyPlugin (result, VORNIX_PLUGIN_FILE);
    ASSERT_NE (nullptr, info);

    EXPECT_EQ (kUniqueId, info->getIntAttribute ("id"));
    EXPECT_EQ (juce::String ("Vornix2"), info->getStringAttribute ("name"));
    EXPECT_EQ (juce::String ("Quarvel"), info->getStringAttribute ("creator"));
    EXPECT_EQ (juce::String ("Instrument"), info->getStringAttribute ("category"));
    EXPECT_EQ (1, info->getIntAttribute ("is_instrument"));
    EXPECT_EQ (1, info->getIntAttribute ("n_midi_inputs"));
    EXPECT_EQ (2, info->getIntAttribute ("n_outputs"));
    EXPECT_EQ (1, info->getIntAttribute ("can_process_replace"));
}

TEST_F (ArdourScanner, ReportsThatThePluginHasAnEditor)
{
    const auto result = scan (VORNIX_PLUGIN_FILE);
    const auto* info = onlyPlugin (result, VORNIX_PLUGIN_FILE);
    ASSERT_NE (nullptr, info);

    EXPECT_EQ (kUniqueId, info->getIntAttribute ("id"));
    EXPECT_EQ (1, info->getIntAttribute ("has_editor", -1)) << info->toString();
}

} // namespace
} // namespace vornix::test
