#include "DescriptorTable.h"

#include "TableFile.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <set>
#include <stdexcept>

namespace vornix::resources {

namespace {

/** The descriptor tables, in the order of their words. */
enum class Table
{
    slider,
    knob,
    toggle,
    jack,
    button
};

const char* const tableWords[] = { "slider", "knob", "switch", "jack", "button" };

static_assert (std::size (tableWords) == (std::size_t) Table::button + 1);

/** The resource ids of the resource table's numbered pictures, which the descriptors' pictures
    name, as the table writes them: the generator finds its pictures by that text. */
class PictureIds
{
public:
    explicit PictureIds (const std::vector<PictureEntry>& pictures)
    {
        for (const PictureEntry& entry : pictures)
            if (entry.number() >= 0)
                ids.insert (entry.id);
    }

    /** A picture column's resource id, which must be one of the resource table's. */
    int picture (const TableRow& row, const std::string& column) const
    {
        return known (row, column, row.number (column));
    }

    /** A picture column's resource id, none for a widget without the picture. */
    std::optional<int> optionalPicture (const TableRow& row, const std::string& column) const
    {
        const std::optional<int> id = row.optionalNumber (column);
        if (id.has_value())
            known (row, column, *id);
        return id;
    }

private:
    int known (const TableRow& row, const std::string& column, int id) const
    {
        if (ids.count (std::to_string (id)) == 0)
            row.fail (column, "the resource table has no picture " + std::to_string (id));
        return id;
    }

    std::set<std::string> ids;
};

/** Whether a row is one the layout names by number, not by a word such as "learn". */
bool isNumbered (const std::string& name)
{
    return ! name.empty() && std::isdigit ((unsigned char) name[0]) != 0;
}

/** The number of a table's rows that the layout names by number. */
template <typename Geometry>
std::size_t numberedRows (const std::map<std::string, Geometry>& table)
{
    return (std::size_t) std::count_if (table.begin(), table.end(), [] (const auto& row) { return isNumbered (row.first); });
}

/** Adds a table's row, which no earlier row of the table may give. The rows the layout names
    by number run 0, 1, 2, ... in order: the editor makes its widgets' descriptors from them in
    that order until one is missing, so a row after a gap would be one the layout could name
    and the editor would not have. */
template <typename Geometry>
void add (std::map<std::string, Geometry>& table, const TableRow& row, Geometry geometry)
{
    const std::string& name = row.text ("row");
    const std::string what = row.text ("table") + " " + name;
    if (table.count (name) > 0)
        row.fail ("row", what + " is given twice");
    if (isNumbered (name))
        if (const std::string next = std::to_string (numberedRows (table)); name != next)
            row.fail ("row", what + " stands where " + row.text ("table") + " " + next + " is due: the rows run 0, 1, 2, ... in order");
    table.emplace (name, std::move (geometry));
}

} // namespace

DescriptorTables readDescriptorTables (const std::string& path, const std::vector<PictureEntry>& pictures)
{
    return parseDescriptorTables (readTextFile (path), path, pictures);
}

DescriptorTables parseDescriptorTables (const std::string& text, const std::string& path, const std::vector<PictureEntry>& pictures)
{
    const PictureIds ids (pictures);
    DescriptorTables tables;
    for (const TableRow& row : parseTable (text, path))
    {
        switch (row.word<Table> ("table", tableWords))
        {
            case Table::slider:
            {
                SliderGeometry s;
                s.background = ids.optionalPicture (row, "background");
                s.handle = ids.picture (row, "handle");
                s.shadow = ids.optionalPicture (row, "shadow");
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
                add (tables.sliders, row, s);
                break;
            }
            case Table::knob:
            {
                KnobGeometry k;
                k.strip = ids.picture (row, "strip");
                k.width = row.number ("width");
                k.height = row.number ("height");
                k.frames = row.number ("frames");
                k.overlay = ids.optionalPicture (row, "overlay");
                k.springBack = row.flag ("springBack");
                k.circularAllowed = row.flag ("circularAllowed");
                k.invertedStrip = row.flag ("invertedStrip");
                k.clickSteps = row.flag ("clickSteps");
                add (tables.knobs, row, k);
                break;
            }
            case Table::toggle:
            {
                SwitchGeometry s;
                s.strip = ids.picture (row, "strip");
                s.width = row.number ("width");
                s.height = row.number ("height");
                s.frames = row.number ("frames");
                s.overlay = ids.optionalPicture (row, "overlay");
                s.inverted = row.flag ("inverted");
                add (tables.switches, row, s);
                break;
            }
            case Table::jack:
            {
                JackGeometry j;
                j.plugImage = ids.optionalPicture (row, "plugImage");
                j.width = row.number ("width");
                j.height = row.number ("height");
                j.transparent = row.number ("transparent");
                j.frameCount = row.number ("frameCount");
                j.bypassImage = ids.optionalPicture (row, "bypassImage");
                add (tables.jacks, row, j);
                break;
            }
            case Table::button:
            {
                ButtonGeometry b;
                b.strip = ids.picture (row, "strip");
                b.width = row.number ("width");
                b.height = row.number ("height");
                b.overlay = ids.optionalPicture (row, "overlay");
                b.disabledImage = ids.optionalPicture (row, "disabledImage");
                add (tables.buttons, row, b);
                break;
            }
        }
    }
    if (tables.sliders.count ("learn") == 0)
        throw std::runtime_error (path + ": the slider table has no row learn, which the MIDI-learn window's range sliders are drawn from");
    return tables;
}

} // namespace vornix::resources
