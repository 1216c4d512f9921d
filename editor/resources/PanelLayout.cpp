#include "PanelLayout.h"

#include "TableFile.h"

#include <stdexcept>

namespace vornix::resources {

std::vector<LayoutItem> readPanelLayout (const std::string& path)
{
    return parsePanelLayout (readTextFile (path), path);
}

std::vector<LayoutItem> parsePanelLayout (const std::string& text, const std::string& path)
{
    std::vector<LayoutItem> items;
    for (const auto& row : parseTableText (text))
    {
        if (row.size() != 12)
            throw std::runtime_error (path + ": a layout row needs 12 columns");
        LayoutItem item;
        item.panel = row[0];
        item.kind = row[1];
        item.descriptor = row[2];
        item.id = toInt (row[3], -1);
        item.amount = toInt (row[4], -1);
        item.module = row[5];
        item.label = row[6] == "-" ? "" : row[6];
        item.x = toInt (row[7]);
        item.y = toInt (row[8]);
        item.colour = toInt (row[9]);
        item.groups = row[10] == "-" ? "" : row[10];
        item.legend = row[11] == "-" ? "" : row[11];
        items.push_back (item);
    }
    return items;
}

std::vector<ModuleFrame> readModuleFrames (const std::string& path)
{
    std::vector<ModuleFrame> frames;
    for (const auto& row : readTableFile (path))
    {
        if (row.size() != 8)
            throw std::runtime_error (path + ": a module row needs 8 columns");
        ModuleFrame frame;
        frame.panel = row[0];
        frame.title = row[1] == "-" ? "" : row[1];
        frame.family = row[2];
        frame.x = toInt (row[3]);
        frame.y = toInt (row[4]);
        frame.width = toInt (row[5]);
        frame.height = toInt (row[6]);
        frame.frameGroup = row[7];
        frames.push_back (frame);
    }
    return frames;
}

std::vector<PanelText> readPanelTexts (const std::string& path)
{
    std::vector<PanelText> texts;
    for (const auto& row : readTableFile (path))
    {
        if (row.size() != 6)
            throw std::runtime_error (path + ": a text row needs 6 columns");
        texts.push_back ({ row[0], row[1], toInt (row[2]), toInt (row[3]), row[4], toInt (row[5], 9) });
    }
    return texts;
}

int panelTop (const std::string& panel)
{
    if (panel == "synth")
        return 53;
    if (panel == "sequencer")
        return 543;
    if (panel == "keyboard")
        return 823;
    throw std::runtime_error ("unknown panel " + panel);
}

} // namespace vornix::resources
