/*
 * Loads the built adapter through the test host's library class and compares what it registers,
 * field by field, with tables written here; the host tool's printed dump is compared with a
 * fixture. Further tests look up exported symbols by name and find out which folder's log.conf the
 * adapter obeys, judging by the log files that appear. The logging tests work on a copy of the
 * adapter in a temporary folder, write the configuration before loading it, and read the logs once
 * the library object is gone.
 */
#include "AaxLibrary.h"
#include "AlgorithmContext.h"
#include "Configuration.h"
#include "support/AaxTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

using namespace vornix::aaxhost;
using namespace vornix::test;

namespace {

TEST (Ponteva, DescribesItsEffect)
{
    AaxLibrary library (VORNIX_PONTEVA);
    // The assertions that end the test guard what follows: here the description, further down each
    // size check before an element is taken by index.
    ASSERT_EQ (library.RegisterResult(), ACF_OK);

    // A reference into the library object, as are the effect and component taken from it below, so
    // the library has to stay in scope to the end of the test.
    const AAX_SCollectionRecord& description = library.Description();
    EXPECT_EQ (description.manufacturerName, "Quarvel");
    EXPECT_EQ (description.packageNames, std::vector<std::string> { "Vornix2" });
    EXPECT_EQ (description.packageVersion, 1u);
    ASSERT_EQ (description.effects.size(), 1u);

    const AAX_SEffectRecord& effect = description.effects[0];
    EXPECT_EQ (effect.effectID, Quarvel::BUNDLE_ID);
    EXPECT_EQ (effect.names, std::vector<std::string> { "Vornix2" });
    EXPECT_EQ (effect.categories, std::vector<uint32_t> { AAX_ePlugInCategory_SWGenerators });
    ASSERT_EQ (effect.components.size(), 1u);

    struct ExpectedField
    {
        AAX_CFieldIndex index;
        AAX_EFieldKind kind;
        // The MIDI node type or the data port type, depending on the kind; 0 for the kinds that
        // have neither.
        int32_t type;
        uint32_t size;
    };

    // Compared by position, so a field added to the adapter needs its row at the same place here.
    // The private data holds one pointer, hence 8 bytes in a 64-bit build.
    const ExpectedField expected[] = {
        { kField_AudioInput, AAX_EFieldKind::AudioIn, 0, 0 },
        { kField_AudioOutput, AAX_EFieldKind::AudioOut, 0, 0 },
        { kField_BufferLength, AAX_EFieldKind::AudioBufferLength, 0, 0 },
        { kField_MidiInput, AAX_EFieldKind::MIDINode, AAX_eMIDINodeType_LocalInput, 0 },
        { kField_MidiOutput, AAX_EFieldKind::MIDINode, AAX_eMIDINodeType_LocalOutput, 0 },
        { kField_Transport, AAX_EFieldKind::MIDINode, AAX_eMIDINodeType_Transport, 0 },
        { kField_SampleRate, AAX_EFieldKind::SampleRate, 0, 0 },
        { kField_Bypass, AAX_EFieldKind::DataInPort, AAX_eDataInPortType_LatestPacket, 4 },
        { kField_PrivateData, AAX_EFieldKind::PrivateData, 0, sizeof (void*) },
    };

    const AAX_SComponentRecord& component = effect.components[0];
    ASSERT_EQ (component.fields.size(), std::size (expected));

    for (size_t i = 0; i < std::size (expected); ++i)
    {
        const AAX_SFieldRecord& field = component.fields[i];
        EXPECT_EQ (field.index, expected[i].index) << i;
        EXPECT_EQ (field.kind, expected[i].kind) << i;
        EXPECT_EQ (field.type, expected[i].type) << i;
        EXPECT_EQ (field.size, expected[i].size) << i;

        if (field.kind == AAX_EFieldKind::MIDINode)
        {
            EXPECT_EQ (field.name, "Vornix2");
            // Sixteen bits set, one for each MIDI channel.
            EXPECT_EQ (field.channelMask, 0xFFFFu);
        }
    }

    ASSERT_EQ (component.auxOutputStems.size(), 16u);
    for (size_t i = 0; i < 16; ++i)
    {
        // The names count from zero: OutputStem_0 to OutputStem_15.
        EXPECT_EQ (component.auxOutputStems[i].name, "OutputStem_" + std::to_string (i));
        EXPECT_EQ (component.auxOutputStems[i].stemFormat, AAX_eStemFormat_Stereo);
    }

    // The creation procedures of the parameters object and the GUI.
    ASSERT_EQ (effect.procPtrs.size(), 2u);
    EXPECT_EQ (effect.procPtrs[0].id, 0u);
    EXPECT_EQ (effect.procPtrs[1].id, 1u);
    // The addresses change from load to load, so they can only be checked for being there.
    EXPECT_NE (effect.procPtrs[0].proc, nullptr);
    EXPECT_NE (effect.procPtrs[1].proc, nullptr);

    // The render callback with its properties, by number, in the order they are set.
    ASSERT_EQ (component.processProcs.size(), 1u);
    const std::vector<std::pair<AAX_EProperty, AAX_CPropertyValue>> properties = {
        { AAX_EProperty (11), AAX_CPropertyValue (AAX_FourCC ("Qvrl")) },
        { AAX_EProperty (12), AAX_CPropertyValue (AAX_FourCC ("VYK2")) },
        { AAX_EProperty (60), 1 },
        { AAX_EProperty (151), 0 },
        { AAX_EProperty (51), 0x00010002 },
        { AAX_EProperty (52), 0x00010002 },
        { AAX_EProperty (13), AAX_CPropertyValue (AAX_FourCC ("VYK2")) },
        { AAX_EProperty (58), 0x7FFFFFFF },
    };
    // Comparing whole vectors makes a missing, extra or reordered property fail as well as a wrong
    // value.
    EXPECT_EQ (component.processProcs[0].properties, properties);
}

TEST (Ponteva, TheTestHostDumpsItsDescriptionAsSpecified)
{
    // The dump of every id, stem, field, MIDI node, procedure and property, written out by
    // hand in the fixture: a private data block the size of a pointer, and the render
    // callback's properties in the order they are set.
    const ProgramRun run = runProgram ({ VORNIX_AAX_HOST_TOOL, VORNIX_PONTEVA });
    EXPECT_EQ (run.status, 0);
    EXPECT_EQ (run.err, "");
    // The ready-to-run tests expect this same text at the head of the --parameters output, so an
    // edit to the fixture reaches them too.
    EXPECT_EQ (run.out, readFile (fs::path (VORNIX_AAX_FIXTURES) / "PontevaDescription.txt"));
}

TEST (Ponteva, ExportsItsEntryPointsAndNothingElse)
{
    AaxLibrary library (VORNIX_PONTEVA);

    for (const char* name : { "ACFRegisterPlugin", "ACFRegisterComponent", "ACFGetClassFactory", "ACFCanUnloadNow",
                              "ACFStartup", "ACFShutdown", "ACFGetSDKVersion" })
        EXPECT_NE (library.EntryPoint (name), nullptr) << name;

    // The adapter writes the first of these names into its log, yet a host must not find it as an
    // export.
    for (const char* name : { "GetEffectDescriptions", "VSTPluginMain", "main" })
        EXPECT_EQ (library.EntryPoint (name), nullptr) << name;
}

/** The user log files whose names begin with the prefix, read. */
std::vector<std::string> logFilesNamed (const std::string& prefix)
{
    std::vector<std::string> texts;
    // Iterating over a folder that does not exist would throw; no folder counts as no logs.
    if (! fs::exists (userLogFolder()))
        return texts;

    // The underscore belongs to the match: "besidelog" finds "besidelog_1" but not "besidelog2_1".
    // Files come in no particular order.
    for (const auto& entry : fs::directory_iterator (userLogFolder()))
        if (entry.path().filename().string().rfind (prefix + "_", 0) == 0)
            texts.push_back (readFile (entry.path()));

    return texts;
}

/** A copy of the adapter in a folder of its own, as an installation puts it. */
fs::path installCopy (const TemporaryFolder& folder)
{
    const fs::path copy = folder.path() / "Plug-Ins" / "Ponteva.aaxplugin";
    fs::create_directories (copy.parent_path());
    // Throws if the target exists, so each temporary folder can take one copy.
    fs::copy_file (VORNIX_PONTEVA, copy);
    return copy;
}

TEST (Ponteva, ReadsTheLogConfigurationBesideIt)
{
    TemporaryFolder folder;
    const fs::path adapter = installCopy (folder);
    // Has to be in place before the library is loaded below, in the same folder as the copy.
    folder.write ("Plug-Ins/log.conf", "OutputFile besidelog\ndescription info\n");

    {
        // The inner scope unloads the adapter before the log is read; the closing line looked for
        // last is written only then.
        AaxLibrary library (adapter.string());
        ASSERT_EQ (library.RegisterResult(), ACF_OK);
    }

    const auto logs = logFilesNamed ("besidelog");
    ASSERT_EQ (logs.size(), 1u);
    const std::string& text = logs[0];
    EXPECT_NE (text.find ("| description     | info   | GetEffectDescriptions\n"), std::string::npos) << text;
    EXPECT_NE (text.find ("| description     | info   | Private data added\n"), std::string::npos);
    EXPECT_NE (text.find ("#### Log engine destruction."), std::string::npos) << "the log goes with the library";
}

TEST (Ponteva, NeverReadsALogConfigurationFromTheCurrentOrTheDataFolder)
{
    TemporaryFolder folder;
    const fs::path adapter = installCopy (folder);
    // Each decoy names its own output file, so a log that turns up tells which folder was read.
    // The third lies next to the adapter's folder, not in it.
    folder.write ("current/log.conf", "OutputFile currentlog\ndescription debug\n");
    folder.write ("data/Quarvel/Ponteva/log.conf", "OutputFile datalog\ndescription debug\n");
    folder.write ("resources/log.conf", "OutputFile resourcelog\ndescription debug\n");

    const ScopedVariable data ("XDG_DATA_HOME", (folder.path() / "data").string());
    const fs::path current = fs::current_path();
    fs::current_path (folder.path() / "current");
    {
        AaxLibrary library (adapter.string());
        // An expectation rather than an assertion: leaving the test here would skip the line that
        // restores the current folder, and later tests would run from a temporary one.
        EXPECT_EQ (library.RegisterResult(), ACF_OK);
    }
    fs::current_path (current);

    EXPECT_TRUE (logFilesNamed ("currentlog").empty());
    EXPECT_TRUE (logFilesNamed ("datalog").empty());
    EXPECT_TRUE (logFilesNamed ("resourcelog").empty());
}

} // namespace
