// The editor's pictures against the resource table, the widget descriptors and the sizes
// that the toolbar, the panels and the windows give them.

#include "DescriptorTable.h"
#include "EditorPictures.h"
#include "support/EditorTestSupport.h"
#include "Lamps.h"
#include "PanelLayout.h"
#include "ResourceTable.h"

#include <gtest/gtest.h>

#include <set>

namespace vornix::test {
namespace {

using namespace resources;

// Checks the pictures the editor loads against the rows of Resources.tsv, then checks those rows
// against the places that show them. The fixture reads the resource table, resolves the widget
// descriptors against it and installs the pictures before a test body runs. The first test ties
// decoded pictures to table rows; the later fixture tests compare table rows with descriptors and
// with sizes written out here, so they rely on the first to speak for the real pictures. The last
// test needs no pictures and reads the panel layout by itself.
std::string tableFile (const char* name)
{
    return std::string (VORNIX_EDITOR_TABLES) + "/" + name;
}

// Google Test builds a new fixture for each test, so the tables are read again each time and no
// test sees another's state.
class EditorPictures : public ::testing::Test
{
protected:
    // The members below are initialised before this body, so a table that does not read throws
    // before the pictures are installed.
    EditorPictures() { installEditorPictures(); }

    /** The picture's width and full height as CBitmap loads it (by number) or as the
        browser would (by name). */
    static juce::Rectangle<int> loadedSize (const std::string& id)
    {
        // A name such as "browser-bar" gives 0 here, and "0" differs from the id, so it goes to
        // the lookup by name. "5001" survives the round trip and is loaded as a number.
        const long number = std::strtol (id.c_str(), nullptr, 10);
        if (std::to_string (number) == id)
        {
            CBitmap bitmap (number);
            return { bitmap.getWidth(), bitmap.getHeight() };
        }
        return decodedPicture (findEditorPicture (id.c_str())).getBounds();
    }

    // Returns a reference into the fixture's own table, valid as long as the fixture lives. It
    // compares ids as text, because some pictures have names instead of numbers.
    const PictureEntry& entry (const std::string& id) const
    {
        for (const PictureEntry& s : table)
            if (s.id == id)
                return s;
        // An unknown id has no entry to refer to; throwing fails the test and names the id.
        throw std::runtime_error ("no picture " + id);
    }

    const PictureEntry& entry (int id) const { return entry (std::to_string (id)); }

    std::vector<PictureEntry> table = readResourceTable (tableFile ("Resources.tsv"));
    // Must stay below table: members are initialised in the order of their declaration, and this
    // one resolves its picture numbers against the table already read.
    DescriptorTables descriptors = readDescriptorTables (tableFile ("Descriptors.tsv"), table);
};

TEST_F (EditorPictures, EveryPictureHasTheSizeAndFramesOfTheTable)
{
    std::set<std::string> ids;
    for (const PictureEntry& s : table)
    {
        // insert reports false in second when the id is already in the set, which is how a
        // repeated row shows.
        EXPECT_TRUE (ids.insert (s.id).second) << s.id << " is listed twice";
        // The frames stand one below the other, so the full height is the frame's height times the
        // frames: the lamp 148, 10 by 10 with 2 frames, must load as 10 by 20.
        EXPECT_EQ (juce::Rectangle<int> (s.width, s.height * s.frames), loadedSize (s.id)) << s.id;

        // Opaque pictures cover every pixel.
        const juce::Image picture = decodedPicture (s.number() >= 0 ? findEditorPicture (s.number()) : findEditorPicture (s.id.c_str()));
        int transparent = 0;
        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x)
                transparent += picture.getPixelAt (x, y).getAlpha() < 255 ? 1 : 0;
        // The count takes in partly transparent pixels too, since anything below alpha 255 adds
        // one. Pictures with key or alpha transparency are not held to a count.
        if (s.transparency == PictureEntry::Transparency::opaque)
        {
            EXPECT_EQ (0, transparent) << s.id;
        }
    }
}

TEST_F (EditorPictures, EveryDescriptorFindsItsPicturesInItsGeometry)
{
    for (const auto& [row, slider] : descriptors.sliders)
    {
        // The handle's rectangle runs from (handleX, handleY) to (handleWidth, handleHeight).
        const PictureEntry& handle = entry (slider.handle);
        // handleWidth and handleHeight are the right and bottom edges here, so the size is a
        // difference: handleX 5 and handleWidth 16 ask for a picture 11 wide.
        EXPECT_EQ (slider.handleWidth - slider.handleX, handle.width) << "slider " << row;
        EXPECT_EQ (slider.handleHeight - slider.handleY, handle.height) << "slider " << row;
        // A shadow must have the handle's size, not the slider's.
        if (slider.shadow.has_value())
        {
            EXPECT_EQ (std::make_pair (handle.width, handle.height), std::make_pair (entry (*slider.shadow).width, entry (*slider.shadow).height));
        }
        if (slider.background.has_value())
        {
            EXPECT_EQ (std::make_pair (slider.width, slider.height), std::make_pair (entry (*slider.background).width, entry (*slider.background).height));
        }
    }
    for (const auto& [row, knob] : descriptors.knobs)
    {
        // The strip is wrapped in an optional so that it can share one loop with the overlay,
        // which may be absent. Both must match the knob in size and in frames, so that one frame
        // number suits both.
        for (const std::optional<int> id : { std::optional<int> (knob.strip), knob.overlay })
        {
            if (! id.has_value())
                continue;
            EXPECT_EQ (knob.width, entry (*id).width) << "knob " << row;
            EXPECT_EQ (knob.height, entry (*id).height) << "knob " << row;
            EXPECT_EQ (knob.frames, entry (*id).frames) << "knob " << row;
        }
    }
    for (const auto& [row, sw] : descriptors.switches)
    {
        const PictureEntry& strip = entry (sw.strip);
        EXPECT_EQ (sw.width, strip.width) << "switch " << row;
        EXPECT_EQ (sw.height, strip.height) << "switch " << row;
        // One frame more is the disabled frame.
        EXPECT_TRUE (strip.frames == sw.frames || strip.frames == sw.frames + 1) << "switch " << row;
        // Only the overlay's frames are compared, so its size may differ from the switch's. Unlike
        // the strip, it may not carry an extra frame.
        if (sw.overlay.has_value())
        {
            EXPECT_EQ (sw.frames, entry (*sw.overlay).frames) << "switch " << row;
        }
    }
    for (const auto& [row, jack] : descriptors.jacks)
    {
        if (jack.plugImage.has_value())
        {
            EXPECT_EQ (std::make_tuple (jack.width, jack.height, jack.frameCount),
                       std::make_tuple (entry (*jack.plugImage).width, entry (*jack.plugImage).height, entry (*jack.plugImage).frames));
        }
        // The bypass picture is held to the jack's size only; frameCount belongs to the plug
        // picture.
        if (jack.bypassImage.has_value())
        {
            EXPECT_EQ (std::make_pair (jack.width, jack.height), std::make_pair (entry (*jack.bypassImage).width, entry (*jack.bypassImage).height));
        }
    }
    for (const auto& [row, button] : descriptors.buttons)
    {
        const PictureEntry& strip = entry (button.strip);
        EXPECT_EQ (2, strip.frames) << "button " << row;
        // A width of 0 or less, such as -1, states no size of its own, so there is nothing to
        // compare with the strip.
        if (button.width > 0)
        {
            EXPECT_EQ (std::make_pair (button.width, button.height), std::make_pair (strip.width, strip.height)) << "button " << row;
        }
        // The disabled look is a separate picture of one frame, the same size as one frame of the
        // two-frame strip.
        if (button.disabledImage.has_value())
        {
            EXPECT_EQ (std::make_tuple (strip.width, strip.height, 1),
                       std::make_tuple (entry (*button.disabledImage).width, entry (*button.disabledImage).height, entry (*button.disabledImage).frames));
        }
    }
}

TEST_F (EditorPictures, TheToolbarsPicturesFitItsControls)
{
    // What a toolbar control expects of its picture; the height is that of one frame, as in the
    // resource table.
    struct Control
    {
        std::string id;
        int width, height, frames;
    };
    // Kick buttons show two pictures of their image height; on/off buttons two of their
    // own height; menus one picture of their size; the lamp two frames of 10 px.
    const Control controls[] = {
        { "129", 31, 21, 2 }, { "139", 28, 21, 2 }, { "146", 15, 7, 2 },   { "147", 15, 9, 2 },   { "150", 37, 22, 2 },
        { "151", 37, 22, 2 }, { "152", 37, 22, 2 }, { "200", 19, 11, 2 },  { "201", 19, 11, 2 },  { "202", 37, 22, 2 },
        { "149", 24, 22, 2 }, { "99102", 34, 24, 2 }, { "148", 10, 10, 2 }, { "130", 31, 22, 1 },  { "131", 31, 22, 1 },
        { "140", 28, 22, 1 }, { "141", 28, 22, 1 }, { "132", 10, 17, 1 },  { "133", 10, 17, 1 },  { "135", 10, 17, 1 },
        { "136", 10, 17, 1 }, { "137", 10, 17, 1 }, { "138", 10, 17, 1 },  { "99100", 12, 24, 1 }, { "99101", 12, 24, 1 },
    };
    for (const Control& c : controls)
    {
        EXPECT_EQ (std::make_tuple (c.width, c.height, c.frames), std::make_tuple (entry (c.id).width, entry (c.id).height, entry (c.id).frames))
            << c.id;
    }
    // The name fields and the small menus share one background: as wide as the widest field.
    EXPECT_GE (entry ("134").width, 379 - 292);
    // The width may exceed 379 - 292 = 87, but the height must match exactly.
    EXPECT_EQ (17, entry ("134").height);
}

TEST_F (EditorPictures, SkinsFlapsAndWindowsHaveTheirPlacesSizes)
{
    // Each skin's numbers start 100 after the last one's: 1000, 1100 and 1200.
    for (int skin = 0; skin < 3; ++skin)
    {
        EXPECT_EQ (std::make_pair (920, 27 + 1093), std::make_pair (entry (std::to_string (1000 + 100 * skin)).width,
                                                                   entry (std::to_string (1000 + 100 * skin)).height));
        for (int frame = 0; frame < 8; ++frame)
        {
            // The effects flap's frames start at 1 past the skin's number and the tracking flap's
            // at 11 past it: skin 2, frame 7 gives 1208 and 1218.
            const PictureEntry& effects = entry (std::to_string (1001 + frame + 100 * skin));
            const PictureEntry& tracking = entry (std::to_string (1011 + frame + 100 * skin));
            // The differences are right minus left and bottom minus top of the flap's place: 175
            // by 125 here, 247 by 127 for the tracking flap.
            EXPECT_EQ (std::make_pair (217 - 42, 496 - 371), std::make_pair (effects.width, effects.height));
            EXPECT_EQ (std::make_pair (879 - 632, 497 - 370), std::make_pair (tracking.width, tracking.height));
        }
    }
    // The MIDI Control Setup window and its parts; the curve window holds its pane.
    EXPECT_EQ (std::make_pair (280, 114), std::make_pair (entry ("99005").width, entry ("99005").height));
    EXPECT_EQ (std::make_pair (91, 21), std::make_pair (entry ("99006").width, entry ("99006").height));
    EXPECT_EQ (std::make_tuple (64, 20, 2), std::make_tuple (entry ("99002").width, entry ("99002").height, entry ("99002").frames));
    for (const char* box : { "99003", "99004" })
    {
        EXPECT_EQ (std::make_tuple (13, 13, 2), std::make_tuple (entry (box).width, entry (box).height, entry (box).frames));
    }
    // The pane's offset plus its size gives the least the window may measure: 440 by 290.
    EXPECT_GE (entry ("4517").width, 39 + 401);
    EXPECT_GE (entry ("4517").height, 49 + 241);
    // The preset browser's pictures.
    for (const char* zoom : { "zoom-out", "zoom-in", "actual-size", "fit" })
        for (const char* state : { "", "-pressed" })
        {
            // The two loops build eight names, from "browser-zoom-out" to "browser-fit-pressed"; a
            // button's two states must have one size.
            EXPECT_EQ (std::make_pair (34, 23), std::make_pair (entry (std::string ("browser-") + zoom + state).width,
                                                                entry (std::string ("browser-") + zoom + state).height));
        }
    EXPECT_EQ (std::make_pair (640, 30), std::make_pair (entry ("browser-bar").width, entry ("browser-bar").height));
    EXPECT_EQ (std::make_pair (512, 512), std::make_pair (entry ("browser-morph-pad").width, entry ("browser-morph-pad").height));
    EXPECT_EQ (std::make_pair (16, 16), std::make_pair (entry ("browser-morph-cursor").width, entry ("browser-morph-cursor").height));
}

TEST_F (EditorPictures, TheKeyboardStripsAreTheKeyboardsTable)
{
    // Bitmap, notes a, b, c and width of each strip, left to right.
    const int strips[][5] = {
        { 5001, 36, 37, 38, 46 }, { 5002, 38, 39, 40, 28 }, { 5003, 40, 41, 41, 11 }, { 5004, 41, 42, 43, 29 },
        { 5005, 43, 44, 45, 26 }, { 5006, 45, 46, 47, 27 }, { 5007, 47, 47, 48, 12 }, { 5008, 48, 49, 50, 28 },
        { 5009, 50, 51, 52, 28 }, { 5010, 52, 52, 53, 13 }, { 5011, 53, 54, 55, 27 }, { 5012, 55, 56, 57, 27 },
        { 5013, 57, 58, 59, 26 }, { 5014, 59, 59, 60, 14 }, { 5015, 60, 61, 62, 26 }, { 5016, 62, 63, 64, 29 },
        { 5017, 64, 64, 65, 14 }, { 5018, 65, 66, 67, 25 }, { 5019, 67, 68, 69, 26 }, { 5020, 69, 70, 71, 26 },
        { 5021, 71, 71, 72, 15 }, { 5022, 72, 73, 74, 25 }, { 5023, 74, 75, 76, 28 }, { 5024, 76, 76, 77, 18 },
        { 5025, 77, 78, 79, 22 }, { 5026, 79, 80, 81, 26 }, { 5027, 81, 82, 83, 24 }, { 5028, 83, 83, 84, 47 },
    };
    // The left edge the next strip must have, summed from the widths before it: 0, then 46, then
    // 46 + 28 = 74.
    int x = 0;
    for (const auto& strip : strips)
    {
        const PictureEntry& s = entry (std::to_string (strip[0]));
        EXPECT_EQ (std::make_tuple (strip[4], 126, 8), std::make_tuple (s.width, s.height, s.frames)) << strip[0];
        // A wrong width in one row shows here as a wrong x in the rows after it, so the strips can
        // neither overlap nor leave a gap.
        EXPECT_EQ (x, s.arguments.x) << strip[0];
        EXPECT_EQ (std::make_tuple (strip[1], strip[2], strip[3]), std::make_tuple (s.arguments.a, s.arguments.b, s.arguments.c)) << strip[0];
        x += strip[4];
    }
    // After the last strip the sum is the whole keyboard's width, so a change to one strip's width
    // has to be made up in another.
    EXPECT_EQ (693, x);
}

TEST (PanelLayout, HoldsThePanelsWidgetsAndEveryJack)
{
    const auto descriptors = readDescriptorTables (tableFile ("Descriptors.tsv"), readResourceTable (tableFile ("Resources.tsv")));
    const auto layout = readPanelLayout (tableFile ("PanelLayout.tsv"), descriptors);
    // Kinds are counted for the sequencer panel only, while the jack ids below are gathered over
    // all the panels.
    std::map<std::string, int> sequencer;
    std::set<int> outputs, inputs;
    for (const LayoutItem& item : layout)
    {
        if (item.panel == Panel::sequencer)
            ++sequencer[kindName (item.kind)];
        if (item.kind == LayoutKind::output)
        {
            // Outputs and inputs have sets of their own, so a number is refused only when it
            // repeats among jacks of the same direction.
            EXPECT_TRUE (outputs.insert (item.id).second) << "output " << item.id << " twice";
        }
        if (item.isInput())
        {
            EXPECT_TRUE (inputs.insert (item.id).second) << "input " << item.id << " twice";
        }
        if (item.kind == LayoutKind::lamp)
        {
            EXPECT_TRUE (item.id >= kInputLamp && item.id <= kSequencerLamp) << "lamp " << item.id << " is no lamp of the instrument";
        }
        EXPECT_FALSE (item.module.empty());
    }
    // The whole map is compared, so a kind that is not listed here fails the test as much as a
    // wrong count does.
    EXPECT_EQ ((std::map<std::string, int> { { "slider", 49 }, { "knob", 2 }, { "kick", 3 }, { "lamp", 17 }, { "in", 10 }, { "modin", 2 }, { "out", 14 } }),
               sequencer);
    // 57 outputs: 1 to 62 but 2, 4, 9, 14 and 42; 72 inputs: 178 to 252 but 182, 207 and 208.
    std::set<int> expectedOutputs, expectedInputs;
    for (int id = 1; id <= 62; ++id)
        if (id != 2 && id != 4 && id != 9 && id != 14 && id != 42)
            expectedOutputs.insert (id);
    for (int id = 178; id <= 252; ++id)
        if (id != 182 && id != 207 && id != 208)
            expectedInputs.insert (id);
    // Comparing sets catches a jack too many as well as one missing, which the number of jacks
    // alone would not.
    EXPECT_EQ (expectedOutputs, outputs);
    EXPECT_EQ (expectedInputs, inputs);
}

} // namespace
} // namespace vornix::test
