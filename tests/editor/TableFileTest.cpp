// The data tables the editor and the picture generator share: columns found by the names of
// their headers, every field read strictly, and the plug-in carrying the same rows as the
// files.

#include "DescriptorTable.h"
#include "PanelLayout.h"
#include "PanelTables.h"
#include "ResourceTable.h"
#include "TableFile.h"
#include "WidgetDescriptorTables.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

namespace vornix::test {
namespace {

using namespace resources;

std::string tableFile (const char* name)
{
    return std::string (VORNIX_EDITOR_TABLES) + "/" + name;
}

TEST (TableFile, FindsFieldsByTheirHeadersNamesAndEachTableKeepsItsOwnHeader)
{
    // Two tables in one text: the blank line ends the first, and the next line with content is a
    // new header with its own columns. The rows of both come back in one list.
    const auto rows = parseTable ("# comment\n\nkind\tname\tsize\nknob\tcutoff\t47\n\nkind\tsize\tflag\nslider\t-\tyes\n", "t");
    ASSERT_EQ (2u, rows.size());
    EXPECT_EQ ("cutoff", rows[0].text ("name"));
    EXPECT_EQ (47, rows[0].number ("size"));
    EXPECT_EQ ("t line 4", rows[0].where());
    EXPECT_EQ ("slider", rows[1].text ("kind"));
    EXPECT_EQ (-1, rows[1].number ("size", -1)) << "\"-\" takes the fallback";
    EXPECT_EQ ("", rows[1].optionalText ("size"));
    EXPECT_TRUE (rows[1].flag ("flag"));
    EXPECT_THROW (rows[1].text ("name"), std::runtime_error) << "the second table has no such column";
}

TEST (TableFile, ATableThatDoesNotParseSaysWhereAndWhy)
{
    struct Case
    {
        const char* text;
        const char* problem;
    };
    // Too few fields, too many, a repeated column name and an empty one. Field errors name the
    // row's line, header errors the header's.
    const Case cases[] = {
        { "a\tb\n1\n", "t line 2: 1 fields where the header names 2 columns" },
        { "a\tb\n1\t2\t3\n", "t line 2: 3 fields where the header names 2 columns" },
        { "a\ta\n1\t2\n", "t line 1: the header names the column \"a\" twice or not at all" },
        { "a\t\tb\n1\t2\t3\n", "t line 1: the header names the column \"\" twice or not at all" },
    };
    for (const Case& c : cases)
    {
        try
        {
            parseTable (c.text, "t");
            // Reached only when parseTable did not throw; without it, a bad table that was
            // accepted would pass unnoticed.
            ADD_FAILURE() << c.text << " parsed";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_EQ (c.problem, std::string (e.what()));
        }
    }

    const auto rows = parseTable ("n\tf\n4x\tmaybe\n-\tyes\n", "t");
    // Runs one read and returns the message of its exception. The text "no failure" matches none
    // of the expected messages, so a read that wrongly succeeds fails the comparison.
    const auto failure = [] (auto&& read) -> std::string {
        try
        {
            read();
        }
        catch (const std::runtime_error& e)
        {
            return e.what();
        }
        return "no failure";
    };
    EXPECT_EQ ("t line 2, column n: \"4x\" is not a whole number", failure ([&] { rows[0].number ("n"); }));
    // The fallback stands in for "-" only. A mistyped number is still an error, even where a
    // fallback is given.
    EXPECT_EQ ("t line 2, column n: \"4x\" is not a whole number", failure ([&] { rows[0].number ("n", 0); }));
    // Without a fallback, "-" is refused like any other text that is not a number.
    EXPECT_EQ ("t line 3, column n: \"-\" is not a whole number", failure ([&] { rows[1].number ("n"); }));
    EXPECT_EQ ("t line 2, column f: \"maybe\" is neither yes nor no", failure ([&] { rows[0].flag ("f"); }));
    EXPECT_EQ ("t line 2, column g: the table has no such column", failure ([&] { rows[0].text ("g"); }));
}

TEST (PanelLayout, ReadsKindsPanelsAndGroupsAndRefusesAnyItDoesNotKnowSayingWhere)
{
    // Each row below needs exactly these twelve fields, as a row with another count is refused
    // before its kind or panel is looked at.
    const std::string header = "panel\tkind\tdescriptor\tid\tamount\tmodule\tlabel\tx\ty\tcolour\tgroups\tlegend\n";
    const auto rows = parsePanelLayout (header + "synth\tmodin\t2\t235\t70\tT1\t-\t1\t2\t-\tTE\t-\n"
                                                 + "keyboard\thitzone\t-\t0\t-\tKeys\t-\t3\t4\t-\t-\t-\n",
                                        "p.tsv");
    ASSERT_EQ (2u, rows.size());
    EXPECT_EQ (Panel::synth, rows[0].panel);
    EXPECT_EQ (LayoutKind::modulationInput, rows[0].kind);
    // The field "TE" holds one letter per group, so this row belongs to two groups at once and to
    // neither of the others.
    EXPECT_TRUE (rows[0].isIn (trackingFlapGroup) && rows[0].isIn (effectsFlapGroup));
    EXPECT_FALSE (rows[0].isIn (skinLampGroup) || rows[0].isIn (skinSwitchGroup));
    EXPECT_EQ (Panel::keyboard, rows[1].panel);
    EXPECT_EQ (LayoutKind::hitZone, rows[1].kind);
    EXPECT_EQ (0, rows[1].groups);

    struct Case
    {
        const char* row;
        const char* problem;
    };
    // Each row has one wrong field. In "Ex" the E is a known group, so the message names only the
    // letter x.
    const Case cases[] = {
        { "synth\tknbo\t0\t113\t-\tExternal\t-\t63\t19\t-\t-\tLEVEL\n",
          "p.tsv line 3, column kind: \"knbo\" is none of knob, slider, switch, kick, lamp, button, in, modin, out, keyboard, "
          "hitzone, curveview" },
        { "synt\tknob\t0\t113\t-\tExternal\t-\t63\t19\t-\t-\tLEVEL\n",
          "p.tsv line 3, column panel: \"synt\" is none of synth, sequencer, keyboard" },
        { "synth\tknob\t0\t113\t-\tExternal\t-\t63\t19\t-\tEx\tLEVEL\n",
          "p.tsv line 3, column groups: 'x' is none of the groups E, T, L, S" },
    };
    for (const Case& c : cases)
    {
        try
        {
            parsePanelLayout (header + "keyboard\tkeyboard\t-\t-1\t-\tKeys\t-\t0\t0\t-\t-\t-\n" + c.row, "p.tsv");
            ADD_FAILURE() << c.row << " parsed";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_EQ (c.problem, std::string (e.what()));
        }
    }
}

// Runs the real generator as a child process on the damaged copies, and checks its exit code, its
// message and that it wrote no picture source.
TEST (PanelLayout, ATypoInTheLayoutStopsThePictureGeneratorAndWithItTheBuild)
{
    // The generator reads the tables from a folder of copies, one field mistyped.
    struct Folder
    {
        // A failed ASSERT returns from the test early, and the destructor removes the copies then
        // too. Being declared first, the folder is also the last to go, after the generator
        // object.
        ~Folder() { file.deleteRecursively(); }
        juce::File file = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vornix-tables", "");
    } folder;
    const juce::File& tables = folder.file;
    ASSERT_TRUE (tables.createDirectory());
    for (const char* name : { "Resources.tsv", "Descriptors.tsv", "PanelLayout.tsv", "Modules.tsv", "PanelPrint.tsv" })
        ASSERT_TRUE (juce::File (tableFile (name)).copyFileTo (tables.getChildFile (name)));
    const juce::File layout = tables.getChildFile ("PanelLayout.tsv");
    const juce::String text = layout.loadFileAsString();
    // The tabs on both sides make this match a whole field, not a part of a longer text. They are
    // also why 8 characters are replaced below: six letters and two tabs.
    const int typo = text.indexOf ("\tslider\t");
    // indexOf gives -1 when the text is not found, and then there would be nothing to mistype.
    ASSERT_GT (typo, 0);
    ASSERT_TRUE (layout.replaceWithText (text.replaceSection (typo, 8, "\tslidr\t"), false, false, nullptr));
    const int line = 1 + text.substring (0, typo).retainCharacters ("\n").length();

    const juce::File log = tables.getChildFile ("log.txt");
    ChildProcess generator ({ VORNIX_PICTURE_GENERATOR, tables.getFullPathName().toStdString(), tables.getFullPathName().toStdString(),
                              tables.getChildFile ("pictures").getFullPathName().toStdString() },
                            {}, log);
    // Waiting comes before the log is read, so that the message is there in full.
    EXPECT_EQ (1, generator.waitForExit (60000));
    EXPECT_EQ ("vornix-pictures: " + layout.getFullPathName() + " line " + juce::String (line)
                   + ", column kind: \"slidr\" is none of knob, slider, switch, kick, lamp, button, in, modin, out, keyboard, hitzone, "
                     "curveview\n",
               log.loadFileAsString());
    EXPECT_FALSE (tables.getChildFile ("pictures").getChildFile ("EditorPictureData.cpp").exists());
}

// Compares the number of rows in every table, and a few single fields as samples. A changed value
// elsewhere in a row would not be noticed here.
TEST (TableFile, TheTablesThePluginCarriesHoldEveryRowOfTheFiles)
{
    const DescriptorTables files = readDescriptorTables (tableFile ("Descriptors.tsv"));
    const DescriptorTables& carried = widgetDescriptorTables();
    EXPECT_EQ (files.sliders.size(), carried.sliders.size());
    EXPECT_EQ (files.knobs.size(), carried.knobs.size());
    EXPECT_EQ (files.switches.size(), carried.switches.size());
    EXPECT_EQ (files.jacks.size(), carried.jacks.size());
    EXPECT_EQ (files.buttons.size(), carried.buttons.size());
    // Two empty tables would also have equal sizes, so the carried one must hold something.
    EXPECT_FALSE (carried.knobs.empty());
    EXPECT_EQ (files.knobs.at ("5").height, carried.knobs.at ("5").height);
    EXPECT_EQ (files.knobs.at ("5").invertedStrip, carried.knobs.at ("5").invertedStrip);

    const auto layout = readPanelLayout (tableFile ("PanelLayout.tsv"));
    // These two stop the test on failure because back() must not be called on an empty list; equal
    // sizes then cover the list read from the file as well.
    ASSERT_FALSE (panelLayoutTable().empty());
    ASSERT_EQ (layout.size(), panelLayoutTable().size());
    EXPECT_EQ (layout.back().legend, panelLayoutTable().back().legend);
    EXPECT_EQ (readResourceTable (tableFile ("Resources.tsv")).size(), pictureTable().size());
}

} // namespace
} // namespace vornix::test
