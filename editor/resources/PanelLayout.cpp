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
    for (const TableRow& row : parseTable (text, path))
    {
        LayoutItem item;
        item.panel = row.text ("panel");
        item.kind = row.text ("kind");
        item.descriptor = row.text ("descriptor");
        item.id = row.number ("id", -1);
        item.amount = row.number ("amount", -1);
        item.module = row.text ("module");
        item.label = row.optionalText ("label");
        item.x = row.number ("x");
        item.y = row.number ("y");
        item.colour = row.number ("colour", 0);
        item.groups = row.optionalText ("groups");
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
        frame.panel = row.text ("panel");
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
        texts.push_back ({ row.text ("panel"), row.text ("text"), row.number ("x"), row.number ("y"), row.text ("align"),
                           row.number ("size", 9) });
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
