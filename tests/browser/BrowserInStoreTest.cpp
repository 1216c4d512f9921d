// The preset browser in a window over a real instrument with the factory bank and its built
// map: a click on a row of the list loads that preset and the sound changes, a drag on the
// morph pad moves the sound between four snapshots, and closing the window and unloading the
// instrument while a map build runs and a morph is held faults nothing; a build stopped in its
// walk over the presets, cancelled or failing, leaves the sound being edited as it was.

#include "BrowserInstance.h"
#include "CountingSoundMap.h"
#include "support/MapTestSupport.h"
#include "support/Artefacts.h"
#include "support/StateBytes.h"

#include <CPresetBrowser.h>
#include <ParameterIndex.h>
#include <PresetMapBuilder.h>

#include <stdexcept>

using namespace vornix;

namespace {

class BrowserInStore : public test::BrowserInstance
{
protected:
    /** The browser in a window as the toolbar's holds it, shown. */
    void open (ISoundMapSupport& support)
    {
        browser = std::make_unique<CPresetBrowser> (&support);
        ASSERT_TRUE (showInWindow (*browser, window));
        // Clicks go to the map once it has taken its zoom (the zoom slider tells it by a message).
        ASSERT_TRUE (runQueuedMessages());
    }

    /** Closes the window for good, the browser with it, as the toolbar does. */
    void close()
    {
        window.reset();
        browser.reset();
    }

    juce::Image screenshot (const juce::String& name)
    {
        auto image = window->createComponentSnapshot (window->getLocalBounds());
        test::saveArtefact (image, name);
        return image;
    }

    /** The preset the instrument names: its place and its names. */
    std::string selection()
    {
        char bank[CVornix::nameSize], subBank[CVornix::nameSize], preset[CVornix::nameSize];
        instrument->getCurrentNames (bank, subBank, preset);
        return std::to_string (instrument->getCurrentBank()) + "/" + std::to_string (instrument->getCurrentSubBank()) + "/"
               + std::to_string (instrument->getCurrentPreset()) + " " + bank + "/" + subBank + "/" + preset;
    }

    std::unique_ptr<CPresetBrowser> browser;
    std::unique_ptr<juce::DocumentWindow> window;
};

/** The first entries of the map with different sound types, up to count. */
std::vector<const PresetMapEntry*> entriesOfDifferentTypes (const PresetMapTable& table, size_t count)
{
    std::vector<const PresetMapEntry*> found;

    for (auto& e : table.getEntries())
        if (found.size() < count && std::none_of (found.begin(), found.end(), [&] (auto* f) { return f->type == e.type; }))
            found.push_back (&e);

    return found;
}

} // namespace

TEST_F (BrowserInStore, ListClickLoadsThatPresetOnceAndTheSoundChanges)
{
    buildMap();
    test::CountingSoundMap counting (*instrument);
    open (counting);
    const auto& table = browser->getMap().getTable();
    ASSERT_GE (table.size(), 20);

    const auto& first = table[0];
    instrument->selectPresetById (first.id);
    browser->selectPresetById (first.id);
    EXPECT_TRUE (counting.loads.empty()) << "the instrument had loaded it";
    const auto before = playMiddleC (0.5);
    screenshot ("browser-map-view.png");

    browser->actionListenerCallback ("SL");
    auto& list = browser->getList();
    ASSERT_TRUE (pumpUntil ([&] { return list.isShowing(); }));
    int row = 0;

    while (row < list.getNumRows() && list.getRows()[(size_t) row]->type == first.type)
        ++row;

    ASSERT_LT (row, 15) << "a row of another type in view";
    auto& rows = list.getTable();
    // The row is clicked once the list shows it.
    ASSERT_TRUE (pumpUntil ([&] {
        auto* shown = rows.getComponentForRowNumber (row);
        return shown != nullptr && shown->isShowing();
    }));
    const auto* chosen = list.getRows()[(size_t) row];
    ASSERT_TRUE (dragThrough (rows, { rows.getRowPosition (row, true).getCentre() }, [&] { return ! counting.loads.empty(); }));
    ASSERT_TRUE (pumpUntil ([&] { return ! counting.loads.empty(); }));

    // The click's press and release have both been handled: a second load would be asked
    // for by then, and done by the messages queued.
    ASSERT_TRUE (runQueuedMessages());
    EXPECT_EQ (std::vector<int> { chosen->id }, counting.loads) << "one load";
    EXPECT_EQ (chosen, browser->getCurrentEntry());
    EXPECT_EQ (instrument->getPresetNameById (chosen->id).toStdString(), currentPresetName());
    EXPECT_EQ (juce::String::fromUTF8 (chosen->name), browser->getBar().getNameField().getText());
    EXPECT_EQ (0, instrument->getProcessLock()->load());

    const auto after = playMiddleC (0.5);
    EXPECT_GT (rms (after), 0.001) << "it plays";
    EXPECT_GT (difference (before, after), 0.2) << "a preset of another type sounds different";
    screenshot ("browser-list-view.png");

    // Back in the history loads the first again.
    browser->getBar().getPreviousButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return counting.loads.size() == 2; }));
    EXPECT_EQ (first.id, counting.loads.back());
    EXPECT_EQ (&first, browser->getCurrentEntry());
    close();
}

TEST_F (BrowserInStore, MorphPadNeedsTwoSnapshotsThenADragMovesTheSoundBetweenFour)
{
    buildMap();
    open (*instrument);
    const auto sources = entriesOfDifferentTypes (browser->getMap().getTable(), 4);
    ASSERT_EQ (4u, sources.size());

    browser->selectPreset (sources[0]);
    browser->actionListenerCallback ("FN");
    browser->actionListenerCallback ("SMo");

    ASSERT_TRUE (pumpUntil ([] { return test::currentAlert() != nullptr; }));
    auto* box = test::currentAlert();
    EXPECT_EQ (juce::String ("Not Enough Snapshots"), box->getName());
    EXPECT_EQ (juce::String ("You have to take at least two snapshots before entering the morphing view"), test::alertMessage (*box));
    EXPECT_TRUE (browser->getViewport().isVisible()) << "the view stays";
    EXPECT_FALSE (browser->getMorpher().isVisible());
    box->exitModalState (0);
    ASSERT_TRUE (pumpUntil ([] { return test::currentAlert() == nullptr; }));

    const char* const slots[] = { "FN", "FE", "FS", "FW" };

    for (size_t i = 1; i < 4; ++i)
    {
        browser->selectPreset (sources[i]);
        browser->actionListenerCallback (slots[i]);
    }

    browser->actionListenerCallback ("SMo");
    auto& pad = browser->getMorpher();
    ASSERT_TRUE (pad.isVisible());
    ASSERT_TRUE (runQueuedMessages());
    screenshot ("browser-morph-pad.png");

    // A press by the North snapshot sounds mostly like it; a drag to the South one moves the sound.
    const juce::Point<float> press (256.0f, 70.0f);
    pad.mouseDown (test::mouseAt (pad, press.x, press.y));
    pad.mouseUp (test::mouseAt (pad, press.x, press.y, {}));
    const auto north = playMiddleC (0.5);
    EXPECT_GT (pad.getWeight (0), 2.0f * pad.getWeight (2));

    pad.mouseDown (test::mouseAt (pad, press.x, press.y));

    for (float y : { 200.0f, 330.0f, 440.0f })
        pad.mouseDrag (test::mouseAt (pad, 256.0f, y, juce::ModifierKeys::leftButtonModifier, press));

    pad.mouseUp (test::mouseAt (pad, 256.0f, 440.0f, {}, press));
    EXPECT_GT (pad.getWeight (2), 2.0f * pad.getWeight (0));
    const auto south = playMiddleC (0.5);
    EXPECT_GT (rms (south), 0.0001) << "it plays (the South snapshot is a soft one)";
    EXPECT_GT (difference (north, south), 0.05) << "the drag changed the sound";
    EXPECT_TRUE (pad.isShowingMorphLine());
    EXPECT_EQ (0, instrument->getProcessLock()->load());
    screenshot ("browser-morph-pad-after-drag.png");
    close();
}

TEST_F (BrowserInStore, ClosingTheWindowAndUnloadingWhileTheMapBuildsAndAMorphIsHeldFaultsNothing)
{
    buildMap();
    // The build's walk stays in its first preset until it is asked to stop: however slow the
    // machine, the window closes while the build's worker is under way.
    test::CountingSoundMap walk (*instrument);
    std::atomic<bool> walking { false };
    walk.onLoad = [&] (int) {
        // The presets the test chooses load on the message thread.
        if (juce::MessageManager::getInstance()->isThisTheMessageThread())
            return;

        walking = true;
        test::waitUntil ([] { return juce::Thread::currentThreadShouldExit(); }, [] {});
    };
    // The walk's instrument outlives the build, also when the test stops early.
    const juce::ScopeGuard closeFirst { [this] { close(); } };
    open (walk);
    const auto sources = entriesOfDifferentTypes (browser->getMap().getTable(), 2);
    ASSERT_EQ (2u, sources.size());
    browser->selectPreset (sources[0]);
    browser->actionListenerCallback ("FN");
    browser->selectPreset (sources[1]);
    browser->actionListenerCallback ("FS");
    browser->actionListenerCallback ("SMo");

    // A press held on the pad, and a build of the map under way.
    auto& pad = browser->getMorpher();
    pad.mouseDown (test::mouseAt (pad, 256.0f, 200.0f));
    ASSERT_TRUE (pad.isMorphing());
    browser->getMap().startRebuild();
    ASSERT_NE (nullptr, browser->getMap().getBuilder());
    ASSERT_TRUE (pumpUntil ([&] { return walking.load(); })) << "the build's walk does not start";
    EXPECT_GT (instrument->getProcessLock()->load(), 0) << "the walk holds the instrument's counter";

    close();
    EXPECT_EQ (0, instrument->getProcessLock()->load()) << "the build's worker stopped and gave the counter back";
    // Whatever the build asked of the message thread before it stopped runs now.
    ASSERT_TRUE (runQueuedMessages());
    EXPECT_EQ (0, editor().closeRequests) << "no callback of the build ran";

    unloadInstrument();
    createInstrument();
    ASSERT_NE (nullptr, instrument);
    EXPECT_GT (rms (playMiddleC (0.5)), 0.001) << "a new instance plays";
}

TEST_F (BrowserInStore, AMapBuildCancelledOrFailingInItsWalkLeavesTheSoundBeingEditedAsItWas)
{
    struct Ending
    {
        const char* what;
        bool fails;
        float volume;
    };

    for (const Ending& ending : { Ending { "cancelled", false, 0.8f }, Ending { "failing", true, 0.9f } })
    {
        SCOPED_TRACE (ending.what);

        // A preset with a knob turned, which no file holds.
        ASSERT_EQ (0, instrument->selectBankSubBankPreset (instrument->getCurrentBank(), instrument->getCurrentSubBank(), 1));
        instrument->setParameterAutomated (param::kVolume, ending.volume);
        ASSERT_TRUE (instrument->isPresetEdited());
        const auto block = test::stateBytes (*instrument);
        const auto names = selection();
        const double heard = rms (playMiddleC (0.5));
        const int refreshes = editor().presetRefreshes;

        // The walk stops in its third preset: asked to, as Cancel asks, or by a load that throws.
        test::CountingSoundMap walk (*instrument);
        PresetMapBuilder builder (walk);
        walk.onLoad = [&] (int) {
            if (walk.loads.size() != 3)
                return;
            if (ending.fails)
                throw std::runtime_error ("an unreadable preset");
            builder.signalThreadShouldExit();
        };
        builder.run();

        EXPECT_EQ (3u, walk.loads.size()) << "the walk loaded presets into the instrument";
        EXPECT_EQ (juce::String (PresetMapBuilder::getStepMessage (0)), builder.getStatusMessage()) << "it went no further";
        EXPECT_FALSE (juce::File (instrument->getPresetCachePath()).existsAsFile());
        EXPECT_EQ (block, test::stateBytes (*instrument)) << "the program block, bit for bit, the edit included";
        EXPECT_EQ (names, selection()) << "the preset named, which Save writes to";
        EXPECT_TRUE (instrument->isPresetEdited());
        EXPECT_GT (editor().presetRefreshes, refreshes) << "the editor shows the preset again";
        EXPECT_EQ (0, instrument->getProcessLock()->load()) << "the audio runs again";
        EXPECT_NEAR (heard, rms (playMiddleC (0.5)), heard * 0.05) << "the engine plays the edited sound again";
    }
}
