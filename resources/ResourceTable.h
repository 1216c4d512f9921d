#pragma once

#include "PanelLayout.h"

#include <string>
#include <vector>

namespace vornix::resources {

/** What the generator draws for a picture (the resource table's "picture" column). */
enum class PictureKind
{
    // Instrument panels
    skin,
    effectsFlap,
    trackingFlap,
    keys,
    // Knobs and wheels
    knob,
    knobShadow,
    bendKnob,
    thumbwheel,
    // Sliders
    sliderHandle,
    sliderShadow,
    // Switches, buttons and lamps
    toggleBat,
    pushButton,
    pushButtonShadow,
    lamp,
    latchButton,
    slideSwitch,
    inverterSwitch,
    curveButton,
    choiceButton,
    // Jacks
    jackBypass,
    modulationRing,
    // Toolbar
    toolKick,
    toolMenu,
    toolDropdown,
    toolField,
    toolLamp,
    toolToggle,
    // Windows
    curveWindow,
    learnWindow,
    learnSlot,
    learnHandle,
    textButton,
    checkBox,
    closeBox,
    listField,
    // Preset browser
    browserButton,
    browserBar,
    morphPad,
    morphCursor
};

/** The icons of the curve window's buttons: its drawing tools, its curves, undo and redo. */
enum class CurveIcon
{
    free,
    curve,
    line,
    parable,
    noise,
    sine,
    square,
    eraser,
    undo,
    redo
};

/** The icons of the toolbar's buttons. */
enum class ToolIcon
{
    save,
    saveAs,
    importFile,
    exportFile,
    next,
    previous,
    grow,
    shrink,
    pageTop,
    pageBottom,
    pageAll,
    cable,
    map,
    learn
};

/** The icons of the preset browser's buttons. */
enum class BrowserIcon
{
    zoomIn,
    zoomOut,
    actualSize,
    fit,
    selectAll,
    selectNone,
    save,
    load,
    previous,
    next,
    showMap,
    showList,
    showMorpher
};

/** The colours of the tracking processors' curves 1 to 4, which their buttons wear. */
enum class CurveColour
{
    red,
    green,
    blue,
    white
};

/** The looks of a slider's handle. */
enum class HandleStyle
{
    cream,
    steel,
    selector
};

/** "v" or "h". */
enum class Orientation
{
    vertical,
    horizontal
};

enum class ButtonSize
{
    large,
    small
};

enum class Bezel
{
    square,
    round
};

/**
    The arguments a picture is drawn with (the table's "arguments" column: "key=value,..."
    or "-"). The picture's kind fixes the keys it takes and which of them every row of it
    gives; a key a picture does not take keeps the value given here.
*/
struct PictureArguments
{
    /** skin: the skin a panel's picture belongs to, 0 graphite, 1 walnut or 2 slate. */
    int skin = 0;
    /** frame: a flap's picture of its opening, 0 (closed) to 7. */
    int frame = 0;
    /** x: a keyboard strip's left end in the keyboard; a, b, c: the notes it shows. */
    int x = 0, a = 0, b = 0, c = 0;
    /** toolbar-y: the row of the toolbar's strip at the picture's top. */
    int toolbarY = 0;
    /** memory: the morph memory a browser button saves or loads, 1 to 4. */
    int memory = 1;
    /** text: the word on a text button. */
    std::string text;
    /** accent: the family whose accent a knob's value arc wears. */
    Family accent = Family::utilities;
    /** icon: a curve window's, a toolbar's or a browser's button's, by its kind. */
    CurveIcon curveIcon = CurveIcon::curve;
    ToolIcon toolIcon = ToolIcon::save;
    BrowserIcon browserIcon = BrowserIcon::zoomIn;
    /** colour: a latch button's window; a choice button's icon (white: the silk-screen's). */
    CurveColour colour = CurveColour::white;
    /** style and orientation: a slider's handle, or the handle a shadow belongs to. */
    HandleStyle style = HandleStyle::cream;
    Orientation orientation = Orientation::vertical;
    /** size: a push button's, or its shadow's. */
    ButtonSize size = ButtonSize::large;
    /** bezel: a lamp's. */
    Bezel bezel = Bezel::square;
    /** pressed: a menu's button while its menu is open, a browser's button held down. */
    bool pressed = false;
    /** disabled: a choice button greyed over the curve window's ground. */
    bool disabled = false;
    /** marker: a thumbwheel marks where it stands. */
    bool marker = false;
};

/** One picture of the editor, as the resource table lists it. */
struct PictureEntry
{
    /** A resource number, or a name for the preset browser's pictures. */
    std::string id;
    int width = 0;
    /** The height of one frame. */
    int height = 0;
    int frames = 1;
    /** How transparent parts are stored: pure green (the editor's bitmaps), no alpha (the
        preset browser's JUCE buttons), or none at all. */
    enum class Transparency { key, alpha, opaque };
    Transparency transparency = Transparency::opaque;
    /** What the generator draws, with its arguments. */
    PictureKind picture = PictureKind::skin;
    PictureArguments arguments;
    std::string shows;

    /** The resource number; -1 for a named picture. */
    long number() const;
};

/** Reads the resource table (Resources.tsv). Throws as parseResourceTable does. */
std::vector<PictureEntry> readResourceTable (const std::string& path);

/** The rows of the resource table's text (path names it in errors). Throws on a malformed
    row, on an id given twice, on a word the table does not know (a transparency, a picture's
    kind, an argument's key or word) and on an argument its picture does not take or lacks,
    naming the table, the line and the column: the picture generator reads the table so at
    build time, so a typo stops the build. */
std::vector<PictureEntry> parseResourceTable (const std::string& text, const std::string& path);

} // namespace vornix::resources
