// The map's rebuild, as the user asks for it with the right button: the menu, the question, the
// progress window and the closing note, and the window closed once nothing of the build runs;
// a cancelled build closes it too, and a map that goes while its build runs stops the build.

#include "support/MachineNeeds.h"
#include "support/MapTestSupport.h"
#include "support/ScreenPointer.h"
#include "support/MessagePump.h"
#include "support/VirtualDisplay.h"
#include "support/WaitUntil.h"

#include <CMapLookAndFeel.h>
#include <CPresetMapComponent.h>
#include <IPresetSelector.h>
#include <PresetMapBuilder.h>

#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace vornix;
using test::mapEntry;

namespace {

std::vector<test::FixturePreset> fixtureStore()
{
    return {
        { 1001001, "Warm", "Factory", 1, { { 24, 0.5f } } },
        { 1001002, "Cold", "Factory", 1, { { 24, 0.75f } } },
        { 1002001, "Deep", "Factory", 2, { { 1, 3.0f } } },
        { 2001001, "Odd", "User", 5, {} },
        { 2001002, "Last", "User", 11, { { 263, 1.0f } } },
    };
}

/** Stands in for the browser in its window: told that the map's files changed, it has the
    window (and the map in it) deleted, as the toolbar does. */
struct ClosingSelector final : IPresetSelector
{
    void selectPreset (const PresetMapEntry*) override {}

    void mapDataChanged() override
    {
        ++reports;
        window.reset();
    }

    std::unique_ptr<juce::DocumentWindow> window;
    int reports = 0;
};

class MapRebuild : public test::FreshXdgFolders
{
protected:
    MapRebuild() : instrument (fixtureStore())
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&look);
        test::writeMapCache (instrument, { mapEntry (1001001, 1, 100, 100, "Warm"), mapEntry (1002001, 2, 600, 600, "Deep") });
    }

    ~MapRebuild() override
    {
        selector.window.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    void SetUp() override
    {
        VORNIX_NEEDS_FROM_MACHINE (display.whyNot());

        map = new CPresetMapComponent (&instrument);
        map->setPresetSelector (&selector);
        map->setZoom (0.5f);
        // Made off the desktop and put on it whole, with its title bar, content and place.
        selector.window = std::make_unique<juce::DocumentWindow> ("Rorer URO", juce::Colours::white, juce::DocumentWindow::closeButton, false);
        selector.window->setUsingNativeTitleBar (true);
        selector.window->setContentOwned (map, true);
        selector.window->setTopLeftPosition (20, 50);
        selector.window->addToDesktop();
        selector.window->setVisible (true);
        ASSERT_TRUE (pumpUntil ([this] { return map->isShowing() && display.findWindow ("Rorer URO").has_value(); }));
    }

    // The build loads presets on a worker thread; on a loaded two-core machine it may take
    // many seconds, and a timeout only costs time when the test fails anyway.
    static bool pumpUntil (const std::function<bool()>& done) { return test::pumpMessagesUntil (done); }

    /** The alert with this title, once it has the user's attention. */
    juce::AlertWindow* waitForAlert (const juce::String& title)
    {
        pumpUntil ([&] { return test::currentAlert() != nullptr && test::currentAlert()->getName() == title; });
        auto* alert = test::currentAlert();
        return alert != nullptr && alert->getName() == title ? alert : nullptr;
    }

    /** A load on the build's worker that lasts until the build is asked to stop. */
    static void loadUntilStopped()
    {
        test::waitUntil ([] { return juce::Thread::currentThreadShouldExit(); }, [] {});
    }

    /** Answers the rebuild's question with OK. */
    void startBuild()
    {
        map->confirmRebuild();
        auto* question = waitForAlert ("Rebuild Preset Map");
        ASSERT_NE (nullptr, question);
        question->triggerButtonClick ("OK");
        ASSERT_TRUE (pumpUntil ([this] { return map->getBuilder() != nullptr; }));
    }

    test::VirtualDisplay display;
    juce::ScopedJuceInitialiser_GUI gui;
    CMapLookAndFeel look;
    test::FixtureSoundMap instrument;
    ClosingSelector selector;
    CPresetMapComponent* map = nullptr;
};

} // namespace

TEST_F (MapRebuild, RightButtonOffersTheRebuildWhichAsksFirst)
{
    test::ScreenPointer pointer (display.getName());
    ASSERT_TRUE (pointer.isAvailable());

    // The pointer where JUCE has seen it: over the component, or over the menu's item.
    const juce::MouseInputSource mouse = juce::Desktop::getInstance().getMainMouseSource();
    const auto pointerOver = [&mouse] (juce::Component* c) {
        auto* under = mouse.getComponentUnderMouse();
        return c != nullptr && under != nullptr && (under == c || c->isParentOf (under));
    };

    // The right button opens the menu where the mouse is; its one item asks the question.
    pointer.moveTo (map->localPointToGlobal (juce::Point<int> (300, 300)));
    ASSERT_TRUE (pumpUntil ([&] { return pointerOver (map); }));
    map->mouseDown (test::mouseAt (*map, 300, 300, juce::ModifierKeys::rightButtonModifier));
    juce::Component::SafePointer<juce::Component> menu;
    ASSERT_TRUE (pumpUntil ([&]
    {
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* c = juce::Desktop::getInstance().getComponent (i); c != selector.window.get() && c->isShowing())
                menu = c;

        return menu != nullptr;
    }));

    // The menu takes a click once it has seen the pointer over its item and the button
    // down, and then up a quarter of a second at least after it opened: the press is held
    // until then, as a user's click lasts. One click, each step waited for.
    const auto menuOpened = std::chrono::steady_clock::now();
    pointer.moveTo (menu->getScreenBounds().getCentre());
    ASSERT_TRUE (pumpUntil ([&] { return pointerOver (menu.getComponent()); })) << "the menu never saw the pointer over its item";
    pointer.press();
    const bool pressed = pumpUntil ([&] { return mouse.isDragging(); });
    pumpUntil ([&] { return std::chrono::steady_clock::now() > menuOpened + std::chrono::milliseconds (300); });
    pointer.release();
    ASSERT_TRUE (pressed) << "the menu never saw the press on its item";
    juce::AlertWindow* const question = waitForAlert ("Rebuild Preset Map");
    ASSERT_NE (nullptr, question) << "the menu's item, clicked, never asked";
    EXPECT_EQ (juce::String ("This will recalculate the preset locations on the map, and is the only way to see recently added "
                             "preset.This operation may take a long time (10-30 min.), are you sure you want to proceed now ?"),
               test::alertMessage (*question));
    EXPECT_EQ (2, question->getNumButtons());

    // Cancel: nothing is built.
    // The answer reaches the map by a message of the box's.
    question->triggerButtonClick ("Cancel");
    ASSERT_TRUE (test::runQueuedMessages());
    EXPECT_EQ (nullptr, map->getBuilder());
    EXPECT_TRUE (instrument.loadedIds.empty());
    EXPECT_EQ (0, selector.reports);
}

TEST_F (MapRebuild, FinishedBuildSaysSoThenClosesTheWindow)
{
    startBuild();
    auto* done = waitForAlert ("Rebuild complete");
    ASSERT_NE (nullptr, done);
    EXPECT_EQ (juce::String ("The Preset Map window will close now, and the updated map will be available next time you open the Preset Map."),
               test::alertMessage (*done));
    EXPECT_EQ (nullptr, map->getBuilder()) << "the worker has gone before the note shows";
    EXPECT_EQ (5u, instrument.loadedIds.size());
    EXPECT_EQ (0, instrument.getProcessCounter());
    EXPECT_EQ (0, selector.reports) << "the window stays until the note is read";

    // The open map keeps what it read; the new files wait for the next opening.
    EXPECT_EQ (2u, map->getDots().size());
    PresetMapTable written;
    written.loadPresetCache (instrument.getPresetCachePath(), instrument.getProductPaths());
    EXPECT_EQ (5, written.size());

    done->triggerButtonClick ("OK");
    ASSERT_TRUE (pumpUntil ([this] { return selector.reports == 1; }));
    EXPECT_EQ (nullptr, selector.window) << "the window and the map in it are gone";
    // The worker has gone: whatever it asked of the message thread has been queued by now.
    ASSERT_TRUE (test::runQueuedMessages());
    EXPECT_EQ (1, selector.reports);
}

TEST_F (MapRebuild, CancelledBuildClosesTheWindowWithoutTheNote)
{
    // Each load lasts until the build is asked to stop: the cancel comes while the first one
    // runs, however late this thread runs.
    instrument.onLoad = [] (int) { loadUntilStopped(); };
    startBuild();

    auto* progress = map->getBuilder()->getAlertWindow();
    ASSERT_TRUE (pumpUntil ([&] { return progress->isShowing(); }));
    EXPECT_EQ (juce::String ("busy..."), progress->getName());
    progress->triggerButtonClick ("Cancel");

    ASSERT_TRUE (pumpUntil ([this] { return selector.reports == 1; }));
    EXPECT_EQ (nullptr, selector.window);
    EXPECT_EQ (1u, instrument.loadedIds.size()) << "the build stopped after the preset it was loading at the cancel";
    EXPECT_EQ (0, instrument.getProcessCounter());
    EXPECT_EQ (nullptr, test::currentAlert()) << "no closing note";
}

TEST_F (MapRebuild, MapThatGoesWhileItsBuildRunsStopsTheBuildFirst)
{
    std::atomic<int> loads { 0 };
    // Each load lasts until the build is asked to stop: however late this thread runs, the
    // worker is still inside its first preset when the window goes.
    instrument.onLoad = [&loads] (int)
    {
        ++loads;
        loadUntilStopped();
    };
    startBuild();
    ASSERT_TRUE (pumpUntil ([&] { return loads.load() > 0; }));

    // The editor closes: its toolbar deletes the window, the map and the build with it.
    selector.window.reset();
    const int loadedThen = loads.load();
    EXPECT_EQ (1, loadedThen) << "the worker stopped at its next preset";
    EXPECT_EQ (0, instrument.getProcessCounter()) << "the audio plays again";

    // Nothing the build left behind runs on a map that has gone: the worker stopped with
    // the window, so what it asked of the message thread has been queued by now.
    ASSERT_TRUE (test::runQueuedMessages());
    EXPECT_EQ (loadedThen, loads.load());
    EXPECT_EQ (0, selector.reports);
    EXPECT_EQ (nullptr, test::currentAlert());
}
