// The product's own files when several hosts start at one moment on one data folder (a
// host with six instances in processes of their own, say), when the user keeps a map
// private, and when a start finds the default map damaged: every file stays whole and as it
// was, nothing is logged as failed, no temporary file is left, a file keeps its access mode,
// and a default that could not be read once is the default again at the next start.
//
// The rounds of six hosts default to a few, which keeps the suite quick on two cores; set
// VORNIX_SIX_HOSTS_ROUNDS to run more (40 is the full trial).

#include "support/ChildProcess.h"
#include "support/MachineNeeds.h"
#include "support/VirtualDisplay.h"
#include "support/VstTestSupport.h"

#include <sys/stat.h>

#include <cstdlib>
#include <map>

namespace vornix::test {
namespace {

constexpr int hostTimeout = 180000;

class OwnFileWriters : public FreshXdgFolders
{
protected:
    void SetUp() override
    {
        VORNIX_NEEDS_FROM_MACHINE (display.whyNot());
    }

    juce::File dataRoot() const { return dataHome.getChildFile ("Quarvel").getChildFile ("Vornix2"); }
    juce::File control() const { return dataRoot().getChildFile ("control"); }

    /** A host that opens the plug-in, keeps it a moment and closes it, after startFile
        appears when one is given; what the plug-in logs goes to log. */
    std::unique_ptr<ChildProcess> startHost (const juce::File& log, const juce::File& startFile = {}) const
    {
        std::vector<std::string> arguments { VORNIX_HELD_INSTANCE, pluginFile(), "100" };

        if (startFile != juce::File())
            arguments.push_back (startFile.getFullPathName().toStdString());

        // DISPLAY points at the test's display while it lives.
        return std::make_unique<ChildProcess> (arguments, std::vector<std::string> {}, log);
    }

    /** Runs one host to its end; false with a failure when it does not end well. */
    void runHost (const juce::File& log) const
    {
        const auto status = startHost (log)->waitForExit (hostTimeout);
        ASSERT_TRUE (status.has_value()) << "the host does not end";
        EXPECT_EQ (0, *status) << log.loadFileAsString();
    }

    /** The user's data folder as one who has used the product: a MIDI map of their own
        with a row for most parameters, made the default, and the old MIDI template that the
        first start imports; then one start, which writes every file in its own form. */
    void writeUsedDataFolder()
    {
        control().createDirectory();
        juce::String rows;

        for (int p = 0; p < 252; ++p)
            rows += "    <control type=\"cc\" id=\"" + juce::String (p % 120) + "\">\n      <entry param=\"" + juce::String (p)
                    + "\" min=\"0.0\" max=\"1.0\"/>\n    </control>\n";

        control().getChildFile ("MyMap.xml").replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<map name=\"MyMap\" id=\"0\">\n"
                                                               "  <map name=\"map\">\n" + rows + "  </map>\n</map>\n");
        control().getChildFile ("configurations.props")
            .replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n  <VALUE name=\"default\" val=\"MyMap\"/>\n</PROPERTIES>\n");
        dataRoot().getChildFile ("save").createDirectory();
        dataRoot().getChildFile ("save/controlMidi").replaceWithText ("VOLUME_GENERAL 7\nRESONANCE_FILTER 74\n");

        runHost (root.getChildFile ("seed.log"));
    }

    /** The product's own files below the data folder, by path, with their bytes. */
    std::map<std::string, std::string> ownFiles() const
    {
        std::map<std::string, std::string> files;

        for (const auto& file : dataRoot().findChildFiles (juce::File::findFiles, true, "*"))
        {
            juce::MemoryBlock bytes;
            file.loadFileAsData (bytes);
            files[file.getRelativePathFrom (dataRoot()).toStdString()] = bytes.toString().toStdString();
        }

        return files;
    }

    /** Files that no start changes: the maps, their configuration, the preferences, the
        store's index and the records of the imports. Markers come and go with the hosts. */
    static bool isKeptFile (const std::string& path)
    {
        return path.rfind ("control/", 0) == 0 || path == "Vornix2.prefs" || path == "ambt.dat" || path == "configimported";
    }

    static int modeOf (const juce::File& file)
    {
        struct stat info {};
        return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? (int) (info.st_mode & 07777) : -1;
    }

    /** Lines of a host's log that tell of a failure. */
    static juce::StringArray failures (const juce::File& log)
    {
        juce::StringArray found;

        for (const auto& line : juce::StringArray::fromLines (log.loadFileAsString()))
            if (line.containsIgnoreCase ("could not") || line.containsIgnoreCase ("cannot save") || line.containsIgnoreCase ("refused"))
                found.add (line);

        return found;
    }

    // Without a window manager the plug-in shows no window, but JUCE needs a display.
    VirtualDisplay display { VirtualDisplay::WindowManager::none };
};

TEST_F (OwnFileWriters, SixHostsStartingTogetherLeaveEveryFileWholeAndUnchanged)
{
    writeUsedDataFolder();
    EXPECT_TRUE (failures (root.getChildFile ("seed.log")).isEmpty()) << root.getChildFile ("seed.log").loadFileAsString();
    ASSERT_TRUE (control().getChildFile ("Imported old-style MIDI template.xml").existsAsFile()) << "the first start imports the template";

    std::map<std::string, std::string> kept;

    for (const auto& [path, bytes] : ownFiles())
        if (isKeptFile (path))
            kept[path] = bytes;

    const char* const variable = std::getenv ("VORNIX_SIX_HOSTS_ROUNDS");
    const int rounds = variable != nullptr ? std::max (1, std::atoi (variable)) : 3;

    for (int round = 0; round < rounds; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round + 1));
        const auto startFile = root.getChildFile ("start");
        startFile.deleteFile();
        std::vector<juce::File> logs;
        std::vector<std::unique_ptr<ChildProcess>> hosts;

        for (int h = 0; h < 6; ++h)
        {
            logs.push_back (root.getChildFile ("host" + juce::String (h) + ".log"));
            logs.back().deleteFile();
            hosts.push_back (startHost (logs.back(), startFile));
        }

        startFile.create();

        for (size_t h = 0; h < hosts.size(); ++h)
        {
            const auto status = hosts[h]->waitForExit (hostTimeout);
            ASSERT_TRUE (status.has_value()) << "a host does not end";
            EXPECT_EQ (0, *status) << logs[h].loadFileAsString();
            EXPECT_TRUE (failures (logs[h]).isEmpty()) << failures (logs[h]).joinIntoString ("\n");
        }

        const auto now = ownFiles();

        for (const auto& [path, bytes] : kept)
        {
            const auto found = now.find (path);
            ASSERT_NE (now.end(), found) << path << " is gone";
            EXPECT_EQ (bytes, found->second) << path << " changed";
        }

        for (const auto& [path, bytes] : now)
            EXPECT_FALSE (juce::String (path).endsWith (".tmp")) << "a temporary file is left: " << path;
    }
}

TEST_F (OwnFileWriters, AStartThatRewritesTheMapsKeepsTheirModes)
{
    writeUsedDataFolder();
    const juce::File files[] = { control().getChildFile ("MyMap.xml"), control().getChildFile ("configurations.props"),
                                 control().getChildFile ("Imported old-style MIDI template.xml") };
    const int modes[] = { 0600, 0600, 0640 };

    for (size_t i = 0; i < std::size (files); ++i)
    {
        ASSERT_TRUE (files[i].existsAsFile()) << files[i].getFullPathName();
        ::chmod (files[i].getFullPathName().toRawUTF8(), (mode_t) modes[i]);
    }

    // A start that has something to write: the default named by another of the map's names.
    control().getChildFile ("configurations.props")
        .replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n  <VALUE name=\"default\" val=\"Gone\"/>\n</PROPERTIES>\n");
    ::chmod (files[1].getFullPathName().toRawUTF8(), 0600);

    runHost (root.getChildFile ("host.log"));

    // What the file holds tells that the start rewrote it: on a loaded machine its time of
    // change can read the same as before.
    EXPECT_FALSE (files[1].loadFileAsString().contains ("\"Gone\"")) << "the start did not rewrite the configuration\n"
                                                                    << files[1].loadFileAsString();

    for (size_t i = 0; i < std::size (files); ++i)
        EXPECT_EQ (modes[i], modeOf (files[i])) << files[i].getFileName();
}

TEST_F (OwnFileWriters, ADefaultMapDamagedForOneStartIsTheDefaultAgainOnceWhole)
{
    writeUsedDataFolder();
    const auto map = control().getChildFile ("MyMap.xml");
    const auto whole = map.loadFileAsString();
    const auto configuration = control().getChildFile ("configurations.props");

    // Cut short, as a write that a crash stopped half way once left it.
    map.replaceWithText (whole.substring (0, whole.length() / 2));
    const auto log = root.getChildFile ("damaged.log");
    runHost (log);

    EXPECT_TRUE (log.loadFileAsString().contains ("it ends early")) << log.loadFileAsString();
    EXPECT_TRUE (log.loadFileAsString().contains (map.getFullPathName())) << log.loadFileAsString();
    EXPECT_TRUE (log.loadFileAsString().contains ("MyMap stays the default")) << log.loadFileAsString();
    EXPECT_TRUE (configuration.loadFileAsString().contains ("val=\"MyMap\"")) << configuration.loadFileAsString();
    EXPECT_EQ (whole.substring (0, whole.length() / 2), map.loadFileAsString()) << "a file that cannot be read is kept";

    map.replaceWithText (whole);
    const auto again = root.getChildFile ("whole.log");
    runHost (again);

    EXPECT_FALSE (again.loadFileAsString().contains ("MyMap")) << again.loadFileAsString();
    EXPECT_TRUE (configuration.loadFileAsString().contains ("val=\"MyMap\"")) << configuration.loadFileAsString();
    EXPECT_EQ (whole, map.loadFileAsString());
}

} // namespace
} // namespace vornix::test
