#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vornix::resources {

/** The instrument's three panels, from the top (the tables' "panel" column). */
enum class Panel
{
    synth,
    sequencer,
    keyboard
};

/** What a row of the panels' layout makes (its "kind" column). */
enum class LayoutKind
{
    knob,
    slider,
    toggle,             ///< "switch"
    kick,
    lamp,
    button,             ///< a momentary button the panel listens to
    input,              ///< "in": an input jack
    modulationInput,    ///< "modin": an input jack with its amount parameter
    output,             ///< "out": an output jack
    keyboard,
    hitZone,            ///< "hitzone": a flap's pull tab or the version zone
    curveView           ///< "curveview"
};

/** The groups a row of the layout belongs to, as flags (its "groups" column's letters). */
enum LayoutGroup : std::uint8_t
{
    effectsFlapGroup = 1 << 0,  ///< E: under the effects flap
    trackingFlapGroup = 1 << 1, ///< T: under the tracking flap
    skinLampGroup = 1 << 2,     ///< L: a lamp whose look follows the skin
    skinSwitchGroup = 1 << 3    ///< S: a switch whose look follows the skin
};

/** One widget or jack of an instrument panel (PanelLayout.tsv). */
struct LayoutItem
{
    Panel panel = Panel::synth;
    LayoutKind kind = LayoutKind::knob;
    /** The descriptor row ("-": none). */
    std::string descriptor;
    int id = -1;
    int amount = -1;
    std::string module;
    std::string label;
    int x = 0;
    int y = 0;
    int colour = 0;
    /** LayoutGroup flags. */
    std::uint8_t groups = 0;
    /** The silk-screen text; empty for none. */
    std::string legend;

    bool isIn (LayoutGroup group) const noexcept { return (groups & group) != 0; }
    /** An input or modulation input jack. */
    bool isInput() const noexcept { return kind == LayoutKind::input || kind == LayoutKind::modulationInput; }
    /** An input, modulation input or output jack. */
    bool isJack() const noexcept { return isInput() || kind == LayoutKind::output; }
};

/** A module's frame on a panel, with its title and family (Modules.tsv). */
struct ModuleFrame
{
    Panel panel = Panel::synth;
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
    Panel panel = Panel::synth;
    std::string text;
    int x = 0;
    /** The baseline. */
    int y = 0;
    /** left, centre or right: which end of the text x gives. */
    std::string align;
    int size = 9;
};

/** Every panel, from the top. */
constexpr Panel allPanels[] = { Panel::synth, Panel::sequencer, Panel::keyboard };

/** The words the tables write for a panel and a kind. */
const char* panelName (Panel panel) noexcept;
const char* kindName (LayoutKind kind) noexcept;

std::vector<LayoutItem> readPanelLayout (const std::string& path);
/** The rows of the layout's text (path names it in errors). Throws on a malformed row, and
    on a panel, kind or group the layout does not know, naming the table, line and column:
    the picture generator reads the table so at build time, so a typo stops the build. */
std::vector<LayoutItem> parsePanelLayout (const std::string& text, const std::string& path);
std::vector<PanelText> readPanelTexts (const std::string& path);
std::vector<ModuleFrame> readModuleFrames (const std::string& path);

/** Where a panel's top lies in the instrument panel. */
int panelTop (Panel panel) noexcept;

} // namespace vornix::resources
