// The editor window's model on the real instrument: pages and heights remembered in the
// preferences, the size buttons, the skin, parameter writes from the user-interface thread
// and from others, the idle tick and its store check, and the window's place on the screen.

#include "AFrame.h"
#include "support/EditorInstance.h"
#include "EditorParameters.h"
#include "EditorPictures.h"
#include "InstanceMarkers.h"
#include "PresetManager.h"
#include "support/MachineNeeds.h"
#include "support/PixelDifferences.h"
#include "SharedObjects.h"
#include "VornakPanel.h"
#include "VornakSynthPanel.h"
#include "support/X11HostWindow.h"
#include "support/TestFolders.h"
#include "support/VirtualDisplay.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <thread>

namespace vornix::test {
namespace {

using Page = VornixEditor::Page;

// Tells value changes from learn states by keeping them apart. parameterChanged stores the index
// and drops the value, so a test can prove that a parameter was or was not announced, but not with
// what value. setLearnState stores the state, which arrives without an index, so the receptor must
// be registered at the index under test.
struct Receptor final : AParameterReceptor
{
    void parameterChanged (int index, float) override { values.push_back (index); }
    void setLearnState (float state) override { learn.push_back (state); }
    std::vector<int> values;
    std::vector<float> learn;
};

/** Runs f on a thread of its own, as the audio thread or the preset map's worker calls. */
template <typename F>
void onAnotherThread (F&& f)
{
    // The join before returning makes the call complete by the time the caller goes on. A test
    // that then sees no effect has therefore seen a deferred write, not one that was still
    // running, and locals that f captures by reference stay alive for as long as the thread uses
    // them.
    std::thread other (std::forward<F> (f));
    other.join();
}

// Opens a fresh instance per case from given preferences and checks that the page, the height, the
// size asked of the host, the answered rectangle, the scroll and the preferences written back
// agree. The parent handed to open is null, so the test needs no display.
TEST (EditorWindow, OpensOnTheRememberedPageAtItsHeight)
{
    struct Case
    {
        // Null stands for an instance made without any settings; height is then null too and
        // serves just the label.
        const char* page;
        const char* height;
        Page expectedPage;
        int expectedHeight;
        int expectedScroll;
        // Differs from expectedHeight on the top and bottom pages: they show 527 px, yet the
        // remembered 800 must survive so that the page with everything can return to it. Elsewhere
        // the corrected height is what gets stored, so "-5" becomes "400" and "2000" becomes
        // "1120".
        const char* storedHeight;
    };
    const Case cases[] = {
        { nullptr, nullptr, Page::all, 527, 35, "527" }, // nothing remembered yet
        { "0", "800", Page::top, 527, 35, "800" },       // the top page is always 527 px
        { "1", "800", Page::bottom, 527, 551, "800" },   // the bottom page too
        { "2", "800", Page::all, 800, 35, "800" },
        { "2", "2000", Page::all, 1120, 0, "1120" },     // taller than the whole panel
        { "2", "-5", Page::all, 400, 35, "400" },        // below the smallest height
        { "2", "tall", Page::all, 527, 35, "527" },      // no number at all
        { "9", "600", Page::all, 600, 35, "600" },       // no such page
    };
    for (const Case& c : cases)
    {
        // The optional lets the case choose the constructor at run time while the instance still
        // lives to the end of the loop body.
        std::optional<EditorInstance> instance;
        // The list's type is spelled out because emplace is a template and cannot deduce one from
        // nested braces.
        if (c.page != nullptr)
            instance.emplace (std::initializer_list<std::pair<const char*, const char*>> { { "page", c.page }, { "windowheight", c.height } });
        else
            instance.emplace();
        EditorInstance& vornix = *instance;
        VornixEditor& editor = vornix.editor();
        ASSERT_TRUE (editor.open (nullptr));
        const std::string label = std::string ("page ") + (c.page ? c.page : "-") + ", height " + (c.height ? c.height : "-");

        EXPECT_EQ (c.expectedPage, editor.getPage()) << label;
        EXPECT_EQ (c.expectedHeight, editor.getHeight()) << label;
        EXPECT_EQ (c.expectedHeight, vornix.requestedHeight()) << label;
        EXPECT_EQ (VornixEditor::windowWidth, RecordingHost::get().sizes.back().first) << label;
        ERect* rect = nullptr;
        ASSERT_TRUE (editor.getRect (&rect));
        EXPECT_EQ (c.expectedHeight, rect->bottom - rect->top) << label;
        EXPECT_EQ (VornixEditor::windowWidth, rect->right - rect->left) << label;
        EXPECT_EQ (c.expectedScroll, editor.getWidgetFrame()->getScrollOffset()) << label;
        // The page is written back as the number of the page really shown, so the unknown "9" is
        // replaced and an empty preference gets a value.
        EXPECT_EQ (juce::String ((int) c.expectedPage), vornix.setting ("page")) << label;
        EXPECT_EQ (juce::String (c.storedHeight), vornix.setting ("windowheight")) << label;
        editor.close();
    }
}

// A second open must replace the first window rather than fail or add to it, and must read the
// same page again. One close is then enough: afterwards both frame pointers are null, although
// open was called twice.
TEST (EditorWindow, OpeningAgainWithoutClosingKeepsOneWindow)
{
    EditorInstance vornix ({ { "page", "1" } });
    VornixEditor& editor = vornix.editor();
    ASSERT_TRUE (editor.open (nullptr));
    // The first window goes (the leak check of the sanitizer build sees it does).
    ASSERT_TRUE (editor.open (nullptr));
    EXPECT_NE (nullptr, editor.getWidgetFrame());
    EXPECT_EQ (Page::bottom, editor.getPage());
    editor.close();
    EXPECT_EQ (nullptr, editor.getFrame());
    EXPECT_EQ (nullptr, editor.getWidgetFrame());
}

// Presses a size button a number of times and checks that the editor leaves for the page with
// everything, steps by 40 px and stays within 400 to 1120 px. The step starts from the remembered
// height, not the one on show: the bottom page shows 527 px with 700 remembered, and one press
// down gives 660.
TEST (EditorWindow, SizeButtonsShowEverythingAndStopAtTheWindowsBounds)
{
    struct Case
    {
        const char* page;
        const char* height;
        int parameter;
        int presses;
        int expectedHeight;
    };
    // The bounds cut the last step short instead of refusing it: 430 - 40 would be 390 and becomes
    // 400, and 1100 + 40 becomes 1120. In the last case 14 presses reach 1087, the 15th would make
    // 1127 and stops at 1120, and the other five change nothing.
    const Case cases[] = {
        { "0", "527", editorParam::kIncreaseHeight, 1, 567 },   // from the top page: all, 40 px taller
        { "1", "700", editorParam::kDecreaseHeight, 1, 660 },   // from the bottom page: all, 40 px lower
        { "2", "1100", editorParam::kIncreaseHeight, 3, 1120 }, // never taller than the panel
        { "2", "430", editorParam::kDecreaseHeight, 3, 400 },   // never below 400 px
        { "2", "527", editorParam::kIncreaseHeight, 20, 1120 },
    };
    for (const Case& c : cases)
    {
        EditorInstance vornix ({ { "page", c.page }, { "windowheight", c.height } });
        VornixEditor& editor = vornix.editor();
        editor.open (nullptr);
        // No idle call follows: size buttons written from this thread have to resize the window
        // before setParameterAutomated returns, unlike the page buttons in the next test.
        for (int i = 0; i < c.presses; ++i)
            vornix.instrument->setParameterAutomated (c.parameter, 1.0f);
        const std::string label = std::string ("page ") + c.page + " at " + c.height + ", " + std::to_string (c.parameter);

        EXPECT_EQ (Page::all, editor.getPage()) << label;
        EXPECT_EQ (c.expectedHeight, editor.getHeight()) << label;
        EXPECT_EQ (c.expectedHeight, vornix.requestedHeight()) << label;
        EXPECT_EQ (juce::String ("2"), vornix.setting ("page")) << label;
        EXPECT_EQ (juce::String (c.expectedHeight), vornix.setting ("windowheight")) << label;
        // The widget frame shows what lies below the toolbar.
        EXPECT_EQ (c.expectedHeight - VornakPanel::toolbarHeight, editor.getWidgetFrame()->getVisibleRect().height()) << label;
    }
}

// Writes a page button and checks that nothing changes until idle, whichever thread wrote it. The
// last case also shows the remembered height coming back: the top page stands at 527 px, and
// showing everything restores 800.
TEST (EditorWindow, PageButtonsTakeEffectAtTheNextIdleFromAnyThread)
{
    struct Case
    {
        const char* page;
        int parameter;
        Page expectedPage;
        int expectedHeight;
        int expectedScroll;
    };
    const Case cases[] = {
        { "2", editorParam::kShowTop, Page::top, 527, 35 },
        { "2", editorParam::kShowBottom, Page::bottom, 527, 551 },
        { "0", editorParam::kShowAll, Page::all, 800, 35 },
    };
    for (bool fromAnotherThread : { false, true })
    {
        for (const Case& c : cases)
        {
            EditorInstance vornix ({ { "page", c.page }, { "windowheight", "800" } });
            VornixEditor& editor = vornix.editor();
            editor.open (nullptr);
            // Taken before the write, so that the checks ahead of idle compare with the state this
            // case really opened in.
            const Page pageBefore = editor.getPage();
            const int heightBefore = editor.getHeight();
            const auto write = [&] { vornix.instrument->setParameterAutomated (c.parameter, 1.0f); };
            if (fromAnotherThread)
                onAnotherThread (write);
            else
                write();
            const std::string label = std::to_string (c.parameter) + (fromAnotherThread ? " from another thread" : "");

            EXPECT_EQ (pageBefore, editor.getPage()) << label;
            EXPECT_EQ (heightBefore, editor.getHeight()) << label;
            editor.idle();
            EXPECT_EQ (c.expectedPage, editor.getPage()) << label;
            EXPECT_EQ (c.expectedHeight, editor.getHeight()) << label;
            EXPECT_EQ (c.expectedHeight, vornix.requestedHeight()) << label;
            EXPECT_EQ (c.expectedScroll, editor.getWidgetFrame()->getScrollOffset()) << label;
            EXPECT_EQ (juce::String ((int) c.expectedPage), vornix.setting ("page")) << label;
        }
    }
}

// Presses made on another thread must be counted, not reduced to the latest one: up, up, down, up
// is a net of two steps, 527 + 80 = 607. Keeping just the last press would give 567. Until the
// idle the height stays at 527.
TEST (EditorWindow, SizeButtonsFromAnotherThreadResizeOnlyAtTheNextIdle)
{
    EditorInstance vornix;
    VornixEditor& editor = vornix.editor();
    editor.open (nullptr);
    onAnotherThread ([&] {
        vornix.instrument->setParameterAutomated (editorParam::kIncreaseHeight, 1.0f);
        vornix.instrument->setParameterAutomated (editorParam::kIncreaseHeight, 1.0f);
        vornix.instrument->setParameterAutomated (editorParam::kDecreaseHeight, 1.0f);
        vornix.instrument->setParameterAutomated (editorParam::kIncreaseHeight, 1.0f);
    });
    EXPECT_EQ (527, editor.getHeight());
    editor.idle();
    EXPECT_EQ (607, editor.getHeight());
    EXPECT_EQ (607, vornix.requestedHeight());
}

/** Picture id's rows from top, height rows, as an image. */
juce::Image pictureRows (long id, int top, int rows)
{
    const juce::Image whole = decodedPicture (findEditorPicture (id));
    // A clipped image refers to the pixels of the whole one; the copy gives the caller an image of
    // its own with just these rows, starting at row 0.
    return whole.getClippedImage ({ 0, top, whole.getWidth(), rows }).createCopy();
}

// Compares the rendered window with the skin's picture pixel by pixel, leaving out the areas where
// widgets or flaps stand. Remembered values outside 0 to 2, or that are no number, must show skin
// 0 and be rewritten as "0" in the preferences.
TEST (EditorWindow, ShowsTheRememberedSkinBelowTheToolbarsPlace)
{
    struct Case
    {
        const char* remembered;
        int expectedSkin;
    };
    const Case cases[] = { { "1", 1 }, { "2", 2 }, { "0", 0 }, { "3", 0 }, { "-1", 0 }, { "green", 0 } };
    for (const Case& c : cases)
    {
        EditorInstance vornix ({ { "skin", c.remembered } });
        VornixEditor& editor = vornix.editor();
        editor.open (nullptr);
        ASSERT_NE (nullptr, editor.getPanel());
        EXPECT_EQ (c.expectedSkin, editor.getPanel()->getSkin()) << c.remembered;
        EXPECT_EQ (juce::String (c.expectedSkin), vornix.setting ("skin")) << c.remembered;

        // Between its controls the toolbar shows the first rows of the toolbar's picture (here
        // beside the MIDI channel's label, whatever the skin); the panel, scrolled 35 px, the
        // skin's picture from its row 27 + 35 wherever no widget or flap stands on it.
        const juce::Image window = renderFrame (*editor.getFrame());
        const int toolbar = VornakPanel::toolbarHeight;
        // Serves both as the place in the window and as the clip of the picture, which works
        // because the toolbar's picture starts at the window's row 0.
        const juce::Rectangle<int> bare (474, 0, 33, toolbar);
        EXPECT_EQ (0, countDifferences (window, bare.getPosition(), pictureRows (1000, 0, toolbar).getClippedImage (bare)))
            << c.remembered;
        // Gathered in the editor panel's coordinates first: a widget's place counts from its
        // APanel and that panel's from the editor panel, so the two are added. Children that are
        // no APanel add nothing here, and their area stays in the comparison.
        juce::RectangleList<int> covered;
        for (AComponent* child : editor.getPanel()->getChildren())
            if (auto* panel = dynamic_cast<APanel*> (child))
            {
                for (AComponent* widget : panel->getChildren())
                    covered.add ({ panel->x + widget->x, panel->y + widget->y, widget->width, widget->height });
                // The synthesizer panel's closed flaps.
                if (dynamic_cast<VornakSynthPanel*> (panel) != nullptr)
                {
                    covered.add ({ panel->x + 42, panel->y + 318, 175, 125 });
                    covered.add ({ panel->x + 632, panel->y + 317, 247, 127 });
                }
            }
        // Turns panel rows into window rows: the panel begins below the 27 px toolbar and is
        // scrolled up by 35, a shift of -8. A widget at panel row 100 is thus left out at window
        // row 92.
        covered.offsetAll (0, toolbar - 35);
        // Row 0 of this image belongs at window row 27, hence the y + toolbar in the loop. Skin 2
        // takes picture 1200, rows 62 to 561, which are the 500 rows visible below the toolbar.
        const juce::Image skin = pictureRows (1000 + 100 * c.expectedSkin, toolbar + 35, 527 - toolbar);
        int differing = 0, compared = 0;
        for (int y = 0; y < skin.getHeight(); ++y)
            for (int x = 0; x < skin.getWidth(); ++x)
                if (! covered.containsPoint ({ x, y + toolbar }))
                {
                    ++compared;
                    differing += window.getPixelAt (x, y + toolbar) != skin.getPixelAt (x, y);
                }
        // Keeps the next check from passing on nothing: if the covered areas grew over the window,
        // no pixel would differ because none was compared. More than half of the 920 x 500 pixels
        // must count.
        EXPECT_GT (compared, 920 * 500 / 2) << c.remembered;
        EXPECT_EQ (0, differing) << c.remembered;
    }
}

TEST (EditorWindow, SkinParameterChoosesTheSkinAndRemembersIt)
{
    struct Case
    {
        float value;
        int expectedSkin;
    };
    // The cases run in order on one instance that starts with skin 1, so the first value is a real
    // change. 1.7 gives 1: the fraction is dropped, not rounded. NaN has no defined conversion to
    // int, so it has to be caught before one is made.
    const Case cases[] = { { 2.0f, 2 }, { 1.7f, 1 }, { 3.0f, 0 }, { -0.5f, 0 }, { std::nanf (""), 0 } };
    EditorInstance vornix ({ { "skin", "1" } });
    vornix.editor().open (nullptr);
    for (const Case& c : cases)
    {
        vornix.instrument->setParameterAutomated (editorParam::kSkin, c.value);
        EXPECT_EQ (c.expectedSkin, vornix.editor().getPanel()->getSkin()) << c.value;
        EXPECT_EQ (juce::String (c.expectedSkin), vornix.setting ("skin")) << c.value;
    }
}

// A write to the learn offset plus 5 must arrive as a learn state at the receptor of parameter 5,
// not as a value change and not at a receptor of the offset index itself. From this thread it
// arrives within the call, from another one at the next tick.
TEST (EditorWindow, LearnStatesReachTheirParametersReceptorsFromAnyThread)
{
    for (bool fromAnotherThread : { false, true })
    {
        EditorInstance vornix;
        VornixEditor& editor = vornix.editor();
        editor.open (nullptr);
        GuiInterface* gui = editor.getPanel()->getGuiInterface();
        Receptor five, learnIndex;
        gui->addReceptor (5, &five);
        gui->addReceptor (editorParam::kLearnStateOffset + 5, &learnIndex);

        const auto write = [&] { editor.setParameter (editorParam::kLearnStateOffset + 5, 2.0f); };
        if (fromAnotherThread)
        {
            onAnotherThread (write);
            EXPECT_TRUE (five.learn.empty()) << "before the idle";
            vornix.tick();
        }
        else
        {
            write();
        }
        EXPECT_EQ (std::vector<float> { 2.0f }, five.learn) << fromAnotherThread;
        EXPECT_TRUE (five.values.empty()) << fromAnotherThread;
        EXPECT_TRUE (learnIndex.learn.empty() && learnIndex.values.empty()) << fromAnotherThread;
        // The interface was given the addresses of locals that are destroyed before the instance,
        // so they are taken out while both still exist.
        gui->removeReceptor (5, &five);
        gui->removeReceptor (editorParam::kLearnStateOffset + 5, &learnIndex);
    }
}

// Two writes reach parameter 112 while no window is open: 0.3 from another thread, then 0.8 from
// this one. The thread is joined in between, so 0.8 is certainly the newer, and the tick after
// reopening must not announce the older value.
TEST (EditorWindow, AValueChangedWhileClosedIsNotOverwrittenByAnOlderOneFromAnotherThread)
{
    EditorInstance vornix;
    VornixEditor& editor = vornix.editor();
    editor.open (nullptr);
    editor.close();
    // The audio thread's automation, then the host's own write while no window is open.
    onAnotherThread ([&] { editor.setParameter (112, 0.3f); });
    editor.setParameter (112, 0.8f);

    editor.open (nullptr);
    // Fetched after the second open, because the interface belongs to a window and the first one
    // is closed. The receptor joins after the opening too, so what it hears can come just from the
    // tick.
    GuiInterface* gui = editor.getPanel()->getGuiInterface();
    Receptor receptor;
    gui->addReceptor (112, &receptor);
    vornix.tick();
    EXPECT_TRUE (receptor.values.empty()) << "the older value was replayed at the idle";
    gui->removeReceptor (112, &receptor);
}

// Compares the complete list of sizes asked of the host, so a request too many fails as well as a
// missing one. Both vendors get one request of 920 x 600 from open; for the first vendor the first
// tick must repeat the same size, without disturbing the height or the scroll.
TEST (EditorWindow, UnderTheHostThatNeedsItTheHeightIsAppliedAgainAtTheFirstIdle)
{
    struct Case
    {
        const char* vendor;
        std::vector<std::pair<int, int>> afterOpen;
        std::vector<std::pair<int, int>> afterIdle;
    };
    const Case cases[] = {
        { "FXpansion Audio", { { 920, 600 } }, { { 920, 600 }, { 920, 600 } } },
        { "Another host", { { 920, 600 } }, { { 920, 600 } } },
    };
    for (const Case& c : cases)
    {
        EditorInstance vornix ({ { "page", "2" }, { "windowheight", "600" } }, c.vendor);
        VornixEditor& editor = vornix.editor();
        editor.open (nullptr);
        EXPECT_EQ (c.afterOpen, RecordingHost::get().sizes) << c.vendor;
        EXPECT_EQ (600, editor.getHeight()) << c.vendor;
        vornix.tick();
        EXPECT_EQ (c.afterIdle, RecordingHost::get().sizes) << c.vendor;
        EXPECT_EQ (35, editor.getWidgetFrame()->getScrollOffset()) << c.vendor;
    }
}

/** Hears the preset store's lists being read again. */
struct StoreReloads final : PresetTreeListener
{
    // Counting a single kind of notice keeps a reload that also announces the other lists from
    // counting more than once.
    void bankListChanged() override { ++count; }
    void subBankListChanged() override {}
    void presetListChanged() override {}
    int count = 0;
};

/** The user's store in a data folder of the test's own. */
class EditorOnUserStore : public FreshXdgFolders
{
};

// Ticks 130 times and notes at which of them the preset store was read again. The expected ticks
// are 2, 2 + 42 = 44, 86 and 128; the next would be 170, beyond the loop.
TEST_F (EditorOnUserStore, AsksTheStoreForChangesElsewhereOnTheSecondTickThenEvery42nd)
{
    EditorInstance vornix ({}, {}, true);
    PresetManager* store = vornix.instrument->getPresetManager();
    ASSERT_NE (nullptr, store);
    ASSERT_NE (0, store->getInstanceNumber());
    // Another running copy of the product changes the store whenever it is read again.
    InstanceMarkers otherCopy (*SharedObjects::getProductPaths());
    StoreReloads reloads;
    vornix.instrument->addPresetTreeListener (&reloads);
    // Signalled before the first tick, so that the check on the second one already has a change to
    // find.
    otherCopy.signalModified (store->getInstanceNumber());

    std::vector<int> reloadTicks;
    // The window is open during ticks 10 to 49 and 60 to 99, so the checks at 44 and 86 fall in
    // open spells and those at 2 and 128 in closed ones. A count restarted by opening or closing
    // would move the later ticks.
    for (int tick = 1; tick <= 130; ++tick)
    {
        // The window opens and closes meanwhile: the count goes on.
        if (tick == 10 || tick == 60)
            vornix.editor().open (nullptr);
        if (tick == 50 || tick == 100)
            vornix.editor().close();
        const int before = reloads.count;
        vornix.tick();
        if (reloads.count != before)
        {
            reloadTicks.push_back (tick);
            // Signals anew after a reload, as otherwise the later checks would find nothing
            // changed and leave no trace in the count.
            otherCopy.signalModified (store->getInstanceNumber());
        }
    }
    EXPECT_EQ ((std::vector<int> { 2, 44, 86, 128 }), reloadTicks);

    // Idle calls between ticks ask nothing.
    vornix.editor().idle();
    vornix.editor().idle();
    // The change signalled after tick 128 is still waiting, so a check made by either idle call
    // would have raised the count to 5.
    EXPECT_EQ (4, reloads.count);
    // The listener is a local that dies before the instance, so it must not stay registered.
    vornix.instrument->removePresetTreeListener (&reloads);
}

/** A widget that records where the tree was told the window is. */
struct PlaceProbe final : AComponent
{
    void draw (CDrawContext*, int, int) override {}
    void onWindowMoved (int x, int y) override { heard = { x, y }; }
    juce::Point<int> heard { -1, -1 };
};

// Puts a probe among the panel's widgets and checks the place it hears, first after opening and
// then after the host's window has moved. This needs a real window on a display, unlike the tests
// that open with a null parent.
TEST (EditorWindow, TellsTheWidgetsWhereTheWindowIsOnTheScreen)
{
    VirtualDisplay display;
    VORNIX_NEEDS_FROM_MACHINE (display.whyNot());
    EditorInstance vornix;
    X11HostWindow host (display.getName(), VornixEditor::windowWidth, VornixEditor::pageHeight);
    ASSERT_TRUE (host.isMapped());
    VornixEditor& editor = vornix.editor();
    ASSERT_TRUE (editor.open (host.getHandle()));
    auto* probe = new PlaceProbe;
    editor.getPanel()->addChild (probe);
    // The host and the editor run until the probe has heard where the window is.
    const auto settle = [&] (juce::Point<int> expected) {
        // The X server reports a window's place some time after the fact, so the host's events and
        // the editor's ticks are run repeatedly until the probe agrees or the wait gives up.
        EXPECT_TRUE (waitUntil ([&] { return probe->heard == expected; },
                                [&] {
                                    host.drain();
                                    vornix.tick();
                                }))
            << "the widgets were never told the window stands at " << expected.toString();
    };

    // The window's top-left corner on the screen, less the page's scroll.
    juce::Point<int> expected = host.getScreenPosition() - juce::Point<int> (0, 35);
    settle (expected);
    // The wait answers just yes or no; this comparison reports the place the probe really heard.
    EXPECT_EQ (expected, probe->heard);

    // The host's window moves: the embedded window stays where it is within it.
    display.moveWindow ((unsigned long) host.getHandle(), 300, 200);
    // expected plus the scroll is the host's old corner. Without waiting for it to change, the
    // position read next could still be the old one, and settle would succeed at once on what the
    // probe heard before the move.
    ASSERT_TRUE (waitUntil ([&] { return host.getScreenPosition() != expected + juce::Point<int> (0, 35); }, [&] { host.drain(); }))
        << "the window manager never moved the host's window";
    // Read back instead of assuming 300, 200, since a window manager may place the window
    // differently. Were it exactly there, the widgets would have to hear 300, 165.
    expected = host.getScreenPosition() - juce::Point<int> (0, 35);
    settle (expected);
    EXPECT_EQ (expected, probe->heard);
    editor.close();
}

} // namespace
} // namespace vornix::test
