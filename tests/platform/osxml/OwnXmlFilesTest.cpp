// The product's own XML files read into JUCE's elements: a text the parser refuses gives no
// element, and words for the log that say what is wrong with it.

#include "OwnXmlFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

using namespace vornix;

TEST (OwnXml, AParserSaysWhatIsWrongWithATextItRefuses)
{
    const std::pair<std::string, const char*> cases[] = {
        { "<map>\n  <map name=\"map\">\n", "it ends early: the element <map> is never closed (line 2)" },
        { "<map name=\"a\" id=\"1\"", "it ends early: inside the tag <map> (line 1)" },
        { "", "it holds no XML element" },
        { "just words", "it holds no XML element" },
    };

    for (const auto& [text, words] : cases)
    {
        juce::String why;
        EXPECT_EQ (nullptr, os::parseOwnXml (text, why)) << text;
        EXPECT_TRUE (why.startsWith (words)) << text << ": " << why;
    }
}
