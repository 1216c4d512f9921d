/*
 * Turns a tab-separated file of widget geometry into maps keyed by row name, one map per kind of
 * widget. readTableFile supplies each row as a bare list of fields, so columns count by position
 * and no header line is expected. The first field picks the branch, and each branch checks the
 * row's length before it reads by index. A row of the wrong length or an unknown table word
 * throws, while a number that does not parse becomes 0 through toInt.
 */
#include "DescriptorTable.h"

#include "TableFile.h"

#include <stdexcept>
#include <vector>

namespace vornix::resources {

namespace {

// The message reads row[0] and row[1], so callers must know the row has two fields. readTableFile
// yields no field after a trailing tab, so an empty last column leaves the row one short and
// throws.
void expect (const std::vector<std::string>& row, std::size_t columns, const std::string& path)
{
    if (row.size() != columns)
        throw std::runtime_error (path + ": the " + row[0] + " row " + row[1] + " needs " + std::to_string (columns) + " columns");
}

// Every other spelling, such as "Yes" or "-", counts as false without an error.
bool yes (const std::string& field)
{
    return field == "yes";
}

} // namespace

DescriptorTables readDescriptorTables (const std::string& path)
{
    DescriptorTables tables;
    for (const auto& row : readTableFile (path))
    {
        if (row.size() < 2)
            throw std::runtime_error (path + ": a row without a table and a row name");
        const std::string& table = row[0];
        const std::string& name = row[1];
        if (table == "slider")
        {
            // The table word, the row name and 13 values make 15, so row[14] is the last index
            // read.
            expect (row, 15, path);
            SliderGeometry s;
            s.background = row[2];
            s.handle = row[3];
            s.shadow = row[4];
            s.width = toInt (row[5]);
            s.height = toInt (row[6]);
            s.handleWidth = toInt (row[7]);
            s.handleHeight = toInt (row[8]);
            s.handleX = toInt (row[9]);
            s.handleY = toInt (row[10]);
            s.travel = toInt (row[11]);
            s.steps = toInt (row[12]);
            s.horizontal = yes (row[13]);
            s.clickSteps = yes (row[14]);
            // A later slider row of the same name replaces the earlier one; a knob may share the
            // name, having its own map.
            tables.sliders[name] = s;
        }
        else if (table == "knob")
        {
            expect (row, 11, path);
            KnobGeometry k;
            k.strip = row[2];
            k.width = toInt (row[3]);
            k.height = toInt (row[4]);
            k.frames = toInt (row[5]);
            k.overlay = row[6];
            k.springBack = yes (row[7]);
            k.circularAllowed = yes (row[8]);
            k.invertedStrip = yes (row[9]);
            k.clickSteps = yes (row[10]);
            tables.knobs[name] = k;
        }
        else if (table == "switch")
        {
            expect (row, 8, path);
            SwitchGeometry s;
            s.strip = row[2];
            s.width = toInt (row[3]);
            s.height = toInt (row[4]);
            s.frames = toInt (row[5]);
            s.overlay = row[6];
            s.inverted = yes (row[7]);
            tables.switches[name] = s;
        }
        else if (table == "jack")
        {
            expect (row, 8, path);
            JackGeometry j;
            j.plugImage = row[2];
            j.width = toInt (row[3]);
            j.height = toInt (row[4]);
            j.transparent = toInt (row[5]);
            j.frameCount = toInt (row[6]);
            j.bypassImage = row[7];
            tables.jacks[name] = j;
        }
        else if (table == "button")
        {
            expect (row, 7, path);
            ButtonGeometry b;
            b.strip = row[2];
            b.width = toInt (row[3]);
            b.height = toInt (row[4]);
            b.overlay = row[5];
            b.disabledImage = row[6];
            tables.buttons[name] = b;
        }
        else
            throw std::runtime_error (path + ": unknown table " + table);
    }
    return tables;
}

} // namespace vornix::resources
