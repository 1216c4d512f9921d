#include "DescriptorTable.h"

#include "TableFile.h"

#include <iterator>
#include <set>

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
    name. */
class PictureIds
{
public:
    explicit PictureIds (const std::vector<PictureEntry>& pictures)
    {
        for (const PictureEntry& entry : pictures)
            if (entry.number() >= 0)
                ids.insert (entry.number());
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
        if (ids.count (id) == 0)
            row.fail (column, "the resource table has no picture " + std::to_string (id));
        return id;
    }

    std::set<long> ids;
};

/** Adds a table's row, which no earlier row of the table may give. */
template <typename Geometry>
void add (std::map<std::string, Geometry>& table, const TableRow& row, Geometry geometry)
{
    const std::string& name = row.text ("row");
    if (! table.emplace (name, std::move (geometry)).second)
        row.fail ("row", row.text ("table") + " " + name + " is given twice");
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
    return tables;
}

} // namespace vornix::resources
