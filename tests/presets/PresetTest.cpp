/*
 * Checks the preset and its parameters as plain objects in memory: how a line of text becomes an
 * attribute, which value stays when a key comes twice, how long the texts may be, and what a copy
 * takes along. Parsed lines add up in the preset's list, and attributesOf turns that list into
 * pairs, so a test can compare the whole of it in order.
 */
#include <Preset.h>

#include <gtest/gtest.h>

using namespace vornix;

namespace {

std::vector<std::pair<std::string, std::string>> attributesOf (const Preset& preset)
{
    std::vector<std::pair<std::string, std::string>> pairs;

    for (int i = 0; i < preset.getAttributeCount(); ++i)
        pairs.emplace_back (preset.getAttribute (i)->getName(), preset.getAttribute (i)->getValue());

    return pairs;
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

TEST (PresetTest, AttributeLinesSplitAtTheFirstEquals)
{
    struct Case
    {
        const char* line;
        int result;
        Pairs pairs;
    };

    // Empty keys and values are accepted and blanks are kept. A line without an equals sign, or no
    // line at all, gives -1 and adds nothing.
    const Case cases[] = {
        { "a=b", 0, { { "a", "b" } } },
        { "a=", 0, { { "a", "" } } },
        { "=b", 0, { { "", "b" } } },
        { "a=b=c", 0, { { "a", "b=c" } } },
        { " a = b ", 0, { { " a ", " b " } } },
        { "ab", -1, {} },
        { "", -1, {} },
        { nullptr, -1, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.line != nullptr ? c.line : "null");
        // Each case needs a new preset, since attributes from earlier lines would stay in the
        // list.
        Preset preset;
        EXPECT_EQ (c.result, preset.parseAttributeLine (c.line));
        EXPECT_EQ (c.pairs, attributesOf (preset));
    }
}

TEST (PresetTest, TheFirstValueReadForAKeyStays)
{
    Preset preset;
    EXPECT_EQ (0, preset.parseAttributeLine ("k=1"));
    EXPECT_EQ (0, preset.parseAttributeLine ("other=x"));
    // A repeated key still counts as success, although its value is dropped.
    EXPECT_EQ (0, preset.parseAttributeLine ("k=2"));
    EXPECT_EQ ((Pairs { { "k", "1" }, { "other", "x" } }), attributesOf (preset));
    EXPECT_TRUE (preset.hasAttribute ("k"));
    EXPECT_FALSE (preset.hasAttribute ("K"));

    // setAttribute replaces in place, or appends.
    preset.setAttribute ("k", "3");
    preset.setAttribute ("new", "4");
    EXPECT_EQ ((Pairs { { "k", "3" }, { "other", "x" }, { "new", "4" } }), attributesOf (preset));

    preset.clearAttributes();
    EXPECT_EQ (0, preset.getAttributeCount());
    EXPECT_EQ (nullptr, preset.getAttribute (0));
}

TEST (PresetTest, OverlongAttributesAreRefused)
{
    Preset preset;
    const std::string longest (127, 'k');
    // The limit holds for the key and the value separately: 127 bytes each pass, though the whole
    // line has 255.
    EXPECT_EQ (0, preset.parseAttributeLine ((longest + "=" + longest).c_str()));
    EXPECT_EQ (-1, preset.parseAttributeLine ((std::string (128, 'k') + "=v").c_str()));
    EXPECT_EQ (-1, preset.parseAttributeLine (("k=" + std::string (128, 'v')).c_str()));
    EXPECT_EQ (1, preset.getAttributeCount());
}

TEST (PresetTest, ANewPresetIsUnplacedAndACopyHasNoOrigin)
{
    Preset preset;
    EXPECT_EQ ("Preset?", preset.getName());
    EXPECT_EQ (-1, preset.getIndex());
    EXPECT_EQ (-1, preset.getOriginBank());
    EXPECT_EQ (nullptr, preset.getAttribute (0));
    EXPECT_EQ (nullptr, preset.getParameterEntry (0));

    preset.setName ("Lead");
    preset.setIndex (4);
    preset.setOrigin (1, 2, 3);
    preset.parseAttributeLine ("a=1");
    PresetParameter parameter;
    parameter.setName ("WIDTH_OSC1");
    parameter.setValue ("5.000000e-01");
    preset.addParameterEntry (parameter);

    const Preset copy (preset);
    EXPECT_EQ ("Lead", copy.getName());
    EXPECT_EQ (4, copy.getIndex());
    // The index is copied, but the place in the store is not: the origin goes back to -1 on all
    // three levels.
    EXPECT_EQ (-1, copy.getOriginBank());
    EXPECT_EQ (-1, copy.getOriginSubBank());
    EXPECT_EQ (-1, copy.getOriginPreset());
    EXPECT_EQ ((Pairs { { "a", "1" } }), attributesOf (copy));
    ASSERT_EQ (1, copy.getParameterEntryCount());
    EXPECT_EQ ("5.000000e-01", copy.getParameterEntry (0)->getValue());
    // Different addresses show that the copy has its own entries, so a change to one preset does
    // not reach the other.
    EXPECT_NE (preset.getParameterEntry (0), copy.getParameterEntry (0));
}

TEST (PresetTest, ParameterTextsAreShorterThan256)
{
    PresetParameter parameter;
    EXPECT_EQ (0, parameter.setName (std::string (255, 'n').c_str()));
    // The refused text uses another letter, so the check below can tell that the earlier name
    // stayed whole.
    EXPECT_EQ (-1, parameter.setName (std::string (256, 'x').c_str()));
    EXPECT_EQ (-1, parameter.setValue (nullptr));
    EXPECT_EQ (std::string (255, 'n'), parameter.getName());
    EXPECT_EQ ("", parameter.getValue());
}

} // namespace
