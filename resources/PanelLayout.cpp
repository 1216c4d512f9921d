/*
 * Turns the text of three tables into the lists that the panels are described by: the layout's
 * widgets and jacks, the modules' frames and the loose panel texts. Each read function loads a
 * file and passes its text to the matching parse function, which builds one entry per table row
 * and keeps the rows' order. The parsers share small readers for single columns, which match words
 * against arrays ordered like the enums. The layout needs the descriptor tables read beforehand,
 * because a widget's row is checked against them. An error in a row abandons the whole parse.
 */
#include "PanelLayout.h"

#include "DescriptorTable.h"
#include "TableFile.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <utility>

namespace vornix::resources {

namespace {

/** The tables' words, in the order of the enums. */
const char* const panelWords[] = { "synth", "sequencer", "keyboard" };
// Used in both directions: the parser turns a word into its position here, and kindName turns the
// position back into the word. A word moved without its enumerator would give rows the wrong kind,
// and the size checks below would not notice.
const char* const kindWords[] = { "knob", "slider",  "switch", "kick",     "lamp",    "button",
                                  "in",   "modin",   "out",    "keyboard", "hitzone", "curveview" };
// A letter's position is the bit number of its LayoutGroup flag: L is at 2, and 1 << 2 is
// skinLampGroup. No check below covers this array, so change it together with the enum.
const char groupLetters[] = { 'E', 'T', 'L', 'S' };
/** The places a legend names; the enum's others have no word. */
const char* const legendPlaceWords[] = { "above", "below", "left", "right", "inside" };
const char* const waveformWords[] = { "sine", "saw", "square", "tri" };
const char* const alignWords[] = { "left", "centre", "right" };

// These checks compare counts, not order. Most use the last enumerator, so one appended after it
// also needs its assertion changed. LegendPlace counts up to `at` because `at` and `free`, its
// last two values, have no word.
static_assert (std::size (panelWords) == std::size (allPanels));
static_assert (std::size (kindWords) == (std::size_t) LayoutKind::curveView + 1);
static_assert (std::size (legendPlaceWords) == (std::size_t) LegendPlace::at);
static_assert (std::size (waveformWords) == (std::size_t) Waveform::triangle + 1);
static_assert (std::size (familyWords) == (std::size_t) Family::utilities + 1);
static_assert (std::size (alignWords) == (std::size_t) TextAlign::right + 1);

Panel readPanel (const TableRow& row)
{
    return row.word<Panel> ("panel", panelWords);
}

// Collects the row's letters into LayoutGroup flags, 0 when there are none. Order and repeats make
// no difference, since the flags are ORed together.
std::uint8_t readGroups (const TableRow& row)
{
    std::uint8_t groups = 0;
    for (const char letter : row.optionalText ("groups"))
    {
        const char* const found = std::find (std::begin (groupLetters), std::end (groupLetters), letter);
        if (found == std::end (groupLetters))
            row.fail ("groups", "'" + std::string (1, letter) + "' is none of the groups E, T, L, S");
        // For example "TL" sets 1 << 1 and 1 << 2, which makes 6.
        groups |= (std::uint8_t) (1 << (found - std::begin (groupLetters)));
    }
    return groups;
}

/** Whether a descriptor table has the row numbered row. */
template <typename Geometry>
bool hasRow (const std::map<std::string, Geometry>& table, int row)
{
    // The tables are keyed by text, so row 7 is looked up as "7"; the slider row "learn" can't be
    // reached by a number.
    return table.count (std::to_string (row)) > 0;
}

/** The word of the descriptor table a kind's widgets are drawn from, with whether it has the
    row numbered row; no word for the kinds drawn without one. */
std::pair<const char*, bool> descriptorTable (LayoutKind kind, const DescriptorTables& d, int row)
{
    switch (kind)
    {
        case LayoutKind::knob: return { "knob", hasRow (d.knobs, row) };
        case LayoutKind::slider: return { "slider", hasRow (d.sliders, row) };
        case LayoutKind::toggle:
        case LayoutKind::kick:
        case LayoutKind::lamp: return { "switch", hasRow (d.switches, row) };
        case LayoutKind::input:
        case LayoutKind::modulationInput:
        case LayoutKind::output: return { "jack", hasRow (d.jacks, row) };
        case LayoutKind::button: return { "button", hasRow (d.buttons, row) };
        case LayoutKind::keyboard:
        case LayoutKind::hitZone:
        case LayoutKind::curveView: break;
    }
    return { nullptr, false };
}

/** The descriptor a row names in the table its kind's widgets are drawn from, which must hold
    it; none for the kinds drawn without one, which name none. */
std::optional<int> readDescriptor (const TableRow& row, LayoutKind kind, const DescriptorTables& descriptors)
{
    const std::optional<int> descriptor = row.optionalNumber ("descriptor");
    // Without a descriptor this asks about row 0, but that answer is never used: the checks below
    // refuse the missing descriptor before they look at found.
    const auto [table, found] = descriptorTable (kind, descriptors, descriptor.value_or (0));
    const std::string kindWord = kindWords[(int) kind];
    if (table == nullptr && descriptor.has_value())
        row.fail ("descriptor", kindWord + " takes no descriptor");
    if (table != nullptr && ! descriptor.has_value())
        row.fail ("descriptor", kindWord + " needs a descriptor");
    if (table != nullptr && ! found)
        row.fail ("descriptor", "the descriptors have no " + std::string (table) + " " + std::to_string (*descriptor));
    // From here on the descriptor has a value exactly when the kind has a table, and that row
    // exists. descriptorOf relies on this when it unwraps the value and calls at().
    return descriptor;
}

/** "TEXT", "TEXT@place" or "TEXT@x,y", where TEXT may be "#" and a waveform's word. */
Legend readLegend (const TableRow& row)
{
    Legend legend;
    const std::string field = row.optionalText ("legend");
    const auto at = field.find ('@');
    // Without an '@' the position is npos, and substr then takes the whole field as text.
    legend.text = field.substr (0, at);
    if (at != std::string::npos)
    {
        const std::string place = field.substr (at + 1);
        const auto comma = place.find (',');
        if (comma == std::string::npos)
            legend.place = row.word<LegendPlace> ("legend", place, legendPlaceWords, "place");
        else
        {
            // `at` has no word of its own, so the comma alone selects it: "RATE@120,45" gives the
            // text RATE with x 120 and y 45.
            legend.place = LegendPlace::at;
            legend.x = row.numberIn ("legend", place.substr (0, comma), "place");
            legend.y = row.numberIn ("legend", place.substr (comma + 1), "place");
        }
    }
    if (! legend.text.empty() && legend.text[0] == '#')
    {
        legend.waveform = row.word<Waveform> ("legend", legend.text.substr (1), waveformWords, "waveform");
        // Clearing the text keeps a legend from holding both a word and a waveform.
        legend.text.clear();
    }
    // Checked after the waveform is read, because printed() counts it: "#sine@left" passes, while
    // "@left" alone is refused.
    if (at != std::string::npos && ! legend.printed())
        row.fail ("legend", "\"" + field + "\" places no text");
    return legend;
}

} // namespace

const char* panelName (Panel panel) noexcept
{
    return panelWords[(int) panel];
}

const char* kindName (LayoutKind kind) noexcept
{
    return kindWords[(int) kind];
}

std::vector<LayoutItem> readPanelLayout (const std::string& path, const DescriptorTables& descriptors)
{
    return parsePanelLayout (readTextFile (path), path, descriptors);
}

std::vector<LayoutItem> parsePanelLayout (const std::string& text, const std::string& path, const DescriptorTables& descriptors)
{
    std::vector<LayoutItem> items;
    for (const TableRow& row : parseTable (text, path))
    {
        LayoutItem item;
        item.panel = readPanel (row);
        item.kind = row.word<LayoutKind> ("kind", kindWords);
        // The kind must be read first, since it decides which table the descriptor is looked up
        // in.
        item.descriptor = readDescriptor (row, item.kind, descriptors);
        item.id = row.number ("id", -1);
        item.amount = row.number ("amount", -1);
        item.module = row.text ("module");
        item.label = row.optionalText ("label");
        item.x = row.number ("x");
        item.y = row.number ("y");
        item.colour = row.number ("colour", 0);
        item.groups = readGroups (row);
        item.legend = readLegend (row);
        items.push_back (item);
    }
    return items;
}

std::vector<ModuleFrame> readModuleFrames (const std::string& path)
{
    return parseModuleFrames (readTextFile (path), path);
}

std::vector<ModuleFrame> parseModuleFrames (const std::string& text, const std::string& path)
{
    std::vector<ModuleFrame> frames;
    for (const TableRow& row : parseTable (text, path))
    {
        ModuleFrame frame;
        frame.panel = readPanel (row);
        const std::string title = row.optionalText ("title");
        const auto at = title.find ('@');
        frame.title = title.substr (0, at);
        if (at != std::string::npos)
        {
            // Compares everything from the first '@' to the end, so "FILTER@left" passes but
            // "FILTER@left@left" does not.
            if (title.compare (at, std::string::npos, "@left") != 0)
                row.fail ("title", "\"" + title.substr (at) + "\" is no place for a title: only @left is");
            // A bare "@left" is an error, whereas an empty title column is a frame without a
            // title.
            if (frame.title.empty())
                row.fail ("title", "\"" + title + "\" places no title");
            frame.titleAtLeft = true;
        }
        frame.family = row.word<Family> ("family", familyWords);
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
    return parsePanelTexts (readTextFile (path), path);
}

std::vector<PanelText> parsePanelTexts (const std::string& text, const std::string& path)
{
    std::vector<PanelText> texts;
    // The values fill PanelText by position, so they must follow the order of its fields; x and y
    // swapped would still compile.
    for (const TableRow& row : parseTable (text, path))
        texts.push_back ({ readPanel (row), row.text ("text"), row.number ("x"), row.number ("y"),
                           row.word<TextAlign> ("align", alignWords), row.number ("size", 9) });
    return texts;
}

int panelTop (Panel panel) noexcept
{
    // Indexed by the enum, with no size check, so a new panel needs its entry here. The sequencer
    // starts 543 - 53 = 490 below the synth's top, and the keyboard 823 - 543 = 280 below the
    // sequencer's.
    constexpr int tops[] = { 53, 543, 823 };
    return tops[(int) panel];
}

} // namespace vornix::resources
