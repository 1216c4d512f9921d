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

#include <cstring>
#include <tuple>

namespace vornix::test {
namespace {

using namespace resources;

std::string tableFile (const char* name)
{
    return std::string (VORNIX_EDITOR_TABLES) + "/" + name;
}

TEST (TableFile, FindsFieldsByTheirHeadersNamesAndEachTableKeepsItsOwnHeader)
{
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
            ADD_FAILURE() << c.text << " parsed";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_EQ (c.problem, std::string (e.what()));
        }
    }

    const auto rows = parseTable ("n\tf\n4x\tmaybe\n-\tyes\n", "t");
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
    EXPECT_EQ ("t line 2, column n: \"4x\" is not a whole number", failure ([&] { rows[0].number ("n", 0); }));
    EXPECT_EQ ("t line 3, column n: \"-\" is not a whole number", failure ([&] { rows[1].number ("n"); }));
    EXPECT_EQ ("t line 2, column f: \"maybe\" is neither yes nor no", failure ([&] { rows[0].flag ("f"); }));
    EXPECT_EQ ("t line 2, column g: the table has no such column", failure ([&] { rows[0].text ("g"); }));
}

TEST (PanelLayout, ReadsKindsPanelsAndGroupsAndRefusesAnyItDoesNotKnowSayingWhere)
{
    const std::string header = "panel\tkind\tdescriptor\tid\tamount\tmodule\tlabel\tx\ty\tcolour\tgroups\tlegend\n";
    const auto rows = parsePanelLayout (header + "synth\tmodin\t2\t235\t70\tT1\t-\t1\t2\t-\tTE\t-\n"
                                                 + "keyboard\thitzone\t-\t0\t-\tKeys\t-\t3\t4\t-\t-\t-\n",
                                        "p.tsv");
    ASSERT_EQ (2u, rows.size());
    EXPECT_EQ (Panel::synth, rows[0].panel);
    EXPECT_EQ (LayoutKind::modulationInput, rows[0].kind);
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

/** What a reader throws for a table's text, or "read" when it reads it. */
template <typename Read>
std::string problemOf (Read read, const std::string& text)
{
    try
    {
        read (text, "t");
    }
    catch (const std::runtime_error& e)
    {
        return e.what();
    }
    return "read";
}

const std::string layoutHeader = "panel\tkind\tdescriptor\tid\tamount\tmodule\tlabel\tx\ty\tcolour\tgroups\tlegend\n";
const std::string modulesHeader = "panel\ttitle\tfamily\tx\ty\twidth\theight\tgroup\n";
const std::string printHeader = "panel\ttext\tx\ty\talign\tsize\n";
const std::string switchesHeader = "table\trow\tstrip\twidth\theight\tframes\toverlay\tinverted\n";
const std::string picturesHeader = "id\twidth\theight\tframes\ttransparency\tpicture\targuments\tshows\n";

/** A layout row of an output jack with a legend. */
std::string jackLegend (const std::string& legend)
{
    return layoutHeader + "synth\tout\t0\t25\t-\tEnv Follow\tOut\t54\t195\t1\t-\t" + legend + "\n";
}

/** A picture row of a kind with its arguments. */
std::string picture (const std::string& kind, const std::string& arguments, const std::string& transparency = "key")
{
    return picturesHeader + "3001\t47\t38\t64\t" + transparency + "\t" + kind + "\t" + arguments + "\tshown\n";
}

TEST (TableWords, EveryTableReadsItsWordsIntoWhatTheyName)
{
    const auto layout = parsePanelLayout (jackLegend ("#saw@below") + "synth\tout\t0\t26\t-\tRing Mod\tOut\t1\t2\t1\t-\tOUT@62,191\n"
                                              + "synth\tslider\t1\t2\t-\tOSC1\t-\t144\t16\t-\t-\tCOARSE@inside\n"
                                              + "synth\tin\t1\t216\t-\tRing Mod\tAudio1\t73\t252\t-\t-\tIN 1\n",
                                          "t");
    ASSERT_EQ (4u, layout.size());
    EXPECT_EQ ((Legend { "", Waveform::saw, LegendPlace::below, 0, 0 }), layout[0].legend);
    EXPECT_EQ ((Legend { "OUT", std::nullopt, LegendPlace::at, 62, 191 }), layout[1].legend);
    EXPECT_EQ ((Legend { "COARSE", std::nullopt, LegendPlace::inside, 0, 0 }), layout[2].legend);
    EXPECT_EQ ((Legend { "IN 1", std::nullopt, LegendPlace::free, 0, 0 }), layout[3].legend);

    const auto frames = parseModuleFrames (modulesHeader + "synth\tRING@left\tutilities\t72\t108\t64\t176\tleft\n"
                                                           + "sequencer\tLFO\tmodulation\t110\t12\t72\t252\tsequencer\n",
                                           "t");
    ASSERT_EQ (2u, frames.size());
    EXPECT_EQ (std::make_tuple (std::string ("RING"), true, Family::utilities),
               std::make_tuple (frames[0].title, frames[0].titleAtLeft, frames[0].family));
    EXPECT_EQ (std::make_tuple (Panel::sequencer, std::string ("LFO"), false, Family::modulation),
               std::make_tuple (frames[1].panel, frames[1].title, frames[1].titleAtLeft, frames[1].family));

    const auto texts = parsePanelTexts (printHeader + "synth\tSYNC\t736\t326\tright\t9\nsynth\tIN\t1\t2\tcentre\t-\n", "t");
    ASSERT_EQ (2u, texts.size());
    EXPECT_EQ (TextAlign::right, texts[0].align);
    EXPECT_EQ (TextAlign::centre, texts[1].align);
    EXPECT_EQ (9, texts[1].size);

    const auto pictures = parseResourceTable (picture ("choice-button", "icon=undo,disabled=yes")
                                                  + "1\t9\t9\t2\tkey\tchoice-button\ticon=curve,colour=blue\ts\n"
                                                  + "2\t9\t9\t2\talpha\tbrowser-button\ticon=none,memory=3,pressed=yes\ts\n"
                                                  + "3\t9\t9\t2\topaque\ttool-kick\ticon=page-bottom,toolbar-y=12\ts\n"
                                                  + "4\t9\t9\t64\tkey\tbend-knob\taccent=effects\ts\n"
                                                  + "5\t9\t9\t1\tkey\tslider-handle\torientation=h,style=steel\ts\n"
                                                  + "6\t9\t9\t2\tkey\tlamp\tbezel=round\ts\n"
                                                  + "7\t9\t9\t2\tkey\tpush-button-shadow\tsize=small\ts\n"
                                                  + "8\t9\t9\t8\topaque\tkeys\tx=74,a=40,b=41,c=41\ts\n"
                                                  + "9\t9\t9\t1\tkey\ttracking-flap\tskin=2,frame=7\ts\n"
                                                  + "10\t9\t9\t64\tkey\tthumbwheel\tmarker=yes,tall=yes\ts\n",
                                              "t");
    ASSERT_EQ (11u, pictures.size());
    EXPECT_EQ (std::make_tuple (PictureKind::choiceButton, CurveIcon::undo, true, CurveColour::white),
               std::make_tuple (pictures[0].picture, pictures[0].arguments.curveIcon, pictures[0].arguments.disabled, pictures[0].arguments.colour))
        << "a choice button that names no curve wears white";
    EXPECT_EQ (std::make_tuple (CurveIcon::curve, CurveColour::blue), std::make_tuple (pictures[1].arguments.curveIcon, pictures[1].arguments.colour));
    EXPECT_EQ (std::make_tuple (PictureEntry::Transparency::alpha, BrowserIcon::selectNone, 3, true),
               std::make_tuple (pictures[2].transparency, pictures[2].arguments.browserIcon, pictures[2].arguments.memory, pictures[2].arguments.pressed));
    EXPECT_EQ (std::make_tuple (ToolIcon::pageBottom, 12, false),
               std::make_tuple (pictures[3].arguments.toolIcon, pictures[3].arguments.toolbarY, pictures[3].arguments.pressed));
    EXPECT_EQ (Family::effects, pictures[4].arguments.accent);
    EXPECT_EQ (std::make_tuple (Orientation::horizontal, HandleStyle::steel), std::make_tuple (pictures[5].arguments.orientation, pictures[5].arguments.style));
    EXPECT_EQ (Bezel::round, pictures[6].arguments.bezel);
    EXPECT_EQ (ButtonSize::small, pictures[7].arguments.size);
    EXPECT_EQ (std::make_tuple (74, 40, 41, 41), std::make_tuple (pictures[8].arguments.x, pictures[8].arguments.a, pictures[8].arguments.b, pictures[8].arguments.c));
    EXPECT_EQ (std::make_tuple (PictureKind::trackingFlap, 2, 7), std::make_tuple (pictures[9].picture, pictures[9].arguments.skin, pictures[9].arguments.frame));
    EXPECT_TRUE (pictures[10].arguments.marker);
}

TEST (TableWords, AWordTheTablesDoNotKnowStopsTheReaderNamingTheTableLineAndColumn)
{
    const auto layout = [] (const std::string& text, const std::string& path) { parsePanelLayout (text, path); };
    const auto modules = [] (const std::string& text, const std::string& path) { parseModuleFrames (text, path); };
    const auto print = [] (const std::string& text, const std::string& path) { parsePanelTexts (text, path); };
    const auto descriptors = [] (const std::string& text, const std::string& path) { parseDescriptorTables (text, path); };
    const auto pictures = [] (const std::string& text, const std::string& path) { parseResourceTable (text, path); };
    const std::string families = "sources, filter, modulation, effects, utilities";
    struct Case
    {
        std::string problem, expected;
    };
    const Case cases[] = {
        // The panels' layout: a legend's place and waveform.
        { problemOf (layout, jackLegend ("OUT@abve")), "t line 2, column legend: place \"abve\" is none of above, below, left, right, inside" },
        { problemOf (layout, jackLegend ("OUT@62,19l")), "t line 2, column legend: place \"19l\" is not a whole number" },
        { problemOf (layout, jackLegend ("#sinus")), "t line 2, column legend: waveform \"sinus\" is none of sine, saw, square, tri" },
        { problemOf (layout, jackLegend ("@below")), "t line 2, column legend: \"@below\" places no text" },
        // The module frames: a panel, a family and a title's place.
        { problemOf (modules, modulesHeader + "synth\tEXT IN\tsourcse\t28\t0\t108\t108\tleft\n"),
          "t line 2, column family: \"sourcse\" is none of " + families },
        { problemOf (modules, modulesHeader + "synt\tEXT IN\tsources\t28\t0\t108\t108\tleft\n"),
          "t line 2, column panel: \"synt\" is none of synth, sequencer, keyboard" },
        { problemOf (modules, modulesHeader + "synth\tRING@right\tutilities\t72\t108\t64\t176\tleft\n"),
          "t line 2, column title: \"@right\" is no place for a title: only @left is" },
        // The panels' texts: an alignment.
        { problemOf (print, printHeader + "synth\tREVERB\t868\t190\tcenter\t9\n"),
          "t line 2, column align: \"center\" is none of left, centre, right" },
        // The widget descriptors: a table.
        { problemOf (descriptors, switchesHeader + "swich\t0\t4011\t24\t33\t2\t4012\tyes\n"),
          "t line 2, column table: \"swich\" is none of slider, knob, switch, jack, button" },
        // The pictures: a transparency, a kind, and their arguments' keys and words.
        { problemOf (pictures, picture ("knob", "accent=sources", "keyed")),
          "t line 2, column transparency: \"keyed\" is none of key, alpha, opaque" },
        { problemOf (pictures, picture ("knobb", "accent=sources")),
          "t line 2, column picture: \"knobb\" is none of skin, effects-flap, tracking-flap, keys, knob, knob-shadow, bend-knob, "
          "thumbwheel, slider-handle, slider-shadow, toggle-bat, push-button, push-button-shadow, lamp, latch-button, slide-switch, "
          "inverter-switch, curve-button, choice-button, jack-bypass, modulation-ring, tool-kick, tool-menu, tool-dropdown, tool-field, "
          "tool-lamp, tool-toggle, curve-window, learn-window, learn-slot, learn-handle, text-button, check-box, close-box, list-field, "
          "browser-button, browser-bar, morph-pad, morph-cursor" },
        { problemOf (pictures, picture ("knob", "acent=sources")),
          "t line 2, column arguments: key \"acent\" is none of skin, frame, x, a, b, c, toolbar-y, memory, text, accent, icon, colour, "
          "style, orientation, size, bezel, pressed, disabled, marker, tall" },
        { problemOf (pictures, picture ("knob", "accent=sourcse")),
          "t line 2, column arguments: accent \"sourcse\" is none of " + families },
        { problemOf (pictures, picture ("knob", "accent=sources,bezel=round")), "t line 2, column arguments: knob takes no bezel" },
        { problemOf (pictures, picture ("knob", "-")), "t line 2, column arguments: knob needs accent" },
        { problemOf (pictures, picture ("knob", "accent=sources,accent=filter")), "t line 2, column arguments: accent is given twice" },
        { problemOf (pictures, picture ("knob", "accent")), "t line 2, column arguments: \"accent\" is no key=value" },
        { problemOf (pictures, picture ("knob", "accent=sources,")), "t line 2, column arguments: \"\" is no key=value" },
        { problemOf (pictures, picture ("choice-button", "icon=pencil")),
          "t line 2, column arguments: icon \"pencil\" is none of free, curve, line, parable, noise, sine, square, eraser, undo, redo" },
        { problemOf (pictures, picture ("tool-kick", "icon=zoom-in,toolbar-y=0")),
          "t line 2, column arguments: icon \"zoom-in\" is none of save, save-as, import, export, next, previous, grow, shrink, "
          "page-top, page-bottom, page-all, cable, map, learn" },
        { problemOf (pictures, picture ("browser-button", "icon=save-as")),
          "t line 2, column arguments: icon \"save-as\" is none of zoom-in, zoom-out, actual-size, fit, all, none, save, load, "
          "previous, next, show-map, show-list, show-morpher" },
        { problemOf (pictures, picture ("latch-button", "colour=purple")),
          "t line 2, column arguments: colour \"purple\" is none of red, green, blue, white" },
        { problemOf (pictures, picture ("slider-handle", "orientation=v,style=chrome")),
          "t line 2, column arguments: style \"chrome\" is none of cream, steel, selector" },
        { problemOf (pictures, picture ("slider-shadow", "orientation=vertical")),
          "t line 2, column arguments: orientation \"vertical\" is none of v, h" },
        { problemOf (pictures, picture ("push-button", "size=medium")), "t line 2, column arguments: size \"medium\" is none of large, small" },
        { problemOf (pictures, picture ("lamp", "bezel=oval")), "t line 2, column arguments: bezel \"oval\" is none of square, round" },
        { problemOf (pictures, picture ("tool-menu", "icon=export,pressed=maybe,toolbar-y=1")),
          "t line 2, column arguments: pressed \"maybe\" is neither yes nor no" },
        { problemOf (pictures, picture ("tool-dropdown", "tall=high,toolbar-y=0")),
          "t line 2, column arguments: tall \"high\" is neither yes nor no" },
        { problemOf (pictures, picture ("tool-lamp", "toolbar-y=top")), "t line 2, column arguments: toolbar-y \"top\" is not a whole number" },
        { problemOf (pictures, picture ("browser-button", "icon=load,memory=5")), "t line 2, column arguments: memory 5 is not 1 to 4" },
        { problemOf (pictures, picture ("skin", "skin=3")), "t line 2, column arguments: skin 3 is not 0 to 2" },
        { problemOf (pictures, picture ("effects-flap", "skin=0,frame=8")), "t line 2, column arguments: frame 8 is not 0 to 7" },
    };
    for (const Case& c : cases)
        EXPECT_EQ (c.expected, c.problem);
}

TEST (PictureGenerator, ATypoInAnyOfItsTablesStopsItAndWithItTheBuild)
{
    // The generator reads the tables from a folder of copies, one word mistyped.
    struct Case
    {
        const char* table;
        const char* word;
        const char* typo;
        const char* problem;
    };
    const Case cases[] = {
        { "Resources.tsv", "\tknob\taccent=modulation\t", "\tknob\taccent=modulaton\t",
          "column arguments: accent \"modulaton\" is none of sources, filter, modulation, effects, utilities" },
        { "Descriptors.tsv", "\nknob\t", "\nknbo\t", "column table: \"knbo\" is none of slider, knob, switch, jack, button" },
        { "PanelLayout.tsv", "\tslider\t", "\tslidr\t",
          "column kind: \"slidr\" is none of knob, slider, switch, kick, lamp, button, in, modin, out, keyboard, hitzone, curveview" },
        { "Modules.tsv", "\tsources\t", "\tsourcse\t", "column family: \"sourcse\" is none of sources, filter, modulation, effects, utilities" },
        { "PanelPrint.tsv", "\tcentre\t", "\tcenter\t", "column align: \"center\" is none of left, centre, right" },
    };
    for (const Case& c : cases)
    {
        struct Folder
        {
            ~Folder() { file.deleteRecursively(); }
            juce::File file = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vornix-tables", "");
        } folder;
        const juce::File& tables = folder.file;
        ASSERT_TRUE (tables.createDirectory());
        for (const char* name : { "Resources.tsv", "Descriptors.tsv", "PanelLayout.tsv", "Modules.tsv", "PanelPrint.tsv" })
            ASSERT_TRUE (juce::File (tableFile (name)).copyFileTo (tables.getChildFile (name)));
        const juce::File table = tables.getChildFile (c.table);
        const juce::String text = table.loadFileAsString();
        const int typo = text.indexOf (c.word);
        ASSERT_GT (typo, 0) << c.table;
        ASSERT_TRUE (table.replaceWithText (text.replaceSection (typo, (int) std::strlen (c.word), c.typo), false, false, nullptr));
        // The word stands after the typo's leading newline, if it has one.
        const int line = 1 + text.substring (0, typo + (c.word[0] == '\n' ? 1 : 0)).retainCharacters ("\n").length();

        const juce::File log = tables.getChildFile ("log.txt");
        ChildProcess generator ({ VORNIX_PICTURE_GENERATOR, tables.getFullPathName().toStdString(), tables.getFullPathName().toStdString(),
                                  tables.getChildFile ("pictures").getFullPathName().toStdString() },
                                {}, log);
        EXPECT_EQ (1, generator.waitForExit (60000)) << c.table;
        EXPECT_EQ ("vornix-pictures: " + table.getFullPathName() + " line " + juce::String (line) + ", " + c.problem + "\n",
                   log.loadFileAsString());
        EXPECT_FALSE (tables.getChildFile ("pictures").getChildFile ("EditorPictureData.cpp").exists()) << c.table;
    }
}

TEST (TableFile, TheTablesThePluginCarriesHoldEveryRowOfTheFiles)
{
    const DescriptorTables files = readDescriptorTables (tableFile ("Descriptors.tsv"));
    const DescriptorTables& carried = widgetDescriptorTables();
    EXPECT_EQ (files.sliders.size(), carried.sliders.size());
    EXPECT_EQ (files.knobs.size(), carried.knobs.size());
    EXPECT_EQ (files.switches.size(), carried.switches.size());
    EXPECT_EQ (files.jacks.size(), carried.jacks.size());
    EXPECT_EQ (files.buttons.size(), carried.buttons.size());
    EXPECT_FALSE (carried.knobs.empty());
    EXPECT_EQ (files.knobs.at ("5").height, carried.knobs.at ("5").height);
    EXPECT_EQ (files.knobs.at ("5").invertedStrip, carried.knobs.at ("5").invertedStrip);

    const auto layout = readPanelLayout (tableFile ("PanelLayout.tsv"));
    ASSERT_FALSE (panelLayoutTable().empty());
    ASSERT_EQ (layout.size(), panelLayoutTable().size());
    EXPECT_EQ (layout.back().legend, panelLayoutTable().back().legend);
    EXPECT_EQ (readResourceTable (tableFile ("Resources.tsv")).size(), pictureTable().size());
}

} // namespace
} // namespace vornix::test
