// The data tables the editor and the picture generator share: columns found by the names of
// their headers, every field read strictly, and the plug-in carrying the same rows as the
// files.

#include "DescriptorTable.h"
#include "PanelLayout.h"
#include "PanelTables.h"
#include "ResourceTable.h"
#include "TableFile.h"
#include "WidgetDescriptorTables.h"

#include <gtest/gtest.h>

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
