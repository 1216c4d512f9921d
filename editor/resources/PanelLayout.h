#pragma once

#include <string>
#include <vector>

namespace vornix::resources {

/** One widget or jack of an instrument panel (PanelLayout.tsv). */
struct LayoutItem
{
    std::string panel;
    std::string kind;
    /** The descriptor row ("-": none). */
    std::string descriptor;
    int id = -1;
    int amount = -1;
    std::string module;
    std::string label;
    int x = 0;
    int y = 0;
    int colour = 0;
    std::string groups;
    /** The silk-screen text; empty for none. */
    std::string legend;
};

/** A module's frame on a panel, with its title and family (Modules.tsv). */
struct ModuleFrame
{
    std::string panel;
    std::string title;
    /** sources, filter, modulation, effects or utilities. */
    std::string family;
    int x = 0, y = 0, width = 0, height = 0;
    /** Sections of one frame are split by rules instead of drawn apart. */
    std::string frameGroup;
};

/** A text the skins print besides the widgets' labels (PanelPrint.tsv). */
struct PanelText
{
    std::string panel;
    std::string text;
    int x = 0;
    /** The baseline. */
    int y = 0;
    /** left, centre or right: which end of the text x gives. */
    std::string align;
    int size = 9;
};

std::vector<LayoutItem> readPanelLayout (const std::string& path);
/** The rows of the layout's text (path names it in errors). Throws on a malformed row. */
std::vector<LayoutItem> parsePanelLayout (const std::string& text, const std::string& path);
std::vector<PanelText> readPanelTexts (const std::string& path);
std::vector<ModuleFrame> readModuleFrames (const std::string& path);

/** Where a panel's top lies in the instrument panel. */
int panelTop (const std::string& panel);

} // namespace vornix::resources
