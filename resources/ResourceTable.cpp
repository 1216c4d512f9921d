/*
 * Turns the resource table's text into picture entries: an id, a size, a frame count, a
 * transparency, a picture kind and the arguments that kind is drawn with. One table of kinds
 * states which argument keys a kind requires and which it merely accepts, and the arguments column
 * is checked against it. The column is cut at its commas into key=value items, and each value is
 * converted according to its key. The picture kind must be known before the arguments are read,
 * because it settles the permitted keys and the meaning of an icon. An error in a row abandons the
 * whole table.
 */
#include "ResourceTable.h"

#include "TableFile.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <set>
#include <stdexcept>

namespace vornix::resources {

namespace {

/** The arguments' keys, in the order of their words. */
enum class Key
{
    skin,
    frame,
    x,
    a,
    b,
    c,
    toolbarY,
    memory,
    text,
    accent,
    icon,
    colour,
    style,
    orientation,
    size,
    bezel,
    pressed,
    disabled,
    marker,
    tall
};

// The position of a word is the value of its Key. readArguments depends on this in both
// directions: it finds a key by its word, and it walks this array casting positions back to Key.
const char* const keyWords[] = { "skin",   "frame",  "x",     "a",           "b",    "c",     "toolbar-y", "memory",   "text",   "accent",
                                 "icon",   "colour", "style", "orientation", "size", "bezel", "pressed",   "disabled", "marker", "tall" };

/** Some of the keys. */
class Keys
{
public:
    // The empty default lets a kind in the table below be written with {} when it takes no
    // arguments.
    constexpr Keys (std::initializer_list<Key> keys = {})
    {
        for (const Key key : keys)
            bits |= bit (key);
    }

    constexpr bool has (Key key) const noexcept { return (bits & bit (key)) != 0; }
    void add (Key key) noexcept { bits |= bit (key); }

private:
    // Gives every key a bit of its own. The last one, tall, is 19, so the 32 bits have room for
    // keys up to 31; beyond that the shift would be undefined and bits would need a wider type.
    static constexpr std::uint32_t bit (Key key) noexcept { return std::uint32_t (1) << (int) key; }

    std::uint32_t bits = 0;
};

/** A picture kind's word, and the arguments it is drawn with: those every row of it gives,
    and those a row may give besides. */
struct KindWords
{
    const char* word;
    // A row that leaves one of these out is refused.
    Keys needs;
    // Keys a row may leave out, in which case the argument keeps the default it has in
    // PictureArguments. A key in neither set is refused for the kind.
    Keys may = {};
};

/** In the order of the enum. */
const KindWords kindWords[] = {
    { "skin", { Key::skin } },
    { "effects-flap", { Key::skin, Key::frame } },
    { "tracking-flap", { Key::skin, Key::frame } },
    { "keys", { Key::x, Key::a, Key::b, Key::c } },
    { "knob", { Key::accent } },
    { "knob-shadow", {} },
    { "bend-knob", { Key::accent } },
    // tall: the wheel taller than the others, as its size says.
    { "thumbwheel", {}, { Key::marker, Key::tall } },
    { "slider-handle", { Key::orientation, Key::style } },
    // The handle it belongs to, which its size follows.
    { "slider-shadow", {}, { Key::orientation, Key::style } },
    { "toggle-bat", {} },
    { "push-button", { Key::size } },
    { "push-button-shadow", { Key::size } },
    { "lamp", { Key::bezel } },
    { "latch-button", { Key::colour } },
    { "slide-switch", {} },
    { "inverter-switch", { Key::skin } },
    { "curve-button", {} },
    { "choice-button", { Key::icon }, { Key::colour, Key::disabled } },
    { "jack-bypass", {} },
    { "modulation-ring", {} },
    { "tool-kick", { Key::icon, Key::toolbarY } },
    { "tool-menu", { Key::icon, Key::toolbarY }, { Key::pressed } },
    // tall: the taller arrow of the MIDI assignment menu, as its size says.
    { "tool-dropdown", { Key::toolbarY }, { Key::pressed, Key::tall } },
    { "tool-field", {} },
    { "tool-lamp", { Key::toolbarY } },
    { "tool-toggle", { Key::icon, Key::toolbarY } },
    { "curve-window", {} },
    { "learn-window", {} },
    { "learn-slot", {} },
    { "learn-handle", {} },
    { "text-button", { Key::text } },
    { "check-box", {} },
    { "close-box", {} },
    { "list-field", {} },
    { "browser-button", { Key::icon }, { Key::memory, Key::pressed } },
    { "browser-bar", {} },
    { "morph-pad", {} },
    { "morph-cursor", {} },
};

// In this array and those below, a word's position is the value of its enumerator, so words and
// enumerators must be reordered together.
const char* const transparencyWords[] = { "key", "alpha", "opaque" };
const char* const curveIconWords[] = { "free", "curve", "line", "parable", "noise", "sine", "square", "eraser", "undo", "redo" };
const char* const toolIconWords[] = { "save", "save-as", "import",    "export",      "next",     "previous", "grow",
                                      "shrink", "page-top", "page-bottom", "page-all", "cable", "map",      "learn" };
// "save", "next" and "previous" are toolbar icons too, at other positions, so an icon's word means
// nothing until the picture's kind has chosen the list.
const char* const browserIconWords[] = { "zoom-in", "zoom-out", "actual-size", "fit",      "all",       "none",        "save",
                                         "load",    "previous", "next",        "show-map", "show-list", "show-morpher" };
const char* const colourWords[] = { "red", "green", "blue", "white" };
const char* const styleWords[] = { "cream", "steel", "selector" };
const char* const orientationWords[] = { "v", "h" };
const char* const sizeWords[] = { "large", "small" };
const char* const bezelWords[] = { "square", "round" };

// Each check takes the last enumerator's value plus one as the count, here 19 + 1 = 20 words. An
// enumerator appended after it goes unnoticed until the assertion names the new last one, and a
// wrong order is not caught at all.
static_assert (std::size (keyWords) == (std::size_t) Key::tall + 1);
static_assert (std::size (kindWords) == (std::size_t) PictureKind::morphCursor + 1);
static_assert (std::size (transparencyWords) == (std::size_t) PictureEntry::Transparency::opaque + 1);
static_assert (std::size (curveIconWords) == (std::size_t) CurveIcon::redo + 1);
static_assert (std::size (toolIconWords) == (std::size_t) ToolIcon::learn + 1);
static_assert (std::size (browserIconWords) == (std::size_t) BrowserIcon::showMorpher + 1);
static_assert (std::size (colourWords) == (std::size_t) CurveColour::white + 1);
static_assert (std::size (styleWords) == (std::size_t) HandleStyle::selector + 1);
static_assert (std::size (orientationWords) == (std::size_t) Orientation::horizontal + 1);
static_assert (std::size (sizeWords) == (std::size_t) ButtonSize::small + 1);
static_assert (std::size (bezelWords) == (std::size_t) Bezel::round + 1);

/** A whole number from low to high. */
int numberFrom (const TableRow& row, const std::string& value, const char* key, int low, int high)
{
    const int number = row.numberIn ("arguments", value, key);
    // Both ends are allowed: with 0 to 2, a skin of 2 passes and 3 is refused.
    if (number < low || number > high)
        row.fail ("arguments", std::string (key) + " " + value + " is not " + std::to_string (low) + " to " + std::to_string (high));
    return number;
}

/** Sets the argument of key to value, read as the key and the picture's kind take it. */
void readArgument (PictureArguments& arguments, Key key, const std::string& value, PictureKind kind, const TableRow& row)
{
    const char* const name = keyWords[(int) key];
    switch (key)
    {
        case Key::skin: arguments.skin = numberFrom (row, value, name, 0, 2); break;
        case Key::frame: arguments.frame = numberFrom (row, value, name, 0, 7); break;
        case Key::x: arguments.x = row.numberIn ("arguments", value, name); break;
        case Key::a: arguments.a = row.numberIn ("arguments", value, name); break;
        case Key::b: arguments.b = row.numberIn ("arguments", value, name); break;
        case Key::c: arguments.c = row.numberIn ("arguments", value, name); break;
        case Key::toolbarY: arguments.toolbarY = row.numberIn ("arguments", value, name); break;
        case Key::memory: arguments.memory = numberFrom (row, value, name, 1, 4); break;
        // Taken as it stands, even when empty. It can't contain a comma, because the field has
        // already been cut at its commas, but it may contain '=', since an item is split at its
        // first one.
        case Key::text: arguments.text = value; break;
        case Key::accent: arguments.accent = row.word<Family> ("arguments", value, familyWords, name); break;
        // The last branch needs no check of its own: readArguments has already refused an icon for
        // kinds that don't list the key. A new kind with icons from another list needs a branch
        // here, or its words would be looked up among the toolbar's.
        case Key::icon:
            if (kind == PictureKind::choiceButton)
                arguments.curveIcon = row.word<CurveIcon> ("arguments", value, curveIconWords, name);
            else if (kind == PictureKind::browserButton)
                arguments.browserIcon = row.word<BrowserIcon> ("arguments", value, browserIconWords, name);
            else // The toolbar's buttons: the only others with an icon.
                arguments.toolIcon = row.word<ToolIcon> ("arguments", value, toolIconWords, name);
            break;
        case Key::colour: arguments.colour = row.word<CurveColour> ("arguments", value, colourWords, name); break;
        case Key::style: arguments.style = row.word<HandleStyle> ("arguments", value, styleWords, name); break;
        case Key::orientation: arguments.orientation = row.word<Orientation> ("arguments", value, orientationWords, name); break;
        case Key::size: arguments.size = row.word<ButtonSize> ("arguments", value, sizeWords, name); break;
        case Key::bezel: arguments.bezel = row.word<Bezel> ("arguments", value, bezelWords, name); break;
        case Key::pressed: arguments.pressed = row.flagIn ("arguments", value, name); break;
        case Key::disabled: arguments.disabled = row.flagIn ("arguments", value, name); break;
        case Key::marker: arguments.marker = row.flagIn ("arguments", value, name); break;
        // Said for the table's reader: the picture's size says it to the generator.
        case Key::tall: row.flagIn ("arguments", value, name); break;
    }
}

// Reads the arguments column in two passes: the first takes the items one by one and refuses
// unknown, unsuitable and repeated keys, and the second looks for required keys that never came.
// The order of the items in the column does not matter.
PictureArguments readArguments (const TableRow& row, PictureKind kind)
{
    const KindWords& words = kindWords[(int) kind];
    PictureArguments arguments;
    Keys given;
    const std::string field = row.optionalText ("arguments");
    // An empty field skips the loop. Using <= rather than < makes a trailing comma count:
    // "skin=1," leaves an empty last item, which is refused below instead of being ignored.
    for (std::size_t start = 0; ! field.empty() && start <= field.size();)
    {
        // The minimum turns npos into the field's length. Without it, the last item would set
        // start to npos + 1, which wraps to 0, and the loop would begin again. For
        // "skin=1,frame=3", 14 characters long, start goes 0, 7, 15 and the loop ends.
        const std::size_t comma = std::min (field.find (',', start), field.size());
        const std::string item = field.substr (start, comma - start);
        start = comma + 1;
        const auto equals = item.find ('=');
        if (equals == std::string::npos)
            row.fail ("arguments", "\"" + item + "\" is no key=value");
        const Key key = row.word<Key> ("arguments", item.substr (0, equals), keyWords, "key");
        // This must come before readArgument, whose icon case counts on the key suiting the kind.
        if (! words.needs.has (key) && ! words.may.has (key))
            row.fail ("arguments", std::string (words.word) + " takes no " + keyWords[(int) key]);
        if (given.has (key))
            row.fail ("arguments", std::string (keyWords[(int) key]) + " is given twice");
        given.add (key);
        readArgument (arguments, key, item.substr (equals + 1), kind, row);
    }
    // Goes through the keys in enum order, so when several are missing the error names the
    // earliest.
    for (std::size_t key = 0; key < std::size (keyWords); ++key)
        if (words.needs.has ((Key) key) && ! given.has ((Key) key))
            row.fail ("arguments", std::string (words.word) + " needs " + keyWords[key]);
    return arguments;
}

} // namespace

// The id is kept as text, and -1 is the fallback for one that is no number. The descriptor tables'
// reader leaves out entries whose number is negative, so descriptors can't refer to them.
long PictureEntry::number() const
{
    return toInt (id, -1);
}

std::vector<PictureEntry> readResourceTable (const std::string& path)
{
    return parseResourceTable (readTextFile (path), path);
}

std::vector<PictureEntry> parseResourceTable (const std::string& text, const std::string& path)
{
    std::vector<PictureEntry> table;
    std::set<std::string> ids;
    for (const TableRow& row : parseTable (text, path))
    {
        PictureEntry entry;
        entry.id = row.text ("id");
        // insert reports false when the id is already there. Ids are compared as text, so "7" and
        // "07" count as different pictures.
        if (! ids.insert (entry.id).second)
            row.fail ("id", "picture " + entry.id + " is given twice");
        entry.width = row.number ("width");
        entry.height = row.number ("height");
        entry.frames = row.number ("frames");
        entry.transparency = row.word<PictureEntry::Transparency> ("transparency", transparencyWords);
        entry.picture = row.word<PictureKind> ("picture", kindWords);
        // Uses the kind read on the line before, so these two must stay in this order.
        entry.arguments = readArguments (row, entry.picture);
        entry.shows = row.text ("shows");
        // Zero is refused as well as negative values, so an entry in the returned table has a
        // width, height and frame count of at least 1. The error gives the row and the id but not
        // which of the three is wrong.
        if (entry.width <= 0 || entry.height <= 0 || entry.frames <= 0)
            throw std::runtime_error (row.where() + ": bad size for " + entry.id);
        table.push_back (std::move (entry));
    }
    return table;
}

} // namespace vornix::resources
