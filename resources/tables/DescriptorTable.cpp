/*
 * Sorts the rows of one descriptor text into five maps, one for each kind of widget. The reader
 * loads the file and hands its text to the parser, which does all the work and can also be called
 * with text alone. A row's "table" word decides which columns are read and which map receives the
 * result; its "row" column is the key there, so the same key may occur in several tables.
 */
#include "DescriptorTable.h"

#include "TableFile.h"

#include <iterator>

namespace vornix::resources {

namespace {

/** The descriptor tables, in the order of their words. */
enum class Table
{
    // The position in this list is the index into tableWords. The third is called toggle because
    // switch is a reserved word in C++.
    slider,
    knob,
    toggle,
    jack,
    button
};

const char* const tableWords[] = { "slider", "knob", "switch", "jack", "button" };

// Catches a word or table added on one side only, as 5 words must equal 4 + 1. It does not notice
// a changed order, and it needs button to stay last.
static_assert (std::size (tableWords) == (std::size_t) Table::button + 1);

/** A picture column: a resource id, "-" for none. */
std::string picture (const TableRow& row, const std::string& column)
{
    // The number itself is dropped; what is stored is the column's text, so "-" stays "-".
    row.number (column, 0);
    return row.text (column);
}

} // namespace

DescriptorTables readDescriptorTables (const std::string& path)
{
    return parseDescriptorTables (readTextFile (path), path);
}

DescriptorTables parseDescriptorTables (const std::string& text, const std::string& path)
{
    DescriptorTables tables;
    for (const TableRow& row : parseTable (text, path))
    {
        const std::string& name = row.text ("row");
        // There is no default case: a new table needs its own case here, or its rows would be
        // dropped silently.
        switch (row.word<Table> ("table", tableWords))
        {
            case Table::slider:
            {
                SliderGeometry s;
                s.background = picture (row, "background");
                s.handle = picture (row, "handle");
                s.shadow = picture (row, "shadow");
                s.width = row.number ("width");
                s.height = row.number ("height");
                s.handleWidth = row.number ("handleWidth");
                s.handleHeight = row.number ("handleHeight");
                s.handleX = row.number ("handleX");
                s.handleY = row.number ("handleY");
                s.travel = row.number ("travel");
                s.steps = row.number ("steps");
                s.horizontal = row.flag ("horizontal");
                s.clickSteps = row.flag ("clickSteps");
                // A later row with the same key replaces the earlier one.
                tables.sliders[name] = s;
                break;
            }
            case Table::knob:
            {
                // All members are set from the row, so defaults such as circularAllowed = true do
                // not outlast it.
                KnobGeometry k;
                k.strip = picture (row, "strip");
                k.width = row.number ("width");
                k.height = row.number ("height");
                k.frames = row.number ("frames");
                k.overlay = picture (row, "overlay");
                k.springBack = row.flag ("springBack");
                k.circularAllowed = row.flag ("circularAllowed");
                k.invertedStrip = row.flag ("invertedStrip");
                k.clickSteps = row.flag ("clickSteps");
                tables.knobs[name] = k;
                break;
            }
            case Table::toggle:
            {
                SwitchGeometry s;
                s.strip = picture (row, "strip");
                s.width = row.number ("width");
                s.height = row.number ("height");
                s.frames = row.number ("frames");
                s.overlay = picture (row, "overlay");
                s.inverted = row.flag ("inverted");
                tables.switches[name] = s;
                break;
            }
            case Table::jack:
            {
                JackGeometry j;
                j.plugImage = picture (row, "plugImage");
                j.width = row.number ("width");
                j.height = row.number ("height");
                j.transparent = row.number ("transparent");
                j.frameCount = row.number ("frameCount");
                j.bypassImage = picture (row, "bypassImage");
                tables.jacks[name] = j;
                break;
            }
            case Table::button:
            {
                ButtonGeometry b;
                // A width or height of -1 is stored as it stands; the size is not taken from the
                // strip here.
                b.strip = picture (row, "strip");
                b.width = row.number ("width");
                b.height = row.number ("height");
                b.overlay = picture (row, "overlay");
                b.disabledImage = picture (row, "disabledImage");
                tables.buttons[name] = b;
                break;
            }
        }
    }
    return tables;
}

} // namespace vornix::resources
