#pragma once

#include "PanelLayout.h"
#include "ResourceTable.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vornix::resources {

/* A widget's pictures are resource ids, each one the resource table holds: the reader makes
   sure of it. A picture a widget may go without is an empty optional when it has none. */

/** A slider row: its pictures and the geometry of its handle. */
struct SliderGeometry
{
    std::optional<int> background;
    int handle = 0;
    std::optional<int> shadow;
    int width = 0, height = 0, handleWidth = 0, handleHeight = 0, handleX = 0, handleY = 0, travel = 0, steps = 0;
    bool horizontal = false, clickSteps = false;
};

struct KnobGeometry
{
    int strip = 0;
    std::optional<int> overlay;
    int width = 0, height = 0, frames = 0;
    bool springBack = false, circularAllowed = true, invertedStrip = false, clickSteps = false;
};

/** Switches, kick buttons and lamps. */
struct SwitchGeometry
{
    int strip = 0;
    std::optional<int> overlay;
    int width = 0, height = 0, frames = 0;
    bool inverted = false;
};

struct JackGeometry
{
    std::optional<int> plugImage, bypassImage;
    int width = 0, height = 0, transparent = 0, frameCount = 0;
};

/** Width and height -1 take the size from the strip (its width, half its height). */
struct ButtonGeometry
{
    int strip = 0;
    std::optional<int> overlay, disabledImage;
    int width = 0, height = 0;
};

/** The widget descriptors of the GUI interface's tables, by row ("0", "1", ... "learn"). */
struct DescriptorTables
{
    std::map<std::string, SliderGeometry> sliders;
    std::map<std::string, KnobGeometry> knobs;
    std::map<std::string, SwitchGeometry> switches;
    std::map<std::string, JackGeometry> jacks;
    std::map<std::string, ButtonGeometry> buttons;
};

/** The row of a descriptor table that a layout item names, such as descriptorOf (tables.knobs,
    item) for a knob's. The layout's reader has made sure that the row is there. */
template <typename Geometry>
const Geometry& descriptorOf (const std::map<std::string, Geometry>& table, const LayoutItem& item)
{
    return table.at (std::to_string (item.descriptor.value()));
}

/** Reads Descriptors.tsv, whose pictures are those of pictures (the resource table). Throws
    as parseDescriptorTables does. */
DescriptorTables readDescriptorTables (const std::string& path, const std::vector<PictureEntry>& pictures);

/** The tables of Descriptors.tsv's text (path names it in errors). Throws on a malformed row,
    on a row a table gives twice, on a numbered row out of the order 0, 1, 2, ... and on a
    picture that pictures (the resource table) does not hold, naming the table, the line and
    the column, and on a table without the slider "learn", naming the table: the picture
    generator reads the table so at build time, so a mistyped picture stops the build. */
DescriptorTables parseDescriptorTables (const std::string& text, const std::string& path, const std::vector<PictureEntry>& pictures);

} // namespace vornix::resources
