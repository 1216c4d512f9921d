/*
 * Reads the panel tables into lists of layout items, module frames and printed texts, in row
 * order. TableRow finds the fields by column name, and the words for panel, kind and group become
 * enum values and flags by their position in the arrays below. Those arrays have to follow the
 * enums' order for both directions, since panelName and kindName index them with the enum value. A
 * word or letter the arrays lack throws, so no partial list is returned.
 */
#include "PanelLayout.h"

#include "TableFile.h"

#include <algorithm>
#include <iterator>

namespace vornix::resources {

namespace {

/** The tables' words, in the order of the enums. */
const char* const panelNames[] = { "synth", "sequencer", "keyboard" };
const char* const kindNames[] = { "knob", "slider",  "switch", "kick",     "lamp",    "button",
                                  "in",   "modin",   "out",    "keyboard", "hitzone", "curveview" };
// A letter's place is its bit number in LayoutGroup: 'L' at index 2 gives 1 << 2, which is
// skinLampGroup.
const char groupLetters[] = { 'E', 'T', 'L', 'S' };

// These compare only the counts: a word added to one side alone stops the build, but two swapped
// words would still compile.
static_assert (std::size (panelNames) == std::size (allPanels));
static_assert (std::size (kindNames) == (std::size_t) LayoutKind::curveView + 1);

/** The index of the column's word among names; throws naming the words it may be. */
template <std::size_t count>
int oneOf (const TableRow& row, const char* column, const char* const (&names)[count])
{
    const std::string& field = row.text (column);
    std::string known;
    for (std::size_t i = 0; i < count; ++i)
    {
        if (field == names[i])
            return (int) i;
        known += (i == 0 ? "" : ", ") + std::string (names[i]);
    }
    row.fail (column, "\"" + field + "\" is none of " + known);
}

Panel readPanel (const TableRow& row)
{
    return (Panel) oneOf (row, "panel", panelNames);
}

// A "-" comes back empty and leaves 0; "EL" gives 1 | 4 = 5, and a repeated letter changes
// nothing.
std::uint8_t readGroups (const TableRow& row)
{
    std::uint8_t groups = 0;
    for (const char letter : row.optionalText ("groups"))
    {
        const char* const found = std::find (std::begin (groupLetters), std::end (groupLetters), letter);
        if (found == std::end (groupLetters))
            row.fail ("groups", "'" + std::string (1, letter) + "' is none of the groups E, T, L, S");
        groups |= (std::uint8_t) (1 << (found - std::begin (groupLetters)));
    }
    return groups;
}

} // namespace

const char* panelName (Panel panel) noexcept
{
    return panelNames[(int) panel];
}

const char* kindName (LayoutKind kind) noexcept
{
    return kindNames[(int) kind];
}

std::vector<LayoutItem> readPanelLayout (const std::string& path)
{
    return parsePanelLayout (readTextFile (path), path);
}

std::vector<LayoutItem> parsePanelLayout (const std::string& text, const std::string& path)
{
    std::vector<LayoutItem> items;
    for (const TableRow& row : parseTable (text, path))
    {
        LayoutItem item;
        item.panel = readPanel (row);
        item.kind = (LayoutKind) oneOf (row, "kind", kindNames);
        // text keeps a "-" as it stands, whereas optionalText turns it into an empty string for
        // label and legend.
        item.descriptor = row.text ("descriptor");
        // A "-" gives -1 for id and amount, while x and y have no fallback and must hold whole
        // numbers.
        item.id = row.number ("id", -1);
        item.amount = row.number ("amount", -1);
        item.module = row.text ("module");
        item.label = row.optionalText ("label");
        item.x = row.number ("x");
        item.y = row.number ("y");
        item.colour = row.number ("colour", 0);
        item.groups = readGroups (row);
        item.legend = row.optionalText ("legend");
        items.push_back (item);
    }
    return items;
}

std::vector<ModuleFrame> readModuleFrames (const std::string& path)
{
    std::vector<ModuleFrame> frames;
    for (const TableRow& row : readTable (path))
    {
        ModuleFrame frame;
        frame.panel = readPanel (row);
        frame.title = row.optionalText ("title");
        frame.family = row.text ("family");
        frame.x = row.number ("x");
        frame.y = row.number ("y");
        frame.width = row.number ("width");
        frame.height = row.number ("height");
        frame.frameGroup = row.text ("group");
        frames.push_back (frame);
    }
    return frames;
}

std::vector<PanelText> readPanelTexts (const std::string& path)
{
    std::vector<PanelText> texts;
    for (const TableRow& row : readTable (path))
        texts.push_back ({ readPanel (row), row.text ("text"), row.number ("x"), row.number ("y"), row.text ("align"),
                           row.number ("size", 9) });
    return texts;
}

int panelTop (Panel panel) noexcept
{
    // In the order of Panel, so the sequencer at index 1 starts at 543; a new panel needs an entry
    // here too.
    constexpr int tops[] = { 53, 543, 823 };
    return tops[(int) panel];
}

} // namespace vornix::resources
