// The preset the editor names, with the preset browser open beside it: whatever the browser
// does (a rebuild of its map, ended or cancelled, a morph) or however a preset comes (the
// toolbar, the browser's dots and list, MIDI, a host's state), the toolbar, the browser and
// Save name one and the same preset, and the sound being edited is never lost. The "All" bank
// saves where its preset is stored and says what it cannot export; a restored state that
// differs from its preset shows the edit mark; a preset that another program deleted leaves
// nothing to overwrite, and Save asks before it makes it anew.

#include "CPresetBrowser.h"
#include "CPresetBrowserWindow.h"
#include "CPresetMapComponent.h"
#include "PresetMapBuilder.h"
#include "support/ScreenPointer.h"
#include "editor/support/ToolbarTestSupport.h"
#include "support/MapTestSupport.h"
#include "support/StoreProcess.h"
#include "support/Artefacts.h"
#include "support/StateBytes.h"

#include <ParameterIndex.h>

#include <atomic>
#include <cmath>
#include <map>

namespace vornix::test {
namespace {

using T = VornakToolbar;

/** "bank/sub-bank/preset" to the preset's parameter file. */
using PresetFiles = std::map<std::string, std::string>;

class PresetIdentity : public EditorWithToolbar
{
protected:
    /** Mine: Basses (AcidLine, BassWalk, DeepSub) and Leads (SawLead, Square, SyncLead);
        Yours: Leads (SawLead), so that the "All" bank's Leads holds two SawLeads. */
    void writeLibrary()
    {
        const std::vector<BankSpec> banks = {
            { "Mine", false, { { "Basses", { "AcidLine", "BassWalk", "DeepSub" } }, { "Leads", { "SawLead", "Square", "SyncLead" } } } },
            { "Yours", false, { { "Leads", { "SawLead" } } } },
        };
        writeTree (banks);

        // Each preset its own sound and its own place on the map: its volume, its filter's
        // resonance and its first oscillator's width.
        int n = 0;
        for (std::size_t b = 0; b < banks.size(); ++b)
            for (std::size_t s = 0; s < banks[b].subBanks.size(); ++s)
                for (std::size_t p = 0; p < banks[b].subBanks[s].second.size(); ++p, ++n)
                    writeBytes ("save\\P" + juce::String ((int) b) + "\\B" + juce::String ((int) s) + "\\I" + juce::String ((int) p) + "\\Parametres",
                                "VOLUME_GENERAL " + std::to_string (0.05f + 0.01f * (float) n) + "\nRESONANCE_FILTER "
                                    + std::to_string ((float) (n * 5 % 7) / 6.0f) + "\nWIDTH_OSC1 " + std::to_string ((float) (n * 3 % 7) / 6.0f)
                                    + "\n");
    }

    /** Every stored preset with its parameter file, read from the folders. */
    PresetFiles files()
    {
        PresetFiles found;
        for (int b = 0; file ("save\\P" + juce::String (b) + "\\NomPreset").existsAsFile(); ++b)
        {
            const juce::String bank = "save\\P" + juce::String (b);
            for (int s = 0; file (bank + "\\B" + juce::String (s) + "\\NomBanque").existsAsFile(); ++s)
            {
                const juce::String subBank = bank + "\\B" + juce::String (s);
                for (int p = 0; file (subBank + "\\I" + juce::String (p) + "\\NomInstrument").existsAsFile(); ++p)
                {
                    const juce::String preset = subBank + "\\I" + juce::String (p);
                    found[std::string (readBytes (bank + "\\NomPreset").c_str()) + "/" + readBytes (subBank + "\\NomBanque").c_str() + "/"
                          + readBytes (preset + "\\NomInstrument").c_str()] = readBytes (preset + "\\Parametres");
                }
            }
        }
        return found;
    }

    /** The presets whose files differ between two readings. */
    static std::vector<std::string> changed (const PresetFiles& before, const PresetFiles& after)
    {
        std::vector<std::string> keys;
        for (const auto& [key, text] : after)
            if (before.count (key) == 0 || before.at (key) != text)
                keys.push_back (key);
        for (const auto& [key, text] : before)
            if (after.count (key) == 0)
                keys.push_back (key + " (gone)");
        return keys;
    }

    static float volumeIn (const std::string& parameterFile)
    {
        const std::string key = "VOLUME_GENERAL ";
        const auto at = parameterFile.find (key);
        return at == std::string::npos ? -1.0f : juce::String (parameterFile.substr (at + key.size(), 24)).getFloatValue();
    }

    /** A knob's turn, as the knob sends it. */
    void turnVolume (float value)
    {
        plugin().setParameterAutomated (param::kVolume, value);
        tick();
    }

    /** Runs JUCE's messages and the editor's ticks, as a host's idle calls do, until done
        holds, for as long as a test waits for what must come (or the time given, for what a
        loaded machine takes longer over); false when it never does. */
    bool waitFor (const std::function<bool()>& done, std::chrono::milliseconds timeout = patientWait)
    {
        return waitUntil (
            done,
            [this] {
                runRound();
                tick();
            },
            timeout);
    }

    /** The user's pointer on this test's display. */
    ScreenPointer& pointer()
    {
        if (screenPointer == nullptr)
            screenPointer = std::make_unique<ScreenPointer> (display.getName());
        return *screenPointer;
    }

    /** Where a point of a component is on the screen, as the X server has the component's
        window: JUCE may not have heard yet where the window manager put it. */
    juce::Point<int> onScreen (const juce::Component& c, juce::Point<int> at)
    {
        auto* top = c.getTopLevelComponent();

        if (auto* peer = top->getPeer())
            if (const auto shown = display.getWindow ((unsigned long) peer->getNativeHandle()))
                return shown->bounds.getPosition() + top->getLocalPoint (&c, at);

        return c.localPointToGlobal (at);
    }

    /** One click of the user's pointer at a point of a component, and the wait for its
        effect. The pointer goes there; once the component has seen it arrive, the button goes
        down and is held until the component has seen the press (or its effect shows) and
        held holds; then it comes up, and the effect must follow. Fails naming the step that
        never came: a click that did nothing is not given again. */
    ::testing::AssertionResult clickAt (const juce::Component& c, juce::Point<int> at, const std::function<bool()>& effect,
                                        const std::function<bool()>& held = [] { return true; })
    {
        const auto where = (c.getName().isEmpty() ? juce::String ("the component") : c.getName()) + " at " + at.toString();
        pointer().moveTo (onScreen (c, at));

        if (! waitFor ([&] { return c.isMouseOver (true); }))
            return ::testing::AssertionFailure() << "the pointer never showed over " << where;

        pointer().press();
        const bool pressed = waitFor ([&] { return effect() || c.isMouseButtonDown (true); }) && waitFor (held);
        pointer().release();

        if (! pressed)
            return ::testing::AssertionFailure() << "the press never showed on " << where;

        // A release can take the component away: only the effect is looked at from here on.
        if (! waitFor (effect))
            return ::testing::AssertionFailure() << "the click on " << where << " was seen but its effect never showed";

        return ::testing::AssertionSuccess();
    }

    /** A click of a toolbar control, as the toolbar's tests give it, and the wait for its
        effect. */
    bool clickToolbar (const CRect& rect, const std::function<bool()>& effect)
    {
        click (rect);
        return waitFor (effect);
    }

    /** The editor's window on the screen, its toolbar at the screen's foot, where the
        browser that the toolbar's button opens leaves it in view. */
    void openBrowser()
    {
        if (window == nullptr)
        {
            window = &showEditorWindow();
            window->setTopLeftPosition (40, 960);
            ASSERT_TRUE (waitUntilSettled (*window, window->getWidth(), window->getHeight())) << "the editor's window, moved to the screen's foot";
            ASSERT_EQ (960, window->getScreenPosition().y) << "the editor's window is not moved to the screen's foot";
        }
        ASSERT_TRUE (clickToolbar (CRect (662, 1, 699, 23), [this] { return toolbar->getSoundMapWindow() != nullptr; }));
        ASSERT_TRUE (waitFor ([this] { return browser() != nullptr && browser()->isShowing() && display.findWindow ("Rorer URO").has_value(); }));

        // The window manager frames the window and moves it by its frame; clicks wait until
        // it has, and JUCE has heard where it stands: a click aimed before would land where
        // the window was.
        auto& shown = *toolbar->getSoundMapWindow();
        ASSERT_TRUE (waitFor ([&] { return isSettled (display, shown); })) << "the browser's window never comes to rest: it is "
                                                                           << describeShown (display, shown) << " on the screen";

        // The whole map in view.
        auto& fit = browser()->getZoomButton (3);
        ASSERT_TRUE (clickAt (fit, fit.getLocalBounds().getCentre(), [this] { return browser()->getMap().getZoom() == 0.5f; }));
    }

    CPresetBrowser* browser()
    {
        auto* shown = toolbar->getSoundMapWindow();
        return shown != nullptr ? dynamic_cast<CPresetBrowser*> (shown->getContentComponent()) : nullptr;
    }

    /** The preset name the toolbar shows, the mark included. */
    std::string toolbarName() { return shownName (T::kPresetName); }
    std::string browserName() { return browser()->getBar().getNameField().getText().toStdString(); }

    /** A dot wholly on the map that no later dot covers, of another preset than the one
        named; null when there is none. */
    const PresetMapButton* uncoveredDot (const std::string& besides)
    {
        const auto& map = browser()->getMap();
        const auto& dots = map.getDots();
        for (size_t i = 0; i < dots.size(); ++i)
        {
            if (dots[i]->getEntry() == nullptr || besides == dots[i]->getEntry()->name
                || ! map.getLocalBounds().reduced (2).contains (dots[i]->getBounds()))
                continue;
            if (std::none_of (dots.begin() + (long) i + 1, dots.end(), [&] (auto& later) { return later->getBounds().intersects (dots[i]->getBounds()); }))
                return dots[i].get();
        }
        return nullptr;
    }

    /** A press on the map halfway between two dots that lie apart, away from every dot, and
        its release: a morph. */
    ::testing::AssertionResult morph()
    {
        auto& map = browser()->getMap();
        const auto& dots = map.getDots();
        for (auto& one : dots)
            for (auto& other : dots)
            {
                const auto between = (one->getBounds().getCentre() + other->getBounds().getCentre()) / 2;
                if (one->getBounds().getCentre().getDistanceFrom (other->getBounds().getCentre()) < 40
                    || std::any_of (dots.begin(), dots.end(), [&] (auto& dot) { return dot->getBounds().expanded (4).contains (between); }))
                    continue;
                return clickAt (map, between, [&] { return map.isShowingMorphLine(); });
            }
        return ::testing::AssertionFailure() << "no two dots of the map lie apart with room between them";
    }

    /** Answers the box of that title, once it shows, with one of its buttons. */
    bool answerBox (const juce::String& title, const juce::String& button, std::chrono::milliseconds timeout = patientWait)
    {
        if (! waitFor ([&] { return currentAlertNamed (title) != nullptr; }, timeout))
            return false;
        juce::Component::SafePointer<juce::AlertWindow> box (currentAlertNamed (title));
        box->triggerButtonClick (button);
        return waitFor ([&] { return box == nullptr || ! box->isCurrentlyModal (false); });
    }

    /** The map's pop-up menu, while one shows. */
    static juce::Component* popupMenu()
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent (i); c->isShowing() && c->getName() == "menu")
                return c;
        return nullptr;
    }

    static juce::AlertWindow* currentAlertNamed (const juce::String& title)
    {
        for (auto* box : openBoxes())
            if (box->getName() == title)
                return box;
        if (auto* modal = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent()))
            if (modal->getName() == title)
                return modal;
        return nullptr;
    }

    /** The program block as a host saves it. */
    std::vector<char> state() { return stateBytes (plugin()); }

    void restore (std::vector<char> chunk)
    {
        ASSERT_EQ (0, plugin().setChunk (chunk.data(), (VstInt32) chunk.size(), false));
        tick();
        tick();
    }

    /** The root mean square of a second of middle C, from the instrument as it stands. */
    double loudness()
    {
        std::vector<float> left (512), right (512);
        float* outputs[] = { left.data(), right.data() };
        double sum = 0.0;
        handMidi (plugin(), { { 0x90, 60, 100 } });
        for (int block = 0; block < 86; ++block)
        {
            plugin().processReplacing (nullptr, outputs, 512);
            for (float s : left)
                sum += (double) s * s;
        }
        handMidi (plugin(), { { 0x80, 60, 0 } });
        for (int block = 0; block < 86; ++block)
            plugin().processReplacing (nullptr, outputs, 512);
        return std::sqrt (sum / (86.0 * 512.0));
    }

    juce::Component* window = nullptr;
    std::unique_ptr<ScreenPointer> screenPointer;
};

TEST_F (PresetIdentity, ARebuildOfTheMapEndedOrCancelledLeavesTheSoundBeingEditedAsItWas)
{
    writeLibrary();
    ASSERT_NO_FATAL_FAILURE (openEditor (0, 1, 0));   // Mine/Leads/SawLead
    plugin().setSampleRate (44100.0f);
    plugin().resume();
    const PresetFiles stored = files();
    const juce::File cache = file ("save\\presetCache.dat");

    struct Round
    {
        const char* what;
        bool cancel;
        float volume;
    };

    for (const Round& round : { Round { "ran to its end", false, 0.9f }, Round { "cancelled midway", true, 0.8f } })
    {
        SCOPED_TRACE (round.what);
        turnVolume (round.volume);
        ASSERT_EQ ("* SawLead", toolbarName());
        const auto before = state();
        const double heard = loudness();
        const juce::String cacheBefore = cache.loadFileAsString();

        // The walk of a cancelled build waits in its third preset until the user has pressed
        // Cancel, which the worker honours at the preset after.
        std::atomic<int> loads { 0 };
        juce::WaitableEvent cancelPressed;
        RecordingHost::get().onUpdateDisplay = [&loads, &cancelPressed, cancel = round.cancel] {
            if (++loads == 3 && cancel)
                cancelPressed.wait ((int) std::chrono::milliseconds (patientWait).count());
        };

        // The right button on the map offers the rebuild, which asks first.
        ASSERT_NO_FATAL_FAILURE (openBrowser());
        auto& map = browser()->getMap();
        // The right button's press opens the menu where the pointer is (its release there
        // would choose nothing, as the menu takes a release so soon for none).
        const juce::Point<int> menuPlace (60, 60);
        pointer().moveTo (onScreen (map, menuPlace));
        ASSERT_TRUE (waitFor ([&] { return map.isMouseOver (true) && map.getMouseXYRelative() == menuPlace; }));
        map.mouseDown (mouseAt (map, 60.0f, 60.0f, juce::ModifierKeys::rightButtonModifier));
        ASSERT_TRUE (waitFor ([] { return popupMenu() != nullptr; }));
        auto* menu = popupMenu();
        // JUCE's menu takes no release in the first quarter of a second it shows, lest the
        // press that opened it choose an entry: a user's click on an entry lasts past that,
        // so the press is held until then, counted from when the menu was seen.
        const auto menuSeen = juce::Time::getMillisecondCounter();
        ASSERT_TRUE (clickAt (*menu, menu->getLocalBounds().getCentre(), [] { return currentAlertNamed ("Rebuild Preset Map") != nullptr; },
                              [menuSeen] { return juce::Time::getMillisecondCounter() > menuSeen + 250; }));
        ASSERT_TRUE (answerBox ("Rebuild Preset Map", "OK"));
        ASSERT_TRUE (waitFor ([&] { return loads.load() >= (round.cancel ? 3 : 1); }));

        if (round.cancel)
        {
            auto* progress = map.getBuilder() != nullptr ? map.getBuilder()->getAlertWindow() : nullptr;
            ASSERT_NE (nullptr, progress);
            progress->triggerButtonClick ("Cancel");
            const bool cancelled = waitFor ([progress] { return ! progress->isCurrentlyModal (false); });
            cancelPressed.signal();
            ASSERT_TRUE (cancelled);
        }
        else
        {
            // The build places the presets and paints the map's picture first.
            ASSERT_TRUE (answerBox ("Rebuild complete", "OK", std::chrono::minutes (3)));
        }

        ASSERT_TRUE (waitFor ([this] { return toolbar->getSoundMapWindow() == nullptr; })) << "the rebuild closes the browser";
        RecordingHost::get().onUpdateDisplay = nullptr;
        tick();
        tick();

        EXPECT_EQ (before, state()) << "the program block, bit for bit, the edit included";
        EXPECT_EQ ("Mine", shownName (T::kBankName));
        EXPECT_EQ ("Leads", shownName (T::kSubBankName));
        EXPECT_EQ ("* SawLead", toolbarName());
        EXPECT_EQ (stored, files()) << "no preset written";
        EXPECT_EQ (round.cancel, cacheBefore == cache.loadFileAsString()) << "a cancelled build stopped in its walk over the presets";
        EXPECT_GT (loads.load(), round.cancel ? 2 : 6) << "the walk loaded presets into the instrument";
        EXPECT_NEAR (heard, loudness(), heard * 0.05) << "the engine plays the edited sound again";
    }
}

TEST_F (PresetIdentity, AMorphIsAnEditOfTheNamedPresetAndSaveWritesThatPresetAlone)
{
    writeLibrary();
    ASSERT_NO_FATAL_FAILURE (openEditor (0, 0, 1));   // Mine/Basses/BassWalk
    {
        PresetMapBuilder builder (plugin());
        builder.run();
    }
    tick();
    ASSERT_EQ ("BassWalk", toolbarName()) << "the map's build leaves the preset as it was";
    ASSERT_NO_FATAL_FAILURE (openBrowser());
    ASSERT_TRUE (waitFor ([this] { return browserName() == "BassWalk"; })) << browserName();
    const PresetFiles before = files();
    const float storedVolume = volumeIn (before.at ("Mine/Basses/BassWalk"));

    // A press between two dots mixes the nearest presets: the toolbar marks the preset edited,
    // and it and the browser's bar name the same one.
    ASSERT_TRUE (morph());
    tick();
    EXPECT_EQ ("* BassWalk", toolbarName());
    EXPECT_EQ ("BassWalk", browserName());
    const float mixed = plugin().getParameter (param::kVolume);
    EXPECT_GT (std::abs (mixed - storedVolume), 1e-4f) << "the mix is another sound";
    saveArtefact (display.takeScreenshot(), "preset-identity-after-morph.png");

    // Save writes the named preset, and only it: the sources' files stay as they were.
    ASSERT_TRUE (clickToolbar (CRect (3, 1, 34, 23), [this] { return ! plugin().isPresetEdited(); }));
    tick();
    EXPECT_EQ ("BassWalk", toolbarName());
    const PresetFiles after = files();
    EXPECT_EQ (std::vector<std::string> { "Mine/Basses/BassWalk" }, changed (before, after));
    EXPECT_FLOAT_EQ (mixed, volumeIn (after.at ("Mine/Basses/BassWalk"))) << "the file holds the mix";
}

TEST_F (PresetIdentity, EveryWayToAnotherPresetEndsWithOneNameForTheToolbarTheBrowserAndSave)
{
    writeLibrary();
    ASSERT_NO_FATAL_FAILURE (openEditor (0, 1, 1));   // Mine/Leads/Square, whose state a host keeps
    const auto squareState = state();
    plugin().selectBankSubBankPreset (0, 1, 0);
    plugin().setSampleRate (44100.0f);
    plugin().resume();
    {
        PresetMapBuilder builder (plugin());
        builder.run();
    }
    ASSERT_NO_FATAL_FAILURE (openBrowser());
    auto& bar = browser()->getBar();

    const auto listRowOf = [this] (const char* name) {
        const auto& rows = browser()->getList().getRows();
        for (size_t row = 0; row < rows.size(); ++row)
            if (std::string (rows[row]->name) == name)
                return (int) row;
        return -1;
    };

    struct Way
    {
        const char* what;
        std::function<void()> change;
    };

    const Way ways[] = {
        { "the toolbar's menu", [&] { ASSERT_TRUE (choose (toolbar->getBankMenu(), { "Mine", "Basses", "AcidLine" })); } },
        { "the toolbar's arrow", [&] { ASSERT_TRUE (clickToolbar (CRect (386, 12, 401, 19), [&] { return toolbarName() == "BassWalk"; })); } },
        { "a dot of the browser's map", [&] {
             const auto* dot = uncoveredDot (toolbarName());
             ASSERT_NE (nullptr, dot);
             const std::string chosen = dot->getEntry()->name;
             ASSERT_TRUE (clickAt (*dot, dot->getLocalBounds().getCentre(), [&] { return toolbarName() == chosen; }));
         } },
        { "a row of the browser's list", [&] {
             ASSERT_TRUE (clickAt (bar.getShowListButton(), bar.getShowListButton().getLocalBounds().getCentre(),
                                   [&] { return browser()->getList().isShowing(); }));
             const int row = listRowOf ("Square");
             ASSERT_GE (row, 0);
             auto& table = browser()->getList().getTable();
             ASSERT_TRUE (clickAt (table, table.getRowPosition (row, true).getCentre(), [&] { return toolbarName() == "Square"; }));
         } },
        { "a morph on the map", [&] {
             ASSERT_TRUE (clickAt (bar.getShowMapButton(), bar.getShowMapButton().getLocalBounds().getCentre(),
                                   [&] { return browser()->getMap().isShowing(); }));
             ASSERT_TRUE (morph());
         } },
        { "a MIDI program change", [&] {
             handMidi (plugin(), { { 0xc0, 2, 0 } });
             std::vector<float> left (512), right (512);
             float* outputs[] = { left.data(), right.data() };
             plugin().processReplacing (nullptr, outputs, 512);
             ASSERT_TRUE (waitFor ([&] { return toolbarName() == "SyncLead"; }));
         } },
        { "a host's state", [&] { restore (squareState); } },
    };

    float volume = 0.3f;

    for (const Way& way : ways)
    {
        SCOPED_TRACE (way.what);
        const std::string before = toolbarName();
        ASSERT_NO_FATAL_FAILURE (way.change());
        tick();
        ASSERT_TRUE (waitFor ([&] { return browserName() == toolbarName().substr (plugin().isPresetEdited() ? 2 : 0); }))
            << toolbarName() << " in the toolbar, " << browserName() << " in the browser";
        if (std::string (way.what) == "a morph on the map")
        {
            EXPECT_EQ ("* " + before, toolbarName()) << "a morph edits the preset named before";
        }

        // Save writes the preset they name, and nothing else.
        const std::string named = "Mine/" + shownName (T::kSubBankName) + "/" + browserName();
        const PresetFiles stored = files();
        turnVolume (volume += 0.05f);
        ASSERT_TRUE (clickToolbar (CRect (3, 1, 34, 23), [this] { return ! plugin().isPresetEdited(); }));
        const PresetFiles saved = files();
        EXPECT_EQ (std::vector<std::string> { named }, changed (stored, saved));
        EXPECT_FLOAT_EQ (volume, volumeIn (saved.count (named) != 0 ? saved.at (named) : std::string()));
    }
}

TEST_F (PresetIdentity, TheAllBanksSaveWritesWhereThePresetIsStoredAndItsExportSaysWhatItCannotDo)
{
    writeLibrary();
    ASSERT_NO_FATAL_FAILURE (openEditor (0, 1, 0));
    window = &showEditorWindow();

    // Of the two SawLeads that the "All" bank's Leads gathers, the second is Yours'.
    ASSERT_TRUE (choose (toolbar->getBankMenu(), { "All", "Leads", "SawLead" }));
    tick();
    ASSERT_EQ ("All", shownName (T::kBankName));
    ASSERT_EQ ("SawLead", toolbarName());
    const PresetFiles before = files();
    turnVolume (0.77f);
    ASSERT_EQ ("* SawLead", toolbarName());
    ASSERT_TRUE (clickToolbar (CRect (3, 1, 34, 23), [this] { return ! plugin().isPresetEdited(); }));
    tick();
    const PresetFiles after = files();
    EXPECT_EQ (std::vector<std::string> { "Yours/Leads/SawLead" }, changed (before, after));
    EXPECT_FLOAT_EQ (0.77f, volumeIn (after.at ("Yours/Leads/SawLead")));
    EXPECT_EQ ("All", shownName (T::kBankName)) << "the selection stays in the All bank";
    EXPECT_EQ ("SawLead", toolbarName());

    // The bank and the sub-bank cannot be exported from here: a box says why, and no file is
    // asked for. The preset can.
    auto* exportMenu = dynamic_cast<COptionMenu*> (control (T::kExport));
    ASSERT_NE (nullptr, exportMenu);
    const std::pair<const char*, const char*> refusals[] = {
        { "Bank", "Cannot export the bank | The \"All\" bank gathers the presets of every bank and has no bank file of its own. Choose "
                  "a bank in the bank menu to export it, or export one preset from here. | OK" },
        { "Subbank", "Cannot export the sub-bank | A sub-bank of the \"All\" bank gathers presets of several banks. Choose its bank in "
                     "the bank menu to export the sub-bank from there, or export one preset from here. | OK" },
    };
    for (const auto& [kind, box] : refusals)
    {
        SCOPED_TRACE (kind);
        ASSERT_TRUE (choose (exportMenu, { kind }));
        ASSERT_TRUE (waitForBoxes (1));
        EXPECT_EQ (box, boxText (*openBoxes().back()));
        answer (1);
        EXPECT_EQ (nullptr, findChild<juce::FileBrowserComponent> (*window)) << "no file chooser";
    }
    const juce::File exported = dataRoot.getParentDirectory().getChildFile ("SawLead");
    ASSERT_TRUE (choose (exportMenu, { "Preset" }));
    ASSERT_TRUE (chooseFile (exported));
    EXPECT_TRUE (exported.withFileExtension ("vykbank2").loadFileAsString().startsWith ("VYK2"));
    EXPECT_EQ (after, files());
}

TEST_F (PresetIdentity, ARestoredStateThatDiffersFromItsPresetShowsTheEditMark)
{
    writeLibrary();
    ASSERT_NO_FATAL_FAILURE (openEditor (0, 1, 0));   // Mine/Leads/SawLead
    plugin().setSampleRate (44100.0f);
    plugin().resume();
    const auto unedited = state();
    turnVolume (0.66f);
    const auto edited = state();

    // A program change on the audio thread loads a preset without the wheel patched in.
    handMidi (plugin(), { { 0xc0, 2, 0 } });
    std::vector<float> left (512), right (512);
    float* outputs[] = { left.data(), right.data() };
    plugin().processReplacing (nullptr, outputs, 512);
    tick();
    ASSERT_EQ ("SyncLead", toolbarName());
    const auto byMidi = state();

    const std::pair<std::vector<char>, const char*> restores[] = {
        { edited, "* SawLead" }, { unedited, "SawLead" }, { byMidi, "SyncLead" }, { edited, "* SawLead" } };
    for (const auto& [chunk, shown] : restores)
    {
        SCOPED_TRACE (shown);
        ASSERT_NO_FATAL_FAILURE (restore (chunk));
        EXPECT_EQ (shown, toolbarName());
    }

    // A standalone's restart: the state comes back before the editor opens.
    editor().close();
    plugin().selectBankSubBankPreset (0, 0, 0);
    ASSERT_NO_FATAL_FAILURE (restore (edited));
    ASSERT_TRUE (editor().open (nullptr));
    toolbar = editor().getToolbar();
    tick();
    EXPECT_EQ ("* SawLead", toolbarName());
}

TEST_F (PresetIdentity, APresetThatAnotherProgramDeletedIsShownAsGoneAndSaveAsksBeforeMakingItAnew)
{
    writeLibrary();
    ASSERT_NO_FATAL_FAILURE (openEditor (0, 1, 2));   // Mine/Leads/SyncLead
    window = &showEditorWindow();
    turnVolume (0.42f);
    StoreProcess other (VORNIX_PLUGIN_STORE_INSTANCE);
    ASSERT_EQ ("ready", other.readLine());

    struct Loss
    {
        const char* what;
        const char* command;
        const char* key;
        float volume;
        std::vector<std::string> presetMenu;
    };

    const Loss losses[] = {
        { "the preset", "delete 0 1 2", "Mine/Leads/SyncLead", 0.42f, { "SawLead", "Square", "-", "New preset ..." } },
        { "its bank", "deletebank 1", "Yours/Leads/SawLead", 0.24f, {} },
    };

    for (const Loss& loss : losses)
    {
        SCOPED_TRACE (loss.what);
        if (std::string (loss.key).rfind ("Yours", 0) == 0)
        {
            ASSERT_TRUE (choose (toolbar->getBankMenu(), { "Yours", "Leads", "SawLead" }));
            turnVolume (loss.volume);
        }
        const auto listsBefore = memoryTree (store());
        ASSERT_EQ ("ok", other.ask (loss.command));
        const PresetFiles afterDelete = files();

        // At its next check of the store the editor shows the store as it now is: the sound,
        // stored nowhere, is an edit, and no menu ticks or offers to delete what is gone. A
        // check that finds the store held (by the other program's own work after its answer)
        // reads nothing and leaves it to the next: the ticks run until one has read it, then
        // the tick that takes the news to the toolbar.
        ASSERT_TRUE (waitUntil ([&] { return memoryTree (store()) != listsBefore; }, [this] { tick(); }))
            << "this program never read the other's change";
        tick();
        EXPECT_EQ ("* " + std::string (loss.key).substr (std::string (loss.key).rfind ('/') + 1), toolbarName());
        EXPECT_EQ (loss.presetMenu, entriesOf (toolbar->getPresetMenu()));

        // Save writes nothing unless the user says so, then makes the preset anew.
        for (const int answerGiven : { 0, 1 })
        {
            ASSERT_TRUE (clickToolbar (CRect (3, 1, 34, 23), [this] { return ! openBoxes().empty(); }));
            ASSERT_TRUE (waitForBoxes (1));
            const std::string name = std::string (loss.key).substr (std::string (loss.key).rfind ('/') + 1);
            EXPECT_EQ ("Preset not found | \"" + name + "\" is no longer in the library: another program may have deleted it. "
                       "Save the sound as a new preset? | Yes, No",
                       boxText (*openBoxes().back()));
            answer (answerGiven);
            tick();
            if (answerGiven == 0)
            {
                EXPECT_EQ (afterDelete, files()) << "nothing written";
            }
        }
        const PresetFiles saved = files();
        EXPECT_EQ (std::vector<std::string> { loss.key }, changed (afterDelete, saved));
        EXPECT_FLOAT_EQ (loss.volume, volumeIn (saved.at (loss.key)));
        EXPECT_EQ (std::string (loss.key).substr (std::string (loss.key).rfind ('/') + 1), toolbarName());
    }
    EXPECT_EQ ("", other.ask ("quit"));
}

} // namespace
} // namespace vornix::test
