// The layer through which the product reads and writes its own small files: what it reads
// from each damaged form of a file, how it replaces one, and which XML it lets through to a
// parser.

#include "support/TestFolders.h"
#include "support/DamagedFiles.h"

#include "OwnFiles.h"

#include <gtest/gtest.h>

using namespace vornix;
using os::OwnFileStatus;

namespace {

class OwnFiles : public test::FreshXdgFolders
{
protected:
    // The members below are initialised before this body runs, so the folder is already named.
    // Only the data folder is made; a test that needs the one outside makes it itself.
    OwnFiles() { folder.createDirectory(); }

    const juce::File folder = root.getChildFile ("data");
    const juce::File outside = root.getChildFile ("outside");
    const std::string folderPath = folder.getFullPathName().toStdString();
};

} // namespace

TEST_F (OwnFiles, EachDamagedFormReadsAsItsStatusAndOnlyARegularFileIsReplaced)
{
    // One status for each damage, in the order placeDamages gives them; the size check below keeps
    // the index within both lists.
    const std::vector<OwnFileStatus> expected { OwnFileStatus::link, OwnFileStatus::link, OwnFileStatus::notAFile, OwnFileStatus::link,
                                                OwnFileStatus::tooLarge };
    const auto damages = test::placeDamages();
    ASSERT_EQ (expected.size(), damages.size());
    size_t row = 0;

    // Both callbacks use the same row, and the second moves it on when it is done, so the checks
    // for one damage must read it before that.
    test::runDamageTable (
        damages, folder.getChildFile ("settings"), outside, [] {},
        [&] {
            // Filled beforehand to show that a refused read empties the string instead of leaving
            // old content that a caller might take for the file's.
            std::string content = "left over";
            EXPECT_EQ (expected[row], os::readOwnFile (folderPath, "settings", 1024, content));
            EXPECT_EQ ("", content);
        },
        [&] (const test::FileDamage&) {
            // A regular file, however large, is one and takes a new content; anything else
            // stays as it is.
            const bool regular = expected[row] == OwnFileStatus::tooLarge;
            EXPECT_EQ (regular, os::isOwnFile (folderPath, "settings"));
            EXPECT_EQ (regular, os::createOwnFile (folderPath, "settings"));
            // Comes last because it changes the file: a success puts three bytes in place of the
            // oversized content, and the row's status would no longer hold.
            EXPECT_EQ (regular, (bool) os::replaceOwnFile (folderPath, "settings", "new"));
            ++row;
        });
}

TEST_F (OwnFiles, AFolderOnTheWayThatIsALinkIsNotFollowed)
{
    // The file behind the link exists and could be read, so the refusals below come from the link
    // and not from something missing.
    outside.getChildFile ("maps").createDirectory();
    outside.getChildFile ("maps/A.xml").replaceWithText ("theirs");
    ASSERT_EQ (0, ::symlink (outside.getChildFile ("maps").getFullPathName().toRawUTF8(), folder.getChildFile ("control").getFullPathName().toRawUTF8()));

    std::string content;
    EXPECT_EQ (OwnFileStatus::link, os::readOwnFile (folderPath, "control/A.xml", 1024, content));
    EXPECT_FALSE (os::isOwnFolder (folderPath, "control"));
    EXPECT_TRUE (os::listOwnFiles (folderPath, "control").empty());
    EXPECT_FALSE (os::replaceOwnFile (folderPath, "control/A.xml", "ours"));
    // Answers true although nothing is removed through the link; the next line shows the file
    // outside untouched.
    EXPECT_TRUE (os::removeOwnFile (folderPath, "control/A.xml"));
    EXPECT_EQ (juce::String ("theirs"), outside.getChildFile ("maps/A.xml").loadFileAsString());
    EXPECT_EQ (-1, os::openOwnFileForAppending (folderPath, "control/log", 0700, 0600));
    EXPECT_FALSE (outside.getChildFile ("maps/log").exists());
}

TEST_F (OwnFiles, AFileIsReadWholeAndReplacedWhole)
{
    std::string content;
    EXPECT_EQ (OwnFileStatus::missing, os::readOwnFile (folderPath, "prefs", 8, content));
    // The folder "sub" doesn't exist yet, so the replacement has to make it on the way.
    EXPECT_TRUE (os::replaceOwnFile (folderPath, "sub/prefs", "12345678", 0700));
    // The limit is inclusive: 8 bytes are read with a limit of 8, and the same file is too large
    // with a limit of 7.
    EXPECT_EQ (OwnFileStatus::read, os::readOwnFile (folderPath, "sub/prefs", 8, content));
    EXPECT_EQ ("12345678", content);
    EXPECT_EQ (OwnFileStatus::tooLarge, os::readOwnFile (folderPath, "sub/prefs", 7, content));
    EXPECT_EQ (std::vector<std::string> { "prefs" }, os::listOwnFiles (folderPath, "sub"));
    EXPECT_TRUE (os::removeOwnFile (folderPath, "sub/prefs"));
    EXPECT_EQ (OwnFileStatus::missing, os::readOwnFile (folderPath, "sub/prefs", 8, content));
    EXPECT_TRUE (os::replaceOwnFile (folderPath, "prefs", "1"));
    // The path leads back to the file written just above, so it is the climbing that is refused,
    // not a missing file.
    EXPECT_EQ (OwnFileStatus::unreadable, os::readOwnFile (folderPath, "../data/prefs", 8, content)) << "a path that climbs is refused";
}

TEST (OwnXml, OnlyPlainXmlWithinItsDepthReachesAParser)
{
    const auto repeated = [] (const std::string& text, int count) {
        std::string all;

        for (int i = 0; i < count; ++i)
            all += text;

        return all;
    };
    // One element on each side of the limit of 32 used below. Neither text closes its elements,
    // and the shallow one still passes: this check doesn't ask for a complete document.
    const auto deep = repeated ("<a>", 33), shallow = repeated ("<a>", 32);

    struct Case
    {
        const char* name;
        std::string text;
        bool plain;
    };

    // Several cases would pass if depth were counted carelessly. Three stray closing tags must not
    // take the depth below zero, or 33 opening tags would count as 30. In "values that hold />" 5
    // + 31 = 36 elements open, but a scan that ended a tag at the "/>" inside its value would
    // count only 31. References are limited to 4 in each value, while the six in plain text pass.
    const Case cases[] = {
        { "what the product writes", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<map name=\"A &amp; B\" id=\"0\">\n  <map name=\"map\"/>\n</map>\n", true },
        { "32 deep", shallow, true },
        { "33 deep", deep, false },
        { "comments and CDATA that hold tags", "<a><!-- <b><b><b> --><![CDATA[<b><b>]]></a>", true },
        { "a document type", "<!DOCTYPE a SYSTEM \"/dev/zero\"><a/>", false },
        { "an entity declaration", "<a><!ENTITY x \"y\"></a>", false },
        { "closing tags that do not open anything", "</a></a></a>" + shallow, true },
        { "closing tags that would make room for more", "</a></a></a>" + deep, false },
        // A parser reads a quoted value to its quote, past ">" and "/>": each of these opens.
        { "values that hold />", repeated ("<a x=\"/>\">", 5) + repeated ("<a>", 31), false },
        { "a value that holds a tag", "<a x='<b>'></a>", true },
        { "a quote without =", "<a \"><b>\"></a>", false },
        { "a tag without a name", "<a>< b></a>", false },
        { "a name of bytes a parser reads otherwise", "<a\xc3\xa9 x=\"<b>\"></a>", false },
        { "a start tag cut short", "<a x=\"1", false },
        { "a value of 4 references", "<a x=\"&amp;&lt;&#233;&quot;\"/>", true },
        { "a value of 5 references", "<a x=\"&amp;&lt;&#233;&quot;&gt;\"/>", false },
        { "text of many references", "<a>&amp;&amp;&amp;&amp;&amp;&amp;</a>", true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.plain, os::isPlainXml (c.text, 32, 4)) << c.name;
}

TEST (OwnXml, WhatIsWrongWithARefusedTextIsNamedWithItsLine)
{
    using Kind = os::XmlFinding::Kind;
    const std::string whole = "<?xml version=\"1.0\"?>\n<map id=\"1\">\n  <map name=\"map\">\n    <control id=\"7\">\n"
                              "      <entry param=\"2\" min=\"0\" max=\"1\"/>\n    </control>\n  </map>\n</map>\n";

    struct Case
    {
        const char* name;
        std::string text;
        // The refusal is what keeps a text from the parser; the fault is what is wrong with a text
        // that passes that check. In each row at least one of them is plain.
        Kind refusal, fault;
        const char* words;
    };

    const Case cases[] = {
        { "whole", whole, Kind::plain, Kind::plain, "it is plain XML" },
        { "cut between two tags", whole.substr (0, whole.find ("    </control>")), Kind::plain, Kind::endsEarly,
          "it ends early: the element <control> is never closed (line 4)" },
        { "cut inside a tag", whole.substr (0, whole.find ("max=")), Kind::endsEarly, Kind::plain,
          "it ends early: inside the tag <entry> (line 5)" },
        { "cut inside a value", whole.substr (0, whole.find ("max=") + 6), Kind::endsEarly, Kind::plain,
          "it ends early: inside a value of the tag <entry> (line 5)" },
        { "cut inside a comment", whole + "<!-- a note", Kind::plain, Kind::endsEarly, "it ends early: inside a comment (line 9)" },
        { "a closing tag of another element", "<a>\n<b>\n</a>\n</b>\n", Kind::plain, Kind::malformed,
          "it is not well-formed at line 3: </a> closes <b>" },
        { "a closing tag of none", "<a/>\n</b>\n", Kind::plain, Kind::malformed, "it is not well-formed at line 2: </b> closes no element" },
        { "a value without quotes", "<a>\n<b x=1/>\n</a>", Kind::malformed, Kind::plain,
          "it is not well-formed at line 2: an attribute value without quotes in the tag <b>" },
        { "a document type", "\n<!DOCTYPE a>\n<a/>", Kind::documentType, Kind::plain, "it declares a document type or an entity, at line 2" },
        { "too deep", "<a>\n<a>\n<a>\n", Kind::tooDeep, Kind::plain, "its elements nest deeper than 2, at line 3" },
        { "too many references", "<a\nx=\"&amp;&amp;&amp;\"/>", Kind::tooManyReferences, Kind::plain,
          "a value holds more than 2 character references, at line 2" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The depth limit is 2 only for the row that tests it and 32 for the rest, because the
        // whole text nests four elements and would be refused as too deep. The reference limit is
        // 2 throughout.
        const auto found = os::inspectXml (c.text, 2 + (c.refusal == Kind::tooDeep ? 0 : 30), 2);
        EXPECT_EQ (c.refusal, found.refusal.kind);
        EXPECT_EQ (c.fault, found.fault.kind);
        // A refusal is told before a fault; when both are plain, the plain fault gives the words
        // for a text with nothing wrong.
        const auto& told = found.refusal.kind != Kind::plain ? found.refusal : found.fault;
        // The limits are passed again because the words quote them, as in "deeper than 2".
        EXPECT_EQ (c.words, os::describeXmlFinding (told, 2, 2));
    }
}
