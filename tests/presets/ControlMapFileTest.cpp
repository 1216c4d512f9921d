#include "support/TestFolders.h"

#include <ControlMap.h>

#include <gtest/gtest.h>

using namespace vornix;

namespace {

constexpr int cc = ControlMap::controller;
constexpr int nrpn = ControlMap::nrpn;

juce::File fixture (const char* name)
{
    return juce::File (VORNIX_PRESETS_FIXTURES).getChildFile (name);
}

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

ControlMap studioMap()
{
    ControlMap map (3, "Studio");
    map.assign (cc, 7, 12);
    map.assign (cc, 7, 40);
    map.setAssignmentMin (cc, 7, 40, 0.1f);
    map.setAssignmentMax (cc, 7, 40, 0.5f);
    map.assign (nrpn, 258, 5);
    map.setAssignmentMin (nrpn, 258, 5, 0.25f);
    map.setAssignmentMax (nrpn, 258, 5, 0.7f);
    map.assign (cc, 1, 115);
    map.setAssignmentMin (cc, 1, 115, 1.0f);
    map.setAssignmentMax (cc, 1, 115, 0.0f);
    map.assign (ControlMap::none, 3, 20);
    return map;
}

struct Row
{
    int type, control, parameter;
    float minimum, maximum;
};

} // namespace

class ControlMapFile : public test::FreshXdgFolders
{
protected:
    juce::File output = makeFolder ("maps").getChildFile ("out.xml");
};

TEST_F (ControlMapFile, SavedMapsMatchTheGoldenFilesByteForByte)
{
    ControlMap longName (12, "Rock & Roll <live> with a name long enough to wrap");
    longName.assign (cc, 74, 24);
    longName.setAssignmentMin (cc, 74, 24, -0.5f);
    longName.setAssignmentMax (cc, 74, 24, 2.0f);

    const std::pair<ControlMap, const char*> cases[] = {
        { studioMap(), "studio.xml" },
        { ControlMap (0, "Empty"), "empty.xml" },
        { longName, "long-name.xml" },
    };

    for (auto& [map, golden] : cases)
    {
        ASSERT_TRUE (map.save (output)) << golden;
        EXPECT_EQ (bytesOf (fixture (golden)), bytesOf (output)) << golden << ":\n" << output.loadFileAsString();
    }
}

TEST_F (ControlMapFile, GoldenFilesReadBackIntoEqualMaps)
{
    ControlMap loaded (-1, {});
    ASSERT_TRUE (loaded.load (fixture ("studio.xml")));
    EXPECT_EQ (3, loaded.getId());
    EXPECT_EQ (juce::String ("Studio"), loaded.getName());
    EXPECT_TRUE (loaded == studioMap());

    // Rows of type "none" come back unchanged, though no MIDI ever matches them.
    EXPECT_TRUE (loaded.isAssignedTo (ControlMap::none, 3, 20));

    // Writing what was read gives the same bytes.
    ASSERT_TRUE (loaded.save (output));
    EXPECT_EQ (bytesOf (fixture ("studio.xml")), bytesOf (output));

    // Reading adds to the rows already there.
    ControlMap more (5, "More");
    more.assign (cc, 64, 200);
    ASSERT_TRUE (more.load (fixture ("empty.xml")));
    EXPECT_EQ (0, more.getId());
    EXPECT_EQ (juce::String ("Empty"), more.getName());
    EXPECT_TRUE (more.isAssignedTo (cc, 64, 200));
}

TEST_F (ControlMapFile, MissingAndMalformedAttributesTakeTheirDefaults)
{
    ControlMap map (-1, "Kept");
    ASSERT_TRUE (map.load (fixture ("malformed.xml")));

    // No name attribute leaves the name; "7x" reads as 7.
    EXPECT_EQ (juce::String ("Kept"), map.getName());
    EXPECT_EQ (7, map.getId());

    const Row expected[] = {
        { cc, 10, 3, 0.25f, 0.0f },                 // missing max is 0, not 1
        { cc, 10, 4, 0.0f, 0.75f },                 // unparsable min is 0
        { cc, 10, 0, 0.5f, 0.6f },                  // missing param is 0
        { ControlMap::none, 11, 8, 0.0f, 1.0f },    // "CC": type words compare with case
        { ControlMap::none, 12, 9, 0.5f, 1.0f },    // missing type
        { nrpn, 0, 10, 0.0f, 0.0f },                // missing id; nan and 1e99 read as 0
        { cc, 13, 14, 0.8f, 0.9f },                 // a negative param's bounds go to the first row
        { cc, 13, -1, 0.0f, 1.0f },
        { cc, 0, 15, 0.5f, 0.125f },                // an id beyond 32 bits reads as 0
    };

    for (auto& r : expected)
    {
        EXPECT_EQ (r.control, map.getAssignedControl (r.parameter)) << "param " << r.parameter;
        EXPECT_EQ (r.type, map.getAssignedType (r.parameter)) << "param " << r.parameter;

        if (r.parameter >= 0)
        {
            EXPECT_FLOAT_EQ (r.minimum, map.getAssignmentMin (r.type, r.control, r.parameter)) << "param " << r.parameter;
            EXPECT_FLOAT_EQ (r.maximum, map.getAssignmentMax (r.type, r.control, r.parameter)) << "param " << r.parameter;
        }
    }

    // The inner map named "Map" (case differs) and the unknown element add nothing.
    EXPECT_EQ (std::size (expected), map.getAssignedParameters().size());
    EXPECT_EQ (-1, map.getAssignedControl (30));
}

TEST_F (ControlMapFile, UnreadableFilesLeaveTheMapAsItWas)
{
    const auto notXml = output.getSiblingFile ("text.xml");
    notXml.replaceWithText ("cc 7 -> 12");
    const auto otherRoot = output.getSiblingFile ("other.xml");
    otherRoot.replaceWithText ("<config name=\"Other\" id=\"9\"><map name=\"map\"><control type=\"cc\" id=\"7\">"
                               "<entry param=\"1\" min=\"0\" max=\"1\"/></control></map></config>");

    for (auto file : { fixture ("truncated.xml"), notXml, output.getSiblingFile ("missing.xml") })
    {
        ControlMap map (2, "Before");
        map.assign (cc, 1, 1);
        EXPECT_FALSE (map.load (file)) << file.getFileName();
        EXPECT_EQ (2, map.getId());
        EXPECT_EQ (juce::String ("Before"), map.getName());
        EXPECT_EQ (std::vector<int> { 1 }, map.getAssignedParameters());
    }

    // A document that is not a map reads no rows and reports it.
    ControlMap map (2, "Before");
    EXPECT_FALSE (map.load (otherRoot));
    EXPECT_TRUE (map.getAssignedParameters().empty());
}

TEST_F (ControlMapFile, SavingReplacesTheFileThroughATemporaryOne)
{
    output.replaceWithText ("old content");
    const auto stale = output.getSiblingFile ("out.xml.tmp");
    stale.replaceWithText ("left by a crash");

    ASSERT_TRUE (studioMap().save (output));
    EXPECT_EQ (bytesOf (fixture ("studio.xml")), bytesOf (output));
    EXPECT_FALSE (stale.exists());
    EXPECT_EQ (1, output.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles));

    // A disk that refuses the new bytes keeps the old file, and no temporary.
    bool saved = true;
    test::withFileSizeLimit (16, [&] { saved = (bool) ControlMap (0, "Empty").save (output); });
    EXPECT_FALSE (saved);
    EXPECT_EQ (bytesOf (fixture ("studio.xml")), bytesOf (output));
    EXPECT_EQ (1, output.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles));
}
