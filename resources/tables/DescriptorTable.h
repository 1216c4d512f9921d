#pragma once

#include <map>
#include <string>

namespace vornix::resources {

/** A slider row: its pictures ("-": none) and the geometry of its handle. */
struct SliderGeometry
{
    std::string background, handle, shadow;
    int width = 0, height = 0, handleWidth = 0, handleHeight = 0, handleX = 0, handleY = 0, travel = 0, steps = 0;
    bool horizontal = false, clickSteps = false;
};

struct KnobGeometry
{
    std::string strip, overlay;
    int width = 0, height = 0, frames = 0;
    bool springBack = false, circularAllowed = true, invertedStrip = false, clickSteps = false;
};

/** Switches, kick buttons and lamps. */
struct SwitchGeometry
{
    std::string strip, overlay;
    int width = 0, height = 0, frames = 0;
    bool inverted = false;
};

struct JackGeometry
{
    std::string plugImage, bypassImage;
    int width = 0, height = 0, transparent = 0, frameCount = 0;
};

/** Width and height -1 take the size from the strip (its width, half its height). */
struct ButtonGeometry
{
    std::string strip, overlay, disabledImage;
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

/** Reads Descriptors.tsv. Throws on a malformed row. */
DescriptorTables readDescriptorTables (const std::string& path);

/** The tables of Descriptors.tsv's text (path names it in errors). Throws on a malformed row. */
DescriptorTables parseDescriptorTables (const std::string& text, const std::string& path);

} // namespace vornix::resources
