// The keyboard picture against the keyboard's hit test: the keys a musician sees light up
// are the keys the mouse plays there.

#include "EditorPictures.h"
#include "VornakKeyboardComponent.h"
#include "support/Artefacts.h"
#include "support/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace vornix::test {
namespace {

constexpr int kWidth = 693;
constexpr int kHeight = 126;
/** The hit test finds white keys only from this row down; above it every position plays a
    black key, the upper part of a white key between two black keys included. */
constexpr int kFrontRow = 74;
/** How far inside its lit area a pixel must lie to be held to the hit test. */
constexpr int kInset = 2;

bool isBlackNote (int note)
{
    const int n = note % 12;
    return n == 1 || n == 3 || n == 6 || n == 8 || n == 10;
}

/** Which pixels of the keyboard an image set apart, row by row. */
struct PixelSet
{
    std::vector<bool> on = std::vector<bool> (kWidth * kHeight, false);

    bool has (int x, int y) const { return x >= 0 && y >= 0 && x < kWidth && y < kHeight && on[(std::size_t) (y * kWidth + x)]; }
    void add (int x, int y) { on[(std::size_t) (y * kWidth + x)] = true; }

    /** Whether every pixel within d of (x, y) is in the set. */
    bool hasAround (int x, int y, int d) const
    {
        for (int dy = -d; dy <= d; ++dy)
            for (int dx = -d; dx <= d; ++dx)
                if (! has (x + dx, y + dy))
                    return false;
        return true;
    }

    /** Whether any pixel within d of (x, y) is in the set. */
    bool hasNear (int x, int y, int d) const
    {
        for (int dy = -d; dy <= d; ++dy)
            for (int dx = -d; dx <= d; ++dx)
                if (has (x + dx, y + dy))
                    return true;
        return false;
    }
};

class KeyboardPicture : public ::testing::Test
{
protected:
    KeyboardPicture()
    {
        installEditorPictures();
        keyboard = new VornakKeyboardComponent (&instrument, &gui);
        keyboard->setBounds (0, 0, kWidth, kHeight);
        fixture.root->addChild (keyboard);
    }

    /** The keyboard as the editor draws it with the given notes playing. */
    juce::Image shownWith (std::initializer_list<int> notes)
    {
        for (int note : notes)
            gui.keyDown (note);
        const juce::Image shown = fixture.render().getClippedImage ({ 0, FrameFixture::kToolbar, kWidth, kHeight });
        for (int note : notes)
            gui.keyUp (note);
        return shown;
    }

    /** The notes that the strip under column x can show lit. */
    static std::vector<int> notesShownAt (int x)
    {
        for (const auto& strip : VornakKeyboardComponent::keyStrips())
            if (x >= strip.x && x < strip.x + strip.width)
                return { strip.a, strip.b, strip.c };
        return {};
    }

    FakePlugin plugin;
    TestInstrument instrument { plugin };
    VornakGuiInterface gui;
    CacheUser cache;
    FrameFixture fixture { &instrument, &gui, kWidth, kHeight, kHeight };
    VornakKeyboardComponent* keyboard = nullptr;
};

TEST_F (KeyboardPicture, EveryLitKeyIsWhereTheMousePlaysItAndTheKeysCoverTheKeyboard)
{
    const juce::Image unlit = shownWith ({});
    PixelSet anyKey;
    for (int note = 36; note <= 84; ++note)
    {
        const juce::Image lit = shownWith ({ note });
        PixelSet key;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (lit.getPixelAt (x, y) != unlit.getPixelAt (x, y))
                {
                    key.add (x, y);
                    anyKey.add (x, y);
                }

        int checked = 0, wrong = 0;
        std::ostringstream firstWrong;
        for (int y = isBlackNote (note) ? 0 : kFrontRow; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
            {
                if (! key.hasAround (x, y, kInset))
                    continue;
                const int played = noteFromKeyboardPosition (x, y, kWidth, kHeight);
                const std::vector<int> shown = notesShownAt (x);
                // Where the strip cannot show the note played there, no picture can agree.
                if (played != note && std::find (shown.begin(), shown.end(), played) == shown.end())
                    continue;
                ++checked;
                if (played != note && wrong++ == 0)
                    firstWrong << " first at (" << x << ", " << y << "), which plays " << played;
            }
        EXPECT_GT (checked, 0) << "note " << note << " lights no key of its own";
        EXPECT_EQ (0, wrong) << "note " << note << ": " << wrong << " of its " << checked
                             << " lit pixels play another note;" << firstWrong.str();
    }

    // Every pixel of the keyboard (all but the ground around its narrowing top) lights with
    // some note, give or take the anti-aliased edge of a key.
    const juce::Colour ground = unlit.getPixelAt (0, 0);
    int unlitPixels = 0;
    std::ostringstream firstUnlit;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (unlit.getPixelAt (x, y) != ground && ! anyKey.hasNear (x, y, 1) && unlitPixels++ == 0)
                firstUnlit << " first at (" << x << ", " << y << ")";
    EXPECT_EQ (0, unlitPixels) << unlitPixels << " pixels of the keyboard light with no note;" << firstUnlit.str();

    // A chord across the keyboard and its two ends, for a person to look at.
    saveArtefact (shownWith ({ 36, 43, 51, 52, 59, 61, 66, 70, 77, 84 }), "keyboard-picture.png");
}

} // namespace
} // namespace vornix::test
