#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace vornix::resources {

struct DescriptorTables;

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

/** The module families, each with an accent colour: the rule under a module's title and the
    value arc of its knobs (Modules.tsv's "family" column, the pictures' "accent" argument). */
enum class Family
{
    sources,
    filter,
    modulation,
    effects,
    utilities
};

/** The words the tables write for a family, in the enum's order. */
inline constexpr const char* familyWords[] = { "sources", "filter", "modulation", "effects", "utilities" };

/** A waveform the skins print instead of a word ("#sine", "#saw", "#square" or "#tri" in a
    legend). */
enum class Waveform
{
    sine,
    saw,
    square,
    triangle
};

/** Where the skins print a legend: where its place ("@above" and so on, after its text) puts
    it, or else on the first side of its widget with room for it. */
enum class LegendPlace
{
    above,
    below,
    left,
    right,
    inside,     ///< over a horizontal slider's slot, which its handle passes
    at,         ///< "@x,y": centred on x, its baseline at y, in panel coordinates
    free        ///< no place given
};

/** The silk-screen text printed for a widget (the layout's "legend" column). */
struct Legend
{
    /** The word printed; empty for none, and for a waveform. */
    std::string text;
    /** The waveform printed instead of a word. */
    std::optional<Waveform> waveform;
    LegendPlace place = LegendPlace::free;
    /** The point a legend placed `at` stands on. */
    int x = 0, y = 0;

    /** Whether anything is printed. */
    bool printed() const noexcept { return ! text.empty() || waveform.has_value(); }

    bool operator== (const Legend& other) const noexcept
    {
        return std::tie (text, waveform, place, x, y) == std::tie (other.text, other.waveform, other.place, other.x, other.y);
    }
};

/** One widget or jack of an instrument panel (PanelLayout.tsv). */
struct LayoutItem
{
    Panel panel = Panel::synth;
    LayoutKind kind = LayoutKind::knob;
    /** The row of the descriptor table its widget is drawn from: the knob, slider, switch (for
        switches, kicks and lamps), jack or button table. None for the other kinds. */
    std::optional<int> descriptor;
    int id = -1;
    int amount = -1;
    std::string module;
    std::string label;
    int x = 0;
    int y = 0;
    int colour = 0;
    /** LayoutGroup flags. */
    std::uint8_t groups = 0;
    Legend legend;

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
    /** Empty for none. */
    std::string title;
    /** The title starts at the section's left ("@left" after it), clear of a jack at its
        right, instead of centred. */
    bool titleAtLeft = false;
    Family family = Family::sources;
    int x = 0, y = 0, width = 0, height = 0;
    /** Sections of one frame are split by rules instead of drawn apart. */
    std::string frameGroup;
};

/** Which end of a panel text its x gives (PanelPrint.tsv's "align" column). */
enum class TextAlign
{
    left,
    centre,
    right
};

/** A text the skins print besides the widgets' labels (PanelPrint.tsv). */
struct PanelText
{
    Panel panel = Panel::synth;
    std::string text;
    int x = 0;
    /** The baseline. */
    int y = 0;
    TextAlign align = TextAlign::left;
    int size = 9;
};

/** Every panel, from the top. */
constexpr Panel allPanels[] = { Panel::synth, Panel::sequencer, Panel::keyboard };

/** The words the tables write for a panel and a kind. */
const char* panelName (Panel panel) noexcept;
const char* kindName (LayoutKind kind) noexcept;

// The readers throw on a malformed row and on a word the tables do not know (a panel, kind,
// group, legend's place or waveform, family, title's place or alignment), naming the table,
// the line and the column: the picture generator reads the tables so at build time, so a
// typo stops the build.

/** Reads the layout, whose descriptors are rows of descriptors (Descriptors.tsv). */
std::vector<LayoutItem> readPanelLayout (const std::string& path, const DescriptorTables& descriptors);
/** The rows of the layout's text (path names it in errors). Throws besides on a descriptor
    that descriptors do not hold, on a widget without one and on a row of a kind drawn
    without one that names one. */
std::vector<LayoutItem> parsePanelLayout (const std::string& text, const std::string& path, const DescriptorTables& descriptors);
std::vector<PanelText> readPanelTexts (const std::string& path);
/** The rows of PanelPrint.tsv's text (path names it in errors). */
std::vector<PanelText> parsePanelTexts (const std::string& text, const std::string& path);
std::vector<ModuleFrame> readModuleFrames (const std::string& path);
/** The rows of Modules.tsv's text (path names it in errors). */
std::vector<ModuleFrame> parseModuleFrames (const std::string& text, const std::string& path);

/** Where a panel's top lies in the instrument panel. */
int panelTop (Panel panel) noexcept;

} // namespace vornix::resources
