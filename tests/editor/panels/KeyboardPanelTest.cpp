// The keyboard module: the knobs and zones it holds, the key picked under the mouse, the
// notes the mouse plays, and the keys lit by the notes the instrument plays.

#include "AKnob.h"
#include "EditorPictures.h"
#include "support/MachineNeeds.h"
#include "support/PixelDifferences.h"
#include "ThreadDoor.h"
#include "VornakKeyboardComponent.h"
#include "VornakKeyboardPanel.h"
#include "support/WidgetTestSupport.h"
#include "support/Artefacts.h"
#include "support/VirtualDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <thread>

namespace vornix::test {
namespace {

constexpr int kKeyboardX = 200;
constexpr int kKeyboardY = 57;
constexpr int kKeyboardWidth = 693;
constexpr int kKeyboardHeight = 126;
constexpr int kWhiteKeys = 29;
constexpr int kStripHeight = 126;

/** The white note of the i-th white key from the keyboard's lowest C (36). */
int whiteNote (int i)
{
    static const int scale[7] = { 0, 2, 4, 5, 7, 9, 11 };
    return 36 + 12 * (i / 7) + scale[i % 7];
}

TEST (KeyboardHitTest, PicksTheKeyUnderTheMouseAndClampsOutside)
{
    // The strip that shows both E (40) and F (41) lies over their common edge.
    int edgeEF = -1;
    for (const auto& strip : VornakKeyboardComponent::keyStrips())
        if (strip.a == 40 && strip.c == 41)
            edgeEF = strip.x + strip.width / 2;
    ASSERT_GT (edgeEF, 0);

    struct Case
    {
        int x, y, note;
        const char* where;
    };
    const Case cases[] = {
        { 2, kKeyboardHeight - 1, 36, "bottom of the leftmost white key" },
        { 5, 20, 37, "upper row near the left edge" },
        { edgeEF, 20, 39, "upper row between E and F" },
        { edgeEF, 60, 39, "upper row between E and F, just above the front" },
        { -40, 120, 36, "left of the keyboard, front row" },
        { -500, 10, 36, "far left of the keyboard, upper row" },
        { kKeyboardWidth + 40, 120, 84, "right of the keyboard, front row" },
        { 2000, 10, 84, "far right of the keyboard, upper row" },
    };
    for (const Case& c : cases)
        EXPECT_EQ (c.note, noteFromKeyboardPosition (c.x, c.y, kKeyboardWidth, kKeyboardHeight)) << c.where;

    // The front row: the centre of every white key plays that key.
    for (int i = 0; i < kWhiteKeys; ++i)
    {
        const int x = (int) ((i + 0.5) * kKeyboardWidth / kWhiteKeys);
        for (int y : { 110, kKeyboardHeight - 1 })
            EXPECT_EQ (whiteNote (i), noteFromKeyboardPosition (x, y, kKeyboardWidth, kKeyboardHeight))
                << "white key " << i << " at " << x << ", " << y;
    }
}

TEST (KeyboardHitTest, DegeneratePositionsAndSizesStillGiveAKeyboardNote)
{
    // Far above the keyboard the perspective divides by zero (y -1953) or by a negative width.
    const int positions[][4] = {
        { 0, -1953, kKeyboardWidth, kKeyboardHeight }, { 600, -1953, kKeyboardWidth, kKeyboardHeight },
        { 300, -100000, kKeyboardWidth, kKeyboardHeight }, { 10, 10, 0, 0 }, { 10, 10, kKeyboardWidth, 0 },
        { 1 << 30, 1 << 30, kKeyboardWidth, kKeyboardHeight },
    };
    for (const auto& p : positions)
    {
        const int note = noteFromKeyboardPosition (p[0], p[1], p[2], p[3]);
        EXPECT_GE (note, 36) << p[0] << ", " << p[1];
        EXPECT_LE (note, 84) << p[0] << ", " << p[1];
    }
}

//==============================================================================
class KeyboardPanel : public ::testing::Test
{
protected:
    KeyboardPanel()
    {
        installEditorPictures();
        // The skin behind the keyboard panel, as the instrument panel shows it.
        const juce::Image skin = decodedPicture (findEditorPicture (1000));
        fixture.root->picture = skin.getClippedImage ({ 0, FrameFixture::kToolbar + 823, 920, 270 });
        door.setGuiInterface (&gui);
        panel = new VornakKeyboardPanel (&instrument, &gui);
        panel->setBounds (0, 0, 920, 270);
        fixture.root->addChild (panel);
        for (AComponent* child : panel->getChildren())
            if (auto* found = dynamic_cast<VornakKeyboardComponent*> (child))
                keyboard = found;
    }

    /** Window coordinates of a point of the keyboard. */
    static CPoint onKeyboard (int x, int y) { return CPoint (kKeyboardX + x, FrameFixture::kToolbar + kKeyboardY + y); }

    void press (CPoint p) { fixture.press (p.h, p.v); }
    void drag (CPoint p) { fixture.move (p.h, p.v); }
    void release (CPoint p) { fixture.release (p.h, p.v); }

    /** Frame n of a keyboard strip's picture. */
    static juce::Image stripFrame (long id, int frame)
    {
        const juce::Image strip = decodedPicture (findEditorPicture (id));
        return strip.getClippedImage ({ 0, frame * kStripHeight, strip.getWidth(), kStripHeight });
    }

    /** Pixels of the shown strip (at x in the keyboard) that differ from the strip's frame. */
    static int differencesFrom (const juce::Image& shown, long id, int x, int frame)
    {
        return countDifferences (shown, { kKeyboardX + x, FrameFixture::kToolbar + kKeyboardY }, stripFrame (id, frame));
    }

    /** Whether every strip but the named ones shows its unlit frame. */
    static void expectOthersUnlit (const juce::Image& shown, std::initializer_list<long> except)
    {
        for (const auto& strip : VornakKeyboardComponent::keyStrips())
        {
            if (std::find (except.begin(), except.end(), strip.bitmap) != except.end())
                continue;
            EXPECT_EQ (0, differencesFrom (shown, strip.bitmap, strip.x, 0)) << "strip " << strip.bitmap;
        }
    }

    FakePlugin plugin;
    TestInstrument instrument { plugin };
    /** The editor's door, through which the audio thread's notes reach the keyboard. */
    ThreadDoor door;
    VornakGuiInterface gui { door.getUserInterfaceThread() };
    CacheUser cache;
    FrameFixture fixture { &instrument, &gui, 920, 270, 270 };
    VornakKeyboardPanel* panel = nullptr;
    VornakKeyboardComponent* keyboard = nullptr;
};

TEST_F (KeyboardPanel, HoldsItsKnobsKeyboardAndVersionZoneWhereTheInstrumentShowsThem)
{
    struct Knob
    {
        int parameter, x, y;
    };
    const Knob knobs[] = { { 114, 48, 89 }, { 177, 99, 95 }, { 112, 151, 81 }, { 174, 126, 103 } };
    std::vector<AKnob*> found;
    for (AComponent* child : panel->getChildren())
        if (auto* knob = dynamic_cast<AKnob*> (child))
            found.push_back (knob);
    ASSERT_EQ (std::size (knobs), found.size());
    for (std::size_t i = 0; i < found.size(); ++i)
    {
        EXPECT_EQ (knobs[i].parameter, found[i]->getParameterIndex());
        EXPECT_EQ (CPoint (knobs[i].x, knobs[i].y), CPoint (found[i]->x, found[i]->y)) << knobs[i].parameter;
    }

    ASSERT_NE (nullptr, keyboard);
    EXPECT_EQ (CRect (kKeyboardX, kKeyboardY, kKeyboardX + kKeyboardWidth, kKeyboardY + kKeyboardHeight), keyboard->getBounds());
    EXPECT_EQ (keyboard, gui.getKeyboardListener()) << "the keyboard hears the instrument's notes";

    const auto zone = std::find_if (panel->getChildren().begin(), panel->getChildren().end(),
                                    [] (AComponent* c) { return dynamic_cast<AHitZone*> (c) != nullptr; });
    ASSERT_NE (panel->getChildren().end(), zone);
    EXPECT_EQ (0, static_cast<AHitZone*> (*zone)->getZoneId());
    EXPECT_EQ (CRect (773, 10, 853, 45), (*zone)->getBounds());
}

TEST_F (KeyboardPanel, TheMousePlaysHoldsAndReleasesNotesAtVelocity64)
{
    using Notes = std::vector<std::pair<int, int>>;
    const int bottom = kKeyboardHeight - 4;
    const auto centre = [] (int whiteKey) { return (int) ((whiteKey + 0.5) * kKeyboardWidth / kWhiteKeys); };

    press (onKeyboard (2, bottom));
    EXPECT_EQ ((Notes { { 36, 64 } }), plugin.notes) << "a press plays and holds";
    drag (onKeyboard (4, bottom - 3));
    EXPECT_EQ ((Notes { { 36, 64 } }), plugin.notes) << "moving on the same key plays nothing new";
    drag (onKeyboard (centre (1), bottom));
    drag (onKeyboard (centre (2), bottom));
    EXPECT_EQ ((Notes { { 36, 64 }, { 36, 0 }, { 38, 64 }, { 38, 0 }, { 40, 64 } }), plugin.notes)
        << "each note is released before the next sounds";

    // Released far outside the keyboard, and outside the window.
    release (CPoint (-30, 600));
    EXPECT_EQ ((Notes { { 40, 0 } }), Notes (plugin.notes.end() - 1, plugin.notes.end()));

    plugin.notes.clear();
    drag (onKeyboard (centre (5), bottom));
    release (onKeyboard (centre (5), bottom));
    EXPECT_TRUE (plugin.notes.empty()) << "without a press the mouse plays nothing";

    // Dragged off the keyboard, the note follows the nearest end of it.
    press (onKeyboard (centre (27), bottom));
    drag (CPoint (915, FrameFixture::kToolbar + 250));
    release (CPoint (915, FrameFixture::kToolbar + 250));
    EXPECT_EQ ((Notes { { 83, 64 }, { 83, 0 }, { 84, 64 }, { 84, 0 } }), plugin.notes);
}

TEST_F (KeyboardPanel, ANoteLightsTheFramesOfEveryStripThatShowsIt)
{
    ASSERT_GT (countDifferences (stripFrame (5015, 0), {}, stripFrame (5015, 4)), 0) << "lit and unlit frames differ";

    gui.keyDown (60);
    gui.keyDown (85); // above the keyboard: kept, lights nothing
    juce::Image shown = fixture.render();
    EXPECT_TRUE (keyboard->isLit (85));
    EXPECT_EQ (0, differencesFrom (shown, 5015, 342, 4)) << "C 60 is the first note of strip 5015";
    EXPECT_EQ (0, differencesFrom (shown, 5014, 328, 1)) << "and the last of strip 5014";
    expectOthersUnlit (shown, { 5014, 5015 });

    // Two keys of one strip, and a strip whose second and third notes are one key.
    gui.keyDown (62);
    gui.keyDown (41);
    shown = fixture.render();
    EXPECT_EQ (0, differencesFrom (shown, 5015, 342, 4 + 1));
    EXPECT_EQ (0, differencesFrom (shown, 5016, 368, 4));
    EXPECT_EQ (0, differencesFrom (shown, 5003, 74, 2 + 1));
    EXPECT_EQ (0, differencesFrom (shown, 5004, 85, 4));

    for (int note : { 60, 62, 41, 85 })
        gui.keyUp (note);
    expectOthersUnlit (fixture.render(), {});
}

TEST_F (KeyboardPanel, NotesFromTheAudioThreadLightKeysOnlyAtTheNextIdle)
{
    std::thread audio ([this] {
        door.passNote (60, true);
        door.passNote (300, true);
        door.passNote (-5, false);
    });
    audio.join();

    EXPECT_FALSE (keyboard->isLit (60));
    expectOthersUnlit (fixture.render(), {});

    door.applyPending();
    EXPECT_TRUE (keyboard->isLit (60));
    const juce::Image shown = fixture.render();
    EXPECT_EQ (0, differencesFrom (shown, 5015, 342, 4));
    EXPECT_EQ (0, differencesFrom (shown, 5014, 328, 1));

    std::thread ([this] { door.passNote (60, false); }).join();
    door.applyPending();
    expectOthersUnlit (fixture.render(), {});
}

TEST_F (KeyboardPanel, ADeletedKeyboardHearsNoMoreNotesAndReleasesItsHeldNote)
{
    press (onKeyboard (2, kKeyboardHeight - 4));
    fixture.root->removeChild (panel);
    delete panel;
    EXPECT_EQ (nullptr, gui.getKeyboardListener());
    EXPECT_EQ ((std::pair<int, int> (36, 0)), plugin.notes.back()) << "no note hangs when the editor closes mid-press";

    // Reaching a freed keyboard here would stop the sanitizer build.
    gui.keyDown (60);
    std::thread ([this] { door.passNote (61, true); }).join();
    door.applyPending();

    // A keyboard made before the old one goes keeps its registration.
    VornakKeyboardComponent first (&instrument, &gui);
    {
        VornakKeyboardComponent second (&instrument, &gui);
        EXPECT_EQ (&second, gui.getKeyboardListener());
    }
    EXPECT_EQ (nullptr, gui.getKeyboardListener());
    auto replaced = std::make_unique<VornakKeyboardComponent> (&instrument, &gui);
    VornakKeyboardComponent newer (&instrument, &gui);
    replaced.reset();
    EXPECT_EQ (&newer, gui.getKeyboardListener());
}

/** A display of the test's own with a window manager, up before the panel's JUCE starts:
    the version box is a real window. */
struct OwnDisplay
{
    VirtualDisplay display;
};

class KeyboardPanelOnScreen : public OwnDisplay, public KeyboardPanel
{
};

TEST_F (KeyboardPanelOnScreen, TheHiddenZoneShowsTheVersionWithoutWaitingForIt)
{
    VORNIX_NEEDS_FROM_MACHINE (display.whyNot());

    // Version, build number and processor width; the revision in quotes; build date / time.
    const std::string text = VornakKeyboardPanel::versionInfoText();
    const juce::StringArray lines = juce::StringArray::fromLines (text);
    ASSERT_EQ (3, lines.size()) << text;
    EXPECT_TRUE (lines[0].startsWith ("2.6.0 ") && lines[0].endsWith ("   64-bit") && lines[0].length() > 16) << text;
    EXPECT_TRUE (lines[1].length() > 2 && lines[1].startsWithChar ('"') && lines[1].endsWithChar ('"')) << text;
    const juce::StringArray when = juce::StringArray::fromTokens (lines[2].removeCharacters ("()"), " ", "");
    EXPECT_TRUE (lines[2].startsWithChar ('(') && lines[2].endsWithChar (')') && when.size() >= 5 && when[when.size() - 2] == "/"
                 && when[when.size() - 1].matchesWildcard ("??:??:??", false)) << text;

    press (CPoint (773 + 40, FrameFixture::kToolbar + 10 + 17));
    release (CPoint (773 + 40, FrameFixture::kToolbar + 10 + 17));

    juce::AlertWindow* box = nullptr;
    fixture.juce->runUntil ([&] {
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
                box = alert;
        return box != nullptr;
    });
    ASSERT_NE (nullptr, box) << "the click returned at once and the box is up";
    EXPECT_EQ (juce::String ("Vornix2"), box->getName());
    EXPECT_EQ (juce::String ("Vornix2. ") + text, box->getDescription());
    EXPECT_EQ (1, box->getNumButtons());
    box->exitModalState (0);
    fixture.juce->runUntil ([] { return juce::TopLevelWindow::getNumTopLevelWindows() == 0; });
    EXPECT_EQ (0, juce::TopLevelWindow::getNumTopLevelWindows());
}

TEST_F (KeyboardPanel, Screenshot)
{
    for (int note : { 36, 48, 60, 64, 67, 70, 84 })
        gui.keyDown (note);
    const juce::Image shown = fixture.render();
    saveArtefact (shown, "keyboard-panel.png");
    EXPECT_EQ (0, differencesFrom (shown, 5001, 0, 4));
    EXPECT_EQ (0, differencesFrom (shown, 5028, 646, 1));
}

} // namespace
} // namespace vornix::test
