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
#include <optional>
#include <tuple>

namespace vornix::test {
namespace {

using namespace resources;

// Feeds the table readers short texts and checks both the values they give and the exact message
// they throw, then runs the picture generator on altered copies of the real tables. The reading
// goes in stages: resource pictures first, then the descriptors that refer to them, then the panel
// layout that refers to the descriptors. Failures are compared as whole strings with table, line
// and column, so a change of wording or of the lists of known words must be made here as well. The
// last test compares the tables built into the plug-in with the files.
std::string tableFile (const char* name)
{
    return std::string (VORNIX_EDITOR_TABLES) + "/" + name;
}

// Two tables in one text: the columns are looked up by the header that stands above the row, so
// the same name may sit in another place, or be absent, further down.
TEST (TableFile, FindsFieldsByTheirHeadersNamesAndEachTableKeepsItsOwnHeader)
{
    const auto rows = parseTable ("# comment\n\nkind\tname\tsize\nknob\tcutoff\t47\n\nkind\tsize\tflag\nslider\t-\tyes\n", "t");
    ASSERT_EQ (2u, rows.size());
    EXPECT_EQ ("cutoff", rows[0].text ("name"));
    EXPECT_EQ (47, rows[0].number ("size"));
    EXPECT_EQ ("t line 4", rows[0].where());
    EXPECT_EQ ("slider", rows[1].text ("kind"));
    // The fallback stands in for "-" only. optionalText treats the same field as empty text.
    EXPECT_EQ (-1, rows[1].number ("size", -1)) << "\"-\" takes the fallback";
    EXPECT_EQ ("", rows[1].optionalText ("size"));
    EXPECT_TRUE (rows[1].flag ("flag"));
    // The first table has a name column, so this would find a value if headers were carried over
    // from one table to the next.
    EXPECT_THROW (rows[1].text ("name"), std::runtime_error) << "the second table has no such column";
}

TEST (TableFile, ATableThatDoesNotParseSaysWhereAndWhy)
{
    // A text that parseTable must refuse and the whole message it must throw.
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
            // The result is not used: only the exception matters. Reaching the next line means the
            // text was accepted; ADD_FAILURE records that and lets the loop go on to the other
            // cases.
            parseTable (c.text, "t");
            ADD_FAILURE() << c.text << " parsed";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_EQ (c.problem, std::string (e.what()));
        }
    }

    // Parsing succeeds although "4x" is no number and "maybe" no flag, because a field is checked
    // only when it is asked for as a certain type. The failures below therefore come from the
    // accessors.
    const auto rows = parseTable ("n\tf\n4x\tmaybe\n-\tyes\n", "t");
    // Runs one accessor and gives back its message. The value read is dropped.
    const auto failure = [] (auto&& read) -> std::string {
        try
        {
            read();
        }
        catch (const std::runtime_error& e)
        {
            return e.what();
        }
        // A plain text instead of an exception, so that an accessor that accepts a bad field shows
        // up as an unequal string in the comparison.
        return "no failure";
    };
    EXPECT_EQ ("t line 2, column n: \"4x\" is not a whole number", failure ([&] { rows[0].number ("n"); }));
    // A fallback does not excuse a malformed field: "4x" fails with the same message as without
    // one.
    EXPECT_EQ ("t line 2, column n: \"4x\" is not a whole number", failure ([&] { rows[0].number ("n", 0); }));
    // Without a fallback "-" is no number either, so a caller has to say when a column may be left
    // open.
    EXPECT_EQ ("t line 3, column n: \"-\" is not a whole number", failure ([&] { rows[1].number ("n"); }));
    EXPECT_EQ ("t line 2, column f: \"maybe\" is neither yes nor no", failure ([&] { rows[0].flag ("f"); }));
    // An unknown column is reported on the line of the row that was asked, not on the header's
    // line.
    EXPECT_EQ ("t line 2, column g: the table has no such column", failure ([&] { rows[0].text ("g"); }));
}

// The good rows show what the words turn into; the bad rows differ from a good one in a single
// word, so the message can only be about that word.
TEST (PanelLayout, ReadsKindsPanelsAndGroupsAndRefusesAnyItDoesNotKnowSayingWhere)
{
    // The layout's columns are found by these names, so the rows below must keep to this order and
    // number of fields, with "-" where a field stays open.
    const std::string header = "panel\tkind\tdescriptor\tid\tamount\tmodule\tlabel\tx\ty\tcolour\tgroups\tlegend\n";
    // The descriptors come from the plug-in's own tables, so the first row needs a jack 2 there;
    // the hit zone names none.
    const auto rows = parsePanelLayout (header + "synth\tmodin\t2\t235\t70\tT1\t-\t1\t2\t-\tTE\t-\n"
                                                 + "keyboard\thitzone\t-\t0\t-\tKeys\t-\t3\t4\t-\t-\t-\n",
                                        "p.tsv", widgetDescriptorTables());
    ASSERT_EQ (2u, rows.size());
    EXPECT_EQ (Panel::synth, rows[0].panel);
    EXPECT_EQ (LayoutKind::modulationInput, rows[0].kind);
    // The groups are single letters written together, and their order does not matter: "TE" puts
    // the item in the tracking flap's and the effects flap's group and in neither of the skin
    // groups.
    EXPECT_TRUE (rows[0].isIn (trackingFlapGroup) && rows[0].isIn (effectsFlapGroup));
    EXPECT_FALSE (rows[0].isIn (skinLampGroup) || rows[0].isIn (skinSwitchGroup));
    EXPECT_EQ (Panel::keyboard, rows[1].panel);
    EXPECT_EQ (LayoutKind::hitZone, rows[1].kind);
    // A "-" in the groups column means that the item is in no group.
    EXPECT_EQ (0, rows[1].groups);

    struct Case
    {
        const char* row;
        const char* problem;
    };
    // In "Ex" the E is accepted and the reader stops at the x, so the message quotes the one
    // letter and not the field. The other two quote the whole word and list the words allowed.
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
            parsePanelLayout (header + "keyboard\tkeyboard\t-\t-1\t-\tKeys\t-\t0\t0\t-\t-\t-\n" + c.row, "p.tsv", widgetDescriptorTables());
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
    // Only std::runtime_error becomes text. Another type of exception would leave this function
    // and end the test that called it, while its cases are still being built.
    try
    {
        // The path is "t" for all the readers, which is why the expected messages begin with it.
        read (text, "t");
    }
    catch (const std::runtime_error& e)
    {
        return e.what();
    }
    // No message is equal to this word, so a case that expects a failure does not pass when the
    // reader accepts the table.
    return "read";
}

// The headers must stay above the constants built from them, such as referringLayout: objects at
// namespace scope in one source file are initialised in the order they are defined, and a header
// further down would still be empty when it is used.
const std::string layoutHeader = "panel\tkind\tdescriptor\tid\tamount\tmodule\tlabel\tx\ty\tcolour\tgroups\tlegend\n";
const std::string modulesHeader = "panel\ttitle\tfamily\tx\ty\twidth\theight\tgroup\n";
const std::string printHeader = "panel\ttext\tx\ty\talign\tsize\n";
const std::string switchesHeader = "table\trow\tstrip\twidth\theight\tframes\toverlay\tinverted\n";
const std::string picturesHeader = "id\twidth\theight\tframes\ttransparency\tpicture\targuments\tshows\n";

/** A layout row of an output jack with a legend. */
std::string jackLegend (const std::string& legend)
{
    // Only the legend varies; the rest is a valid row for jack 0. The text ends in a newline, so
    // more rows can be appended under the same header.
    return layoutHeader + "synth\tout\t0\t25\t-\tEnv Follow\tOut\t54\t195\t1\t-\t" + legend + "\n";
}

/** A picture row of a kind with its arguments. */
std::string picture (const std::string& kind, const std::string& arguments, const std::string& transparency = "key")
{
    return picturesHeader + "3001\t47\t38\t64\t" + transparency + "\t" + kind + "\t" + arguments + "\tshown\n";
}

// One short text for each kind of table, with rows chosen so that the words of a column turn up as
// the values they stand for.
TEST (TableWords, EveryTableReadsItsWordsIntoWhatTheyName)
{
    const auto layout = parsePanelLayout (jackLegend ("#saw@below") + "synth\tout\t0\t26\t-\tRing Mod\tOut\t1\t2\t1\t-\tOUT@62,191\n"
                                              + "synth\tslider\t1\t2\t-\tOSC1\t-\t144\t16\t-\t-\tCOARSE@inside\n"
                                              + "synth\tin\t1\t216\t-\tRing Mod\tAudio1\t73\t252\t-\t-\tIN 1\n",
                                          "t", widgetDescriptorTables());
    ASSERT_EQ (4u, layout.size());
    // "#" before the word makes the legend a waveform, so its text stays empty; the word after "@"
    // is the place.
    EXPECT_EQ ((Legend { "", Waveform::saw, LegendPlace::below, 0, 0 }), layout[0].legend);
    // Two numbers after "@" are coordinates instead of a named place, so the place is "at" and the
    // last two fields are filled.
    EXPECT_EQ ((Legend { "OUT", std::nullopt, LegendPlace::at, 62, 191 }), layout[1].legend);
    EXPECT_EQ ((Legend { "COARSE", std::nullopt, LegendPlace::inside, 0, 0 }), layout[2].legend);
    // With no "@" at all the place is "free" and the coordinates stay 0. The space belongs to the
    // text.
    EXPECT_EQ ((Legend { "IN 1", std::nullopt, LegendPlace::free, 0, 0 }), layout[3].legend);

    const auto frames = parseModuleFrames (modulesHeader + "synth\tRING@left\tutilities\t72\t108\t64\t176\tleft\n"
                                                           + "sequencer\tLFO\tmodulation\t110\t12\t72\t252\tsequencer\n",
                                           "t");
    ASSERT_EQ (2u, frames.size());
    // "@left" is cut from the title and becomes a flag; the LFO row, without it, keeps its title
    // whole and has the flag false.
    EXPECT_EQ (std::make_tuple (std::string ("RING"), true, Family::utilities),
               std::make_tuple (frames[0].title, frames[0].titleAtLeft, frames[0].family));
    EXPECT_EQ (std::make_tuple (Panel::sequencer, std::string ("LFO"), false, Family::modulation),
               std::make_tuple (frames[1].panel, frames[1].title, frames[1].titleAtLeft, frames[1].family));

    const auto texts = parsePanelTexts (printHeader + "synth\tSYNC\t736\t326\tright\t9\nsynth\tIN\t1\t2\tcentre\t-\n", "t");
    ASSERT_EQ (2u, texts.size());
    EXPECT_EQ (TextAlign::right, texts[0].align);
    EXPECT_EQ (TextAlign::centre, texts[1].align);
    // The second row has "-" as its size, so 9 is the size a text gets when it states none.
    EXPECT_EQ (9, texts[1].size);

    // picture() brings the header and the first row; the ten rows after it stand under the same
    // header, so pictures[n] for n from 1 is the row whose id is n.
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
    // The same kind with colour given: the word in the table replaces the white it would otherwise
    // have.
    EXPECT_EQ (std::make_tuple (CurveIcon::curve, CurveColour::blue), std::make_tuple (pictures[1].arguments.curveIcon, pictures[1].arguments.colour));
    // "none" as a browser button's icon is a choice of its own, selectNone, and does not mean that
    // the icon is missing.
    EXPECT_EQ (std::make_tuple (PictureEntry::Transparency::alpha, BrowserIcon::selectNone, 3, true),
               std::make_tuple (pictures[2].transparency, pictures[2].arguments.browserIcon, pictures[2].arguments.memory, pictures[2].arguments.pressed));
    // pressed is not in this row, so false is what an argument left out gives.
    EXPECT_EQ (std::make_tuple (ToolIcon::pageBottom, 12, false),
               std::make_tuple (pictures[3].arguments.toolIcon, pictures[3].arguments.toolbarY, pictures[3].arguments.pressed));
    EXPECT_EQ (Family::effects, pictures[4].arguments.accent);
    // The table writes the orientation as one letter: "h" is horizontal.
    EXPECT_EQ (std::make_tuple (Orientation::horizontal, HandleStyle::steel), std::make_tuple (pictures[5].arguments.orientation, pictures[5].arguments.style));
    EXPECT_EQ (Bezel::round, pictures[6].arguments.bezel);
    EXPECT_EQ (ButtonSize::small, pictures[7].arguments.size);
    // Four numbers in one field, each found by its key: x is where the strip starts, 74, and a, b
    // and c are 40, 41 and 41.
    EXPECT_EQ (std::make_tuple (74, 40, 41, 41), std::make_tuple (pictures[8].arguments.x, pictures[8].arguments.a, pictures[8].arguments.b, pictures[8].arguments.c));
    // Skin 2 and frame 7 are the highest the reader takes; the next test shows 3 and 8 refused.
    EXPECT_EQ (std::make_tuple (PictureKind::trackingFlap, 2, 7), std::make_tuple (pictures[9].picture, pictures[9].arguments.skin, pictures[9].arguments.frame));
    EXPECT_TRUE (pictures[10].arguments.marker);
}

// Each case spoils one word in an otherwise valid row, so that the message can be traced to a
// single cause and a single column.
TEST (TableWords, AWordTheTablesDoNotKnowStopsTheReaderNamingTheTableLineAndColumn)
{
    // The readers take different numbers of arguments. These lambdas bring them to the one form,
    // text and path, that problemOf calls, and drop the result, since only the exception counts
    // here.
    const auto layout = [] (const std::string& text, const std::string& path) { parsePanelLayout (text, path, widgetDescriptorTables()); };
    const auto modules = [] (const std::string& text, const std::string& path) { parseModuleFrames (text, path); };
    const auto print = [] (const std::string& text, const std::string& path) { parsePanelTexts (text, path); };
    // The descriptors' reader also needs the pictures to look up references; these are the ones
    // the plug-in carries.
    const auto descriptors = [] (const std::string& text, const std::string& path) { parseDescriptorTables (text, path, pictureTable()); };
    const auto pictures = [] (const std::string& text, const std::string& path) { parseResourceTable (text, path); };
    // The list stands in the messages about both the module frames and the knobs' accents, so a
    // new family is added here once.
    const std::string families = "sources, filter, modulation, effects, utilities";
    struct Case
    {
        // The problem is worked out while the array is being built, so by the time of the loop all
        // the readers have run and only strings are left to compare.
        std::string problem, expected;
    };
    // Where a field holds several parts, the message quotes just the bad one: "62,19l" is split at
    // the comma and "19l" is named. A trailing comma leaves an empty last argument, hence the
    // quoted "". Icons are checked against the list of their own kind, so zoom-in, good for a
    // browser button, is refused for a tool kick. The last numbers lie one past their range:
    // memory 5, skin 3, frame 8.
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
    // The case is not named in the output, but the two whole messages are printed and identify it.
    for (const Case& c : cases)
        EXPECT_EQ (c.expected, c.problem);
}

/** Small tables whose every reference resolves: the descriptors name the pictures, the layout
    names a descriptor of each of its tables. */
const std::string referredPictures = picturesHeader + "2002\t17\t13\t1\tkey\tslider-handle\torientation=v,style=cream\ts\n"
                                     + "2003\t17\t13\t1\tkey\tslider-shadow\torientation=v,style=cream\ts\n"
                                     + "3001\t47\t38\t64\tkey\tknob\taccent=sources\ts\n"
                                     + "3010\t47\t38\t64\tkey\tknob-shadow\t-\ts\n"
                                     + "4011\t24\t33\t2\tkey\ttoggle-bat\t-\ts\n"
                                     + "4500\t18\t16\t2\tkey\tcurve-button\t-\ts\n"
                                     + "9000\t19\t19\t1\tkey\tjack-bypass\t-\ts\n"
                                     + "browser-fit\t20\t20\t2\talpha\tbrowser-button\ticon=fit\ts\n"
                                     + "99000\t11\t7\t1\tkey\tlearn-handle\t-\ts\n"
                                     + "99001\t22\t61\t1\topaque\tlearn-slot\t-\ts\n";
const std::string referringDescriptors =
    "table\trow\tbackground\thandle\tshadow\twidth\theight\thandleWidth\thandleHeight\thandleX\thandleY\ttravel\tsteps\thorizontal\tclickSteps\n"
    "slider\t0\t-\t2002\t2003\t17\t81\t17\t13\t0\t0\t68\t0\tno\tno\n"
    "slider\tlearn\t99001\t99000\t-\t22\t61\t16\t8\t5\t1\t52\t0\tno\tno\n"
    "table\trow\tstrip\twidth\theight\tframes\toverlay\tspringBack\tcircularAllowed\tinvertedStrip\tclickSteps\n"
    "knob\t0\t3001\t47\t38\t64\t3010\tno\tyes\tno\tno\n"
    + switchesHeader + "switch\t0\t4011\t24\t33\t2\t-\tyes\n"
    "table\trow\tplugImage\twidth\theight\ttransparent\tframeCount\tbypassImage\n"
    "jack\t0\t-\t19\t19\t1\t0\t9000\n"
    "table\trow\tstrip\twidth\theight\toverlay\tdisabledImage\n"
    "button\t0\t4500\t-1\t-1\t-\t-\n";
const std::string referringLayout = layoutHeader + "synth\tknob\t0\t113\t-\tExt\t-\t1\t1\t-\t-\t-\n"
                                    + "synth\tslider\t0\t51\t-\tEnv\t-\t1\t1\t-\t-\t-\n"
                                    + "synth\tswitch\t0\t132\t-\tProc\t-\t1\t1\t-\t-\t-\n"
                                    + "synth\tkick\t0\t140\t-\tSeq\t-\t1\t1\t-\t-\t-\n"
                                    + "synth\tlamp\t0\t0\t-\tExt\t-\t1\t1\t-\tL\t-\n"
                                    + "synth\tin\t0\t215\t-\tEnv\tIn\t1\t1\t-\t-\t-\n"
                                    + "synth\tmodin\t0\t235\t70\tVCF\tFM\t1\t1\t-\t-\t-\n"
                                    + "synth\tout\t0\t24\t-\tExt\tOut\t1\t1\t1\t-\t-\n"
                                    + "synth\tbutton\t0\t0\t-\tTrack\t-\t1\t1\t-\t-\t-\n"
                                    + "keyboard\tkeyboard\t-\t-1\t-\tKeys\t-\t1\t1\t-\t-\t-\n"
                                    + "synth\thitzone\t-\t0\t-\tFlap\t-\t1\t1\t-\t-\t-\n"
                                    + "synth\tcurveview\t-\t0\t-\tTrack\t-\t1\t1\t-\t-\t-\n";

/** text with its first from replaced by to. */
std::string replaced (std::string text, const std::string& from, const std::string& to)
{
    // Only the first match is replaced, so the searched text must be long enough, tabs included,
    // to hit the row that is meant.
    const auto at = text.find (from);
    // Without this a case whose text has drifted from the table would run the reader on an
    // unaltered table and say nothing of the cause.
    if (at == std::string::npos)
        throw std::runtime_error ("no " + from + " in the table");
    // text was taken by value, so the shared constants stay as they are for the other cases.
    return text.replace (at, from.size(), to);
}

// Follows the references in the order the tables depend on each other: pictures, then descriptors,
// then layout. It also proves that the small tables are good, so a failure in the next test comes
// from the replaced text.
TEST (TableReferences, EveryReferenceResolvesWhenTheTablesAreRead)
{
    const auto pictures = parseResourceTable (referredPictures, "r");
    const DescriptorTables descriptors = parseDescriptorTables (referringDescriptors, "d", pictures);
    // Rows are looked up by text, not by number, because the slider table also has a row called
    // learn. at throws when the row is missing.
    const SliderGeometry& slider = descriptors.sliders.at ("0");
    // "-" in a picture column gives an empty optional, while the handle, which a slider must have,
    // is a plain number.
    EXPECT_EQ (std::make_tuple (std::optional<int>(), 2002, std::optional<int> (2003)), std::make_tuple (slider.background, slider.handle, slider.shadow));
    EXPECT_EQ (std::make_pair (3001, std::optional<int> (3010)), std::make_pair (descriptors.knobs.at ("0").strip, descriptors.knobs.at ("0").overlay));
    EXPECT_EQ (std::make_pair (4011, std::optional<int>()), std::make_pair (descriptors.switches.at ("0").strip, descriptors.switches.at ("0").overlay));
    EXPECT_EQ (std::make_pair (std::optional<int>(), std::optional<int> (9000)),
               std::make_pair (descriptors.jacks.at ("0").plugImage, descriptors.jacks.at ("0").bypassImage));
    // The button's overlay and disabled picture are both "-", so its strip is the one reference it
    // makes.
    EXPECT_EQ (std::make_tuple (4500, std::optional<int>(), std::optional<int>()),
               std::make_tuple (descriptors.buttons.at ("0").strip, descriptors.buttons.at ("0").overlay, descriptors.buttons.at ("0").disabledImage));

    const auto layout = parsePanelLayout (referringLayout, "l", descriptors);
    ASSERT_EQ (12u, layout.size());
    for (const LayoutItem& item : layout)
    {
        // The three kinds without a descriptor are named one by one, so a new kind is expected to
        // have one until it is added here.
        const bool drawnFromADescriptor = item.kind != LayoutKind::keyboard && item.kind != LayoutKind::hitZone && item.kind != LayoutKind::curveView;
        // The other nine kinds must hold 0, which is different from an empty optional: row 0 is a
        // valid descriptor.
        EXPECT_EQ (drawnFromADescriptor ? std::optional<int> (0) : std::nullopt, item.descriptor) << kindName (item.kind);
    }
    // The addresses are compared, not the contents: descriptorOf must give the entry inside the
    // map and not a copy. The map therefore has to outlive the reference.
    EXPECT_EQ (&descriptors.knobs.at ("0"), &descriptorOf (descriptors.knobs, layout[0]));
    // layout[4] is the lamp, the fifth row of referringLayout; a row put in before it would change
    // what this line tests.
    EXPECT_EQ (&descriptors.switches.at ("0"), &descriptorOf (descriptors.switches, layout[4])) << "a lamp is drawn from a switch's row";
}

// Each case breaks one reference in tables that the test above has shown to be good, and the
// message must name the table, line and column of the reference, not of the row it fails to find.
TEST (TableReferences, AReferenceThatPointsNowhereStopsTheReaderNamingTheTableLineAndColumn)
{
    // Read once and left unaltered: the lambdas below hold these by reference, and each case
    // alters only the text of the table that refers to them.
    const auto pictures = parseResourceTable (referredPictures, "r");
    const DescriptorTables descriptors = parseDescriptorTables (referringDescriptors, "d", pictures);
    const auto readDescriptors = [&pictures] (const std::string& text, const std::string& path) { parseDescriptorTables (text, path, pictures); };
    const auto readLayout = [&descriptors] (const std::string& text, const std::string& path) { parsePanelLayout (text, path, descriptors); };
    const auto readPictures = [] (const std::string& text, const std::string& path) { parseResourceTable (text, path); };
    // Has to match the knob row in referringDescriptors to the letter, because it is searched for
    // there; otherwise replaced throws.
    const std::string knobRow = "knob\t0\t3001\t47\t38\t64\t3010\tno\tyes\tno\tno\n";
    struct Case
    {
        std::string problem, expected;
    };
    const Case cases[] = {
        // The descriptors' pictures: each column of each table, to a picture the resource
        // table does not hold.
        { problemOf (readDescriptors, replaced (referringDescriptors, "\t-\t2002\t", "\t2001\t2002\t")),
          "t line 2, column background: the resource table has no picture 2001" },
        { problemOf (readDescriptors, replaced (referringDescriptors, "\t2002\t2003\t", "\t2092\t2003\t")),
          "t line 2, column handle: the resource table has no picture 2092" },
        { problemOf (readDescriptors, replaced (referringDescriptors, "\t2002\t2003\t", "\t2002\t2093\t")),
          "t line 2, column shadow: the resource table has no picture 2093" },
        { problemOf (readDescriptors, replaced (referringDescriptors, "\t3001\t", "\t3091\t")),
          "t line 5, column strip: the resource table has no picture 3091" },
        { problemOf (readDescriptors, replaced (referringDescriptors, "\t3010\t", "\t3019\t")),
          "t line 5, column overlay: the resource table has no picture 3019" },
        { problemOf (readDescriptors, replaced (referringDescriptors, "\t4011\t", "\t4911\t")),
          "t line 7, column strip: the resource table has no picture 4911" },
        { problemOf (readDescriptors, replaced (referringDescriptors, "\t2\t-\tyes\n", "\t2\t4012\tyes\n")),
          "t line 7, column overlay: the resource table has no picture 4012" },
        { problemOf (readDescriptors, replaced (referringDescriptors, "jack\t0\t-\t", "jack\t0\t9002\t")),
          "t line 9, column plugImage: the resource table has no picture 9002" },
        { problemOf (readDescriptors, replaced (referringDescriptors, "\t9000\n", "\t9001\n")),
          "t line 9, column bypassImage: the resource table has no picture 9001" },
        { problemOf (readDescriptors, replaced (referringDescriptors, "\t4500\t", "\t4050\t")),
          "t line 11, column strip: the resource table has no picture 4050" },
        { problemOf (readDescriptors, replaced (referringDescriptors, "\t-1\t-\t-\n", "\t-1\t4501\t-\n")),
          "t line 11, column overlay: the resource table has no picture 4501" },
        { problemOf (readDescriptors, replaced (referringDescriptors, "\t-1\t-\t-\n", "\t-1\t-\t4514\n")),
          "t line 11, column disabledImage: the resource table has no picture 4514" },
        // A named picture is the preset browser's, never a widget's bitmap.
        { problemOf (readDescriptors, replaced (referringDescriptors, "\t2002\t", "\tbrowser-fit\t")),
          "t line 2, column handle: \"browser-fit\" is not a whole number" },
        // A descriptor a table gives twice, which the layout could not tell apart.
        { problemOf (readDescriptors, replaced (referringDescriptors, knobRow, knobRow + knobRow)),
          "t line 6, column row: knob 0 is given twice" },
        // A numbered row after a gap, which the editor, making its descriptors in order until
        // a row is missing, would not have; and the row the MIDI-learn window draws from.
        { problemOf (readDescriptors, replaced (referringDescriptors, knobRow, knobRow + replaced (knobRow, "knob\t0\t", "knob\t2\t"))),
          "t line 6, column row: knob 2 stands where knob 1 is due: the rows run 0, 1, 2, ... in order" },
        { problemOf (readDescriptors, replaced (referringDescriptors, "\njack\t0\t", "\njack\t00\t")),
          "t line 9, column row: jack 00 stands where jack 0 is due: the rows run 0, 1, 2, ... in order" },
        { problemOf (readDescriptors, replaced (referringDescriptors, "slider\tlearn\t", "slider\tlearm\t")),
          "t: the slider table has no row learn, which the MIDI-learn window's range sliders are drawn from" },
        // The layout's descriptors: each kind's table, and the kinds without one.
        { problemOf (readLayout, replaced (referringLayout, "\tknob\t0\t", "\tknob\t7\t")),
          "t line 2, column descriptor: the descriptors have no knob 7" },
        { problemOf (readLayout, replaced (referringLayout, "\tslider\t0\t", "\tslider\t1\t")),
          "t line 3, column descriptor: the descriptors have no slider 1" },
        { problemOf (readLayout, replaced (referringLayout, "\tswitch\t0\t", "\tswitch\t3\t")),
          "t line 4, column descriptor: the descriptors have no switch 3" },
        { problemOf (readLayout, replaced (referringLayout, "\tkick\t0\t", "\tkick\t9\t")),
          "t line 5, column descriptor: the descriptors have no switch 9" },
        { problemOf (readLayout, replaced (referringLayout, "\tlamp\t0\t", "\tlamp\t2\t")),
          "t line 6, column descriptor: the descriptors have no switch 2" },
        { problemOf (readLayout, replaced (referringLayout, "\tin\t0\t", "\tin\t1\t")),
          "t line 7, column descriptor: the descriptors have no jack 1" },
        { problemOf (readLayout, replaced (referringLayout, "\tmodin\t0\t", "\tmodin\t2\t")),
          "t line 8, column descriptor: the descriptors have no jack 2" },
        { problemOf (readLayout, replaced (referringLayout, "\tout\t0\t", "\tout\t5\t")),
          "t line 9, column descriptor: the descriptors have no jack 5" },
        { problemOf (readLayout, replaced (referringLayout, "\tbutton\t0\t", "\tbutton\t1\t")),
          "t line 10, column descriptor: the descriptors have no button 1" },
        { problemOf (readLayout, replaced (referringLayout, "\tknob\t0\t", "\tknob\t-\t")), "t line 2, column descriptor: knob needs a descriptor" },
        { problemOf (readLayout, replaced (referringLayout, "\tkeyboard\t-\t", "\tkeyboard\t0\t")),
          "t line 11, column descriptor: keyboard takes no descriptor" },
        { problemOf (readLayout, replaced (referringLayout, "\thitzone\t-\t", "\thitzone\t0\t")),
          "t line 12, column descriptor: hitzone takes no descriptor" },
        // A picture the resource table gives twice, which a descriptor could not tell apart.
        { problemOf (readPictures, referredPictures + "2003\t17\t13\t1\tkey\tslider-shadow\torientation=v,style=steel\ts\n"),
          "t line 12, column id: picture 2003 is given twice" },
    };
    for (const Case& c : cases)
        EXPECT_EQ (c.expected, c.problem);
}

/** The line of a table file that a text of it stands on, after the text's leading newline if
    it has one. */
int lineOf (const char* table, const char* text)
{
    const juce::String file = juce::File (tableFile (table)).loadFileAsString();
    // Takes the first match, as runGeneratorWith does, so both mean the same place when they are
    // given the same text. The file searched is the original and not the altered copy.
    const int at = file.indexOf (text);
    if (at < 0)
        throw std::runtime_error (std::string (table) + " holds no " + text);
    // Counts the newlines before the text and adds one. A text that starts with a newline is found
    // at the end of the line above, so that newline is counted too: for "\nknob\t" after four
    // lines, the part kept holds 4 newlines and the result is 5.
    return 1 + file.substring (0, at + (text[0] == '\n' ? 1 : 0)).retainCharacters ("\n").length();
}

/** What the picture generator reports when it reads the tables from a folder of copies, one
    text of one of them replaced. */
struct GeneratorFailure
{
    /** None when it did not end in time. */
    std::optional<int> exitCode;
    // The generator's whole log, compared as one string, so an extra line in it fails a test.
    juce::String log;
    // Kept as text, because the folder itself is gone when the result is returned. The tests need
    // it for the path in the message, which is different in each run.
    juce::String tablesFolder;
    // Whether EditorPictureData.cpp was there after the run, looked up before the folder was
    // deleted.
    bool wroteEmbedding;
};

// Copies the tables to a folder of their own, replaces the first match of text in one of them and
// runs the generator there, so the real tables are not touched. A failure to set this up throws; a
// failure of the generator is the result.
GeneratorFailure runGeneratorWith (const char* table, const char* text, const char* replacement)
{
    // Its destructor removes the folder on every way out, the exceptions below included. It is
    // declared before the child process and so destroyed after it, which keeps the folder there
    // while the process object lives.
    struct Folder
    {
        ~Folder() { file.deleteRecursively(); }
        // The random name keeps test runs that go on at the same time out of each other's folders.
        juce::File file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vornix-tables-" + juce::Uuid().toString());
    } folder;
    const juce::File& tables = folder.file;
    if (! tables.createDirectory())
        throw std::runtime_error ("cannot make " + tables.getFullPathName().toStdString());
    // All five tables are copied although one is altered, because the generator is given this
    // folder as the place to read from.
    for (const char* name : { "Resources.tsv", "Descriptors.tsv", "PanelLayout.tsv", "Modules.tsv", "PanelPrint.tsv" })
        if (! juce::File (tableFile (name)).copyFileTo (tables.getChildFile (name)))
            throw std::runtime_error (std::string ("cannot copy ") + name);
    const juce::File copy = tables.getChildFile (table);
    const juce::String original = copy.loadFileAsString();
    const int at = original.indexOf (text);
    // strlen counts bytes and replaceSection counts characters, so text has to be plain ASCII for
    // the right length to be cut out. The null line ending leaves the newlines as they are; JUCE's
    // default would rewrite them as "\r\n".
    if (at < 0 || ! copy.replaceWithText (original.replaceSection (at, (int) std::strlen (text), replacement), false, false, nullptr))
        throw std::runtime_error (std::string ("cannot replace ") + text + " in " + table);

    // Lies in the same folder as the copies and is removed with them, so its text must be read
    // before this function returns.
    const juce::File log = tables.getChildFile ("log.txt");
    ChildProcess generator ({ VORNIX_PICTURE_GENERATOR, tables.getFullPathName().toStdString(), tables.getFullPathName().toStdString(),
                              tables.getChildFile ("pictures").getFullPathName().toStdString() },
                            {}, log);
    // An empty optional means that the time ran out; it is passed on as it is, and the tests see
    // it as different from 1.
    const std::optional<int> exitCode = generator.waitForExit (60000);
    // The values are read while the folder still exists: the returned object is built before the
    // local variables are destroyed.
    return { exitCode, log.loadFileAsString(), tables.getFullPathName(),
             tables.getChildFile ("pictures").getChildFile ("EditorPictureData.cpp").exists() };
}

// Takes the real tables and not the small ones above, one case for each of the five files, and
// checks the exit code, the log and the missing output together.
TEST (PictureGenerator, ATypoInAnyOfItsTablesStopsItAndWithItTheBuild)
{
    // The generator reads the tables from a folder of copies, one word mistyped.
    struct Case
    {
        // The table to alter, the text to find in it with its mistyped form, and the end of the
        // message; the test adds the path and the line itself.
        const char* table;
        const char* word;
        const char* typo;
        const char* problem;
    };
    // The tabs and newlines around a word make it match a whole field: "\tslider\t" does not hit
    // part of a longer word. Each text must still occur in the real table, or runGeneratorWith
    // throws, so these have to follow changes to the files.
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
        const GeneratorFailure run = runGeneratorWith (c.table, c.word, c.typo);
        // Compares an int with an optional: an empty one, from a generator that did not end in
        // time, is not equal to 1 and fails here.
        EXPECT_EQ (1, run.exitCode) << c.table;
        // The line is looked up in the original file with the correct word. That works because the
        // typo adds or removes no line and both searches take the first match.
        EXPECT_EQ ("vornix-pictures: " + run.tablesFolder + "/" + c.table + " line " + juce::String (lineOf (c.table, c.word)) + ", "
                       + c.problem + "\n",
                   run.log);
        // With no source file written, a build cannot go on with pictures made from a faulty
        // table.
        EXPECT_FALSE (run.wroteEmbedding) << c.table;
    }
}

TEST (PictureGenerator, AReferenceThatPointsNowhereStopsItAndWithItTheBuild)
{
    // One text of a table replaced: a reference mistyped, or the row or picture it names
    // renamed. The generator names the table, line and column of the reference.
    struct Case
    {
        // The first three fields say what to alter and the last three where the complaint must
        // point. These may be two different tables: renaming picture 3010 in Resources.tsv is
        // reported at the knob in Descriptors.tsv that uses it.
        const char* table;
        const char* text;
        const char* replacement;
        const char* referringTable;
        const char* referringText;
        const char* problem;
    };
    // The reader stops at the first fault, so the cases depend on the real rows: jack 1 has to be
    // the first to use picture 9000. "#" turns the row of knob 7 into a comment, which gives this
    // message only while it is the last knob; a knob 8 after it would be reported first, as
    // standing where knob 7 is due. A referring text is written as in the original file, even
    // where the case alters that very row.
    const Case cases[] = {
        { "Descriptors.tsv", "\t2002\t2003\t", "\t2002\t2093\t", "Descriptors.tsv", "\nslider\t0\t",
          "column shadow: the resource table has no picture 2093" },
        { "Descriptors.tsv", "\nknob\t0\t3001\t", "\nknob\t0\t3091\t", "Descriptors.tsv", "\nknob\t0\t",
          "column strip: the resource table has no picture 3091" },
        { "Resources.tsv", "\n3010\t", "\n3910\t", "Descriptors.tsv", "\nknob\t0\t",
          "column overlay: the resource table has no picture 3010" },
        { "Resources.tsv", "\n9000\t", "\n9100\t", "Descriptors.tsv", "\njack\t1\t",
          "column bypassImage: the resource table has no picture 9000" },
        { "PanelLayout.tsv", "\nsynth\tslider\t3\t51\t", "\nsynth\tslider\t33\t51\t", "PanelLayout.tsv", "\nsynth\tslider\t3\t51\t",
          "column descriptor: the descriptors have no slider 33" },
        { "Descriptors.tsv", "\nknob\t7\t", "\n#knob\t7\t", "PanelLayout.tsv", "\tknob\t7\t",
          "column descriptor: the descriptors have no knob 7" },
        { "Descriptors.tsv", "\nswitch\t10\t", "\nswitch\t13\t", "Descriptors.tsv", "\nswitch\t10\t",
          "column row: switch 13 stands where switch 10 is due: the rows run 0, 1, 2, ... in order" },
    };
    for (const Case& c : cases)
    {
        const GeneratorFailure run = runGeneratorWith (c.table, c.text, c.replacement);
        EXPECT_EQ (1, run.exitCode) << c.text;
        // Both the name and the line come from the referring table, which need not be the one that
        // was altered.
        EXPECT_EQ ("vornix-pictures: " + run.tablesFolder + "/" + c.referringTable + " line "
                       + juce::String (lineOf (c.referringTable, c.referringText)) + ", " + c.problem + "\n",
                   run.log);
        // A wrong reference must stop the generator before its output, just as a mistyped word
        // does.
        EXPECT_FALSE (run.wroteEmbedding) << c.text;
    }
}

// Reads the files anew and compares them with the tables built into the plug-in: the number of
// rows for all the tables, and the contents for a few chosen fields.
TEST (TableFile, TheTablesThePluginCarriesHoldEveryRowOfTheFiles)
{
    // The files are read in the order they depend on each other: the descriptors need these
    // pictures, and the layout further down needs the descriptors.
    const std::vector<PictureEntry> pictures = readResourceTable (tableFile ("Resources.tsv"));
    const DescriptorTables files = readDescriptorTables (tableFile ("Descriptors.tsv"), pictures);
    const DescriptorTables& carried = widgetDescriptorTables();
    EXPECT_EQ (files.sliders.size(), carried.sliders.size());
    EXPECT_EQ (files.knobs.size(), carried.knobs.size());
    EXPECT_EQ (files.switches.size(), carried.switches.size());
    EXPECT_EQ (files.jacks.size(), carried.jacks.size());
    EXPECT_EQ (files.buttons.size(), carried.buttons.size());
    // Equal sizes would also hold for two empty tables, so one of them is checked to have rows.
    EXPECT_FALSE (carried.knobs.empty());
    // A sample from the middle of a table: a number and a flag of knob 5, read from both sides. at
    // throws if either lacks the row.
    EXPECT_EQ (files.knobs.at ("5").height, carried.knobs.at ("5").height);
    EXPECT_EQ (files.knobs.at ("5").invertedStrip, carried.knobs.at ("5").invertedStrip);

    const auto layout = readPanelLayout (tableFile ("PanelLayout.tsv"), files);
    // These two are ASSERTs because back() below must not be called on an empty table, and
    // comparing the last rows makes sense only when the lengths agree.
    ASSERT_FALSE (panelLayoutTable().empty());
    ASSERT_EQ (layout.size(), panelLayoutTable().size());
    // The last row's legend stands for the rest: if the carried rows had come out in another
    // order, this is where it could show.
    EXPECT_EQ (layout.back().legend, panelLayoutTable().back().legend);
    EXPECT_EQ (pictures.size(), pictureTable().size());
}

} // namespace
} // namespace vornix::test
