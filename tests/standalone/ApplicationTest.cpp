// The application as a user meets it, in the test's process on a display of its own: Vornix2
// loaded from its file, the window, the settings dialog, the knob mode, notes through the
// chosen (manual) device, what the settings keep between two starts, and the refusal of
// anything that is not Vornix2.

#include "ApplicationFixture.h"
#include "Recording.h"
#include "StateRecordFixture.h"
#include "TestPluginInstance.h"

#include "AudioSettingsPanel.h"
#include "CpuMeter.h"
#include "SettingsKeys.h"
#include "TempDialogWindow.h"
#include "Toolbar.h"
#include "ToolbarButton.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <optional>

using namespace standalone;
using namespace standalone::test;

namespace {

constexpr int toolbarHeight = 24;

/** The size the window must take for the plug-in's editor, or for none. */
juce::Rectangle<int> expectedWindowSize (const juce::Component* editor)
{
    return editor != nullptr ? juce::Rectangle<int> (editor->getWidth(), editor->getHeight() + toolbarHeight)
                             : juce::Rectangle<int> (1000, toolbarHeight);
}

/** The combo box among the component's descendants that offers the item, if any. */
juce::ComboBox* findComboBoxOffering (juce::Component& parent, const juce::String& item)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* box = dynamic_cast<juce::ComboBox*> (child))
            for (int i = 0; i < box->getNumItems(); ++i)
                if (box->getItemText (i) == item)
                    return box;

        if (auto* found = findComboBoxOffering (*child, item))
            return found;
    }

    return nullptr;
}

/** Where the plug-in's own window (the innermost window in the editor's window) lies in the
    main window, if there is one. */
std::optional<juce::Point<int>> pluginWindowPlace (const std::string& displayName, juce::Component& mainWindow,
                                                   juce::Component& editor)
{
    auto* peer = mainWindow.getPeer();
    auto* editorPeer = editor.getPeer();
    Display* d = peer != nullptr && editorPeer != nullptr ? XOpenDisplay (displayName.c_str()) : nullptr;
    if (d == nullptr)
        return std::nullopt;

    std::optional<juce::Point<int>> place;
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (d, (Window) editorPeer->getNativeHandle(), &root, &parent, &children, &count) != 0 && count > 0)
    {
        int x = 0, y = 0;
        Window child = None;
        if (XTranslateCoordinates (d, children[0], (Window) peer->getNativeHandle(), 0, 0, &x, &y, &child) != 0)
            place = juce::Point<int> (x, y);
    }
    if (children != nullptr)
        XFree (children);
    XCloseDisplay (d);
    return place;
}

/** The button among the component's descendants that shows the text, if any. */
juce::Button* findButtonNamed (juce::Component& parent, const juce::String& text)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
            return button;

        if (auto* found = findButtonNamed (*child, text))
            return found;
    }

    return nullptr;
}

/** Everything visible inside the component lies inside it, and every label shows its whole
    text. */
void expectWholeAndInside (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (! child->isVisible())
            continue;

        EXPECT_TRUE (parent.getLocalBounds().contains (child->getBounds()))
            << child->getName() << " at " << child->getBounds().toString() << " in " << parent.getLocalBounds().toString();

        if (auto* label = dynamic_cast<juce::Label*> (child))
        {
            EXPECT_LE (label->getFont().getStringWidthFloat (label->getText()) + (float) label->getBorderSize().getLeftAndRight(),
                       (float) label->getWidth())
                << "\"" << label->getText() << "\" is cut";
        }

        // What a view shows scrolls within it.
        if (dynamic_cast<juce::Viewport*> (child) == nullptr)
            expectWholeAndInside (*child);
    }
}

/** The settings panel at its size, the device selector at the panel's width with all its
    rows whole, and a scroll bar when they need more than the view's height. */
void expectLaidOutInFull (AudioSettingsPanel& panel)
{
    EXPECT_EQ (juce::Rectangle<int> (500, 450), panel.getLocalBounds());
    auto& selector = panel.getSelector();
    EXPECT_EQ (500, selector.getWidth());
    EXPECT_TRUE (selector.getHeight() <= panel.getView().getHeight() || panel.getView().isVerticalScrollBarShown())
        << selector.getHeight();
    expectWholeAndInside (selector);
    // The word on where MIDI comes from, when there is one, below the devices.
    if (const auto& message = panel.getMidiMessage(); message.isVisible())
    {
        EXPECT_TRUE (panel.getLocalBounds().contains (message.getBounds()));
        EXPECT_FALSE (message.getBounds().intersects (panel.getView().getBounds()));
    }
}

void playNote (ApplicationRun& run, int note)
{
    run->getDeviceManager()->getPlayer().handleIncomingMidiMessage (nullptr, stamped (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100)));
}

ManualAudioDevice* manualDevice (ApplicationRun& run)
{
    return dynamic_cast<ManualAudioDevice*> (run->getDeviceManager()->getCurrentAudioDevice());
}

juce::MemoryBlock pluginState (ApplicationRun& run)
{
    juce::MemoryBlock state;
    run->getProcessor()->getStateInformation (state);
    return state;
}

/** A plug-in of the test's own with an editor of a fixed size. */
class PluginWithEditor final : public TestPluginInstance
{
public:
    static constexpr int editorWidth = 920, editorHeight = 400;

    PluginWithEditor() : TestPluginInstance ("PluginWithEditor") {}

    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override { return new Editor (*this); }

private:
    struct Editor final : juce::AudioProcessorEditor
    {
        explicit Editor (juce::AudioProcessor& p) : juce::AudioProcessorEditor (p) { setSize (editorWidth, editorHeight); }
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkslategrey); }
    };
};

struct PluginWithEditorFactory final : AudioProcessorFactory
{
    std::unique_ptr<juce::AudioPluginInstance> createAudioProcessor (double, int) override
    {
        return std::make_unique<PluginWithEditor>();
    }
};

} // namespace

TEST_F (ApplicationTest, TheFirstRunShowsItsWindowCentredAndTheCloseButtonStoresWhereItStood)
{
    ApplicationRun run (vornixFactory());
    ASSERT_NE (nullptr, run->getProcessor());
    EXPECT_EQ (run->getProcessor()->hasEditor(), run->getEditor() != nullptr);
    EXPECT_EQ (nullptr, run->getDeviceManager()->getCurrentAudioDevice());   // none until the user picks one

    const auto size = expectedWindowSize (run->getEditor());
    const auto centred = VirtualDisplay::centred (size);
    const auto window = shownWindow ("Vornix2", centred);
    ASSERT_TRUE (window.has_value());
    EXPECT_EQ (centred, window->bounds);
    EXPECT_EQ (size, run->getMainWindow()->getLocalBounds());
    // The plug-in's own window lies where the editor does: below the toolbar.
    EXPECT_TRUE (pumpUntil ([&] { return pluginWindowPlace (display.getName(), *run->getMainWindow(), *run->getEditor()) == juce::Point<int> (0, toolbarHeight); }))
        << "the plug-in's window is not below the toolbar";

    display.requestClose (window->id);
    ASSERT_TRUE (pumpUntil (ApplicationRun::quitRequested));

    // The close button saved at once; the rest reaches the file with the shut-down.
    EXPECT_EQ (window->bounds.getX(), storedSettings()->getIntValue (settingsKeys::windowX, -1));
    EXPECT_EQ (window->bounds.getY(), storedSettings()->getIntValue (settingsKeys::windowY, -1));
    run.finish();

    const auto settings = storedSettings();
    EXPECT_FALSE (settings->containsKey (settingsKeys::audioSetup));
    EXPECT_TRUE (settings->getValue (settingsKeys::filterState).startsWith ("5436.")) << settings->getValue (settingsKeys::filterState);
    EXPECT_EQ (0, settings->getIntValue (settingsKeys::knobMode, -1));
}

TEST_F (ApplicationTest, AStoredPositionOffEveryScreenIsBroughtBackOnScreen)
{
    // A position from a screen that is gone, or from a damaged file: the window would open
    // where no one can reach it.
    for (const juce::Point<int> stored : { juce::Point<int> (99999, 99999), juce::Point<int> (-5000, 40) })
    {
        SCOPED_TRACE (stored.toString().toStdString());
        settingsFile().getParentDirectory().createDirectory();
        settingsFile().replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"windowX\" val=\""
                                        + juce::String (stored.x) + "\"/>\n  <VALUE name=\"windowY\" val=\"" + juce::String (stored.y)
                                        + "\"/>\n</PROPERTIES>\n");

        ApplicationRun run (vornixFactory());
        const auto centred = VirtualDisplay::centred (expectedWindowSize (run->getEditor()));
        const auto window = shownWindow ("Vornix2", centred);
        ASSERT_TRUE (window.has_value());
        EXPECT_EQ (centred, window->bounds);
        run.finish();
    }
}

TEST_F (ApplicationTest, AStoredPositionIsKeptOnlyWhenItLiesOnTheScreenBothAcrossAndDown)
{
    // Stored positions on the screen across but off it down (or the other way), and near
    // every edge of the screen, just inside and just outside the margin in which the user
    // reaches the title bar.
    constexpr int margin = MainWindow::reachableCorner;
    constexpr int right = VirtualDisplay::width - margin, bottom = VirtualDisplay::height - margin;

    struct Case
    {
        juce::Point<int> stored;
        bool kept;
    };
    const Case cases[] = {
        { { 100, 99999 }, false },   { { 100, -5000 }, false },  { { 99999, 100 }, false },   { { -5000, 100 }, false },
        { { right - 1, 100 }, true }, { { right, 100 }, false },  { { 100, bottom - 1 }, true }, { { 100, bottom }, false },
        { { -margin, 100 }, true },  { { -margin - 1, 100 }, false }, { { 100, -margin }, true }, { { 100, -margin - 1 }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored.toString().toStdString());
        settingsFile().getParentDirectory().createDirectory();
        settingsFile().replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"windowX\" val=\""
                                        + juce::String (c.stored.x) + "\"/>\n  <VALUE name=\"windowY\" val=\"" + juce::String (c.stored.y)
                                        + "\"/>\n</PROPERTIES>\n");

        ApplicationRun run (std::make_unique<PluginWithEditorFactory>());
        ASSERT_NE (nullptr, run->getMainWindow());
        const auto centred = VirtualDisplay::centred (expectedWindowSize (run->getEditor()));
        // Where the application put the window, before the window manager had a say.
        const auto put = run->getMainWindow()->getScreenPosition();

        if (c.kept)
        {
            EXPECT_EQ (c.stored.toString(), put.toString()) << "a position on the screen is kept";
            const auto window = shownWindow ("Vornix2");
            ASSERT_TRUE (window.has_value());
            EXPECT_NE (centred.toString(), window->bounds.toString());
        }
        else
        {
            EXPECT_EQ (centred.getPosition().toString(), put.toString()) << "a position off the screen is not";
            const auto window = shownWindow ("Vornix2", centred);
            ASSERT_TRUE (window.has_value());
            EXPECT_EQ (centred.toString(), window->bounds.toString());
        }

        run.finish();
    }
}

TEST_F (ApplicationTest, TheStoredKnobModeReachesThePluginOnceBeforeTheWindowShowsAndOnceFromTheSelector)
{
    struct Case
    {
        std::optional<int> stored;
        int sent;
        const char* shown;
    };

    const Case cases[] = {
        { std::nullopt, 0, "Circular" },
        { 0, 0, "Circular" },
        { 1, 1, "Relative Circular" },
        { 2, 2, "Linear" },
        { 3, 0, "Circular" },
        { -1, 0, "Circular" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored ? juce::String (*c.stored).toStdString() : "none stored");
        settingsFile().deleteFile();

        if (c.stored)
        {
            SettingsFile settings (settingsFile());
            settings.setValue (settingsKeys::knobMode, *c.stored);
        }

        auto factory = vornixFactory();
        auto& requests = factory->requests;
        ApplicationRun run (std::move (factory));
        ASSERT_NE (nullptr, run->getProcessor());

        const KnobModeRequest expected { vornixRequestIndex, c.sent };
        EXPECT_EQ (std::vector<KnobModeRequest> { expected }, requests);
        pumpUntil ([&] { return requests.size() >= 2; });
        // A third request would be on its way by a message queued by now.
        ASSERT_TRUE (runQueuedMessages());
        EXPECT_EQ (std::vector<KnobModeRequest> (2, expected), requests);
        EXPECT_EQ (juce::String (c.shown), run.toolbar()->getKnobModeBox()->getText());

        run.finish();
        EXPECT_EQ (c.sent, storedSettings()->getIntValue (settingsKeys::knobMode, -5));
    }
}

TEST_F (ApplicationTest, ARestartRestoresTheDeviceThePluginStateTheKnobModeAndTheWindowPosition)
{
    juce::MemoryBlock stateAtClose;
    juce::Rectangle<int> placed;
    double rate = 0.0;
    int bufferSize = 0;

    {
        auto factory = vornixFactory();
        auto& requests = factory->requests;
        ApplicationRun run (std::move (factory));
        ASSERT_NE (nullptr, run->getProcessor());
        const auto window = shownWindow ("Vornix2");
        ASSERT_TRUE (window.has_value());

        // The user picks the device in the settings dialog.
        run.toolbar()->getSettingsButton()->triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return run->getMainWindow()->getAudioSettingsDialog() != nullptr; }));
        auto* dialog = run->getMainWindow()->getAudioSettingsDialog();
        EXPECT_EQ (juce::String ("Audio Settings"), dialog->getName());
        auto* panel = dynamic_cast<AudioSettingsPanel*> (dialog->getContentComponent());
        ASSERT_NE (nullptr, panel);
        // 500 x 450 on the screen, whatever the window manager did as it first showed it.
        const auto dialogWindow = shownWindow ("Audio Settings", juce::Rectangle<int> (500, 450).withCentre (window->bounds.getCentre()));
        ASSERT_TRUE (dialogWindow.has_value());
        EXPECT_EQ (juce::Rectangle<int> (500, 450), dialogWindow->bounds.withZeroOrigin());
        expectLaidOutInFull (*panel);

        auto* deviceBox = findComboBoxOffering (*dialog, ManualAudioDevice::deviceName);
        ASSERT_NE (nullptr, deviceBox);
        deviceBox->setText (ManualAudioDevice::deviceName, juce::sendNotificationSync);
        ASSERT_NE (nullptr, manualDevice (run));                  // in effect at once
        EXPECT_EQ (2, manualDevice (run)->getActiveOutputChannels().countNumberOfSetBits());
        rate = manualDevice (run)->getCurrentSampleRate();
        bufferSize = manualDevice (run)->getCurrentBufferSizeSamples();
        // With a device open, its rows too, once the selector has heard of the device by a
        // message.
        ASSERT_TRUE (runQueuedMessages());
        expectLaidOutInFull (*panel);
        EXPECT_NE (nullptr, findButtonNamed (panel->getSelector(), "Show advanced settings..."));
        // A loaded window manager can hand the new dialog the keyboard late, and a key typed
        // before that goes to the window that had it: Escape is typed once the dialog has it.
        ASSERT_TRUE (pumpUntil ([&] { return display.hasKeyboard (dialogWindow->id); })) << "the settings never got the keyboard";
        display.typeKeys (dialogWindow->id, { XK_Escape });
        ASSERT_TRUE (pumpUntil ([&] { return run->getMainWindow()->getAudioSettingsDialog() == nullptr; })) << "Escape did not close the settings";
        ASSERT_NE (nullptr, manualDevice (run));                  // the choice stays

        // A keyboard patch, a note from the MIDI input, the meter, then panic.
        const auto patch = makeStateRecord (programChunk ({ keyboardPatch }));
        run->getProcessor()->setStateInformation (patch.getData(), (int) patch.getSize());
        Recording out;
        out.render (*manualDevice (run), 0.1);
        playNote (run, 69);
        out.render (*manualDevice (run), 0.6);
        EXPECT_GT (out.rmsBetween (0.3, 0.7), 0.01);
        EXPECT_NEAR (440.0, out.strongestFrequencyFrom (0.3), 3.0);

        auto* meter = run.toolbar()->getCpuMeter();
        EXPECT_TRUE (pumpUntil ([&] { return meter->getLoad() > 0.0; }));

        // The click reaches the application through the message loop, which a loaded machine
        // runs late: the sound is looked at once the application has heard it.
        struct PanicHeard final : utilities::listener::Listener<CommandEvent>
        {
            void onEvent (const CommandEvent& event) override { heard = heard || event.id == commandIds::panic; }
            bool heard = false;
        } panic;
        run.toolbar()->addListener (&panic);
        run.toolbar()->getPanicButton()->triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return panic.heard; }));
        out.render (*manualDevice (run), 0.8);
        EXPECT_LT (out.rmsBetween (1.3, 1.5), 1.0e-3 * out.rmsBetween (0.3, 0.7));

        // The user chooses linear knobs and moves the window.
        pumpUntil ([&] { return requests.size() >= 2; });
        run.toolbar()->getKnobModeBox()->setSelectedId (3, juce::sendNotification);
        ASSERT_TRUE (pumpUntil ([&] { return requests.size() == 3; }));
        EXPECT_EQ ((KnobModeRequest { vornixRequestIndex, 2 }), requests.back());

        ASSERT_TRUE (moveWindow (*window, *run->getMainWindow(), { 200, 150 }));
        placed = display.getWindow (window->id)->bounds;
        stateAtClose = pluginState (run);

        display.requestClose (window->id);
        ASSERT_TRUE (pumpUntil (ApplicationRun::quitRequested));
    }

    auto factory = vornixFactory();
    auto& requests = factory->requests;
    ApplicationRun run (std::move (factory));
    ASSERT_NE (nullptr, run->getProcessor());

    auto* device = manualDevice (run);
    ASSERT_NE (nullptr, device);
    EXPECT_EQ (rate, device->getCurrentSampleRate());
    EXPECT_EQ (bufferSize, device->getCurrentBufferSizeSamples());
    EXPECT_EQ (stateAtClose, pluginState (run));

    const auto window = shownWindow ("Vornix2", placed);
    ASSERT_TRUE (window.has_value());
    EXPECT_EQ (placed, window->bounds);
    pumpUntil ([&] { return requests.size() >= 2; });
    EXPECT_EQ (std::vector<KnobModeRequest> (2, { vornixRequestIndex, 2 }), requests);

    Recording out;
    playNote (run, 57);
    out.render (*device, 0.6);
    EXPECT_GT (out.rmsBetween (0.2, 0.6), 0.01);
    EXPECT_NEAR (220.0, out.strongestFrequencyFrom (0.2), 3.0);

    // Moved again, then quit through the framework's quit command: the stored position stays.
    ASSERT_TRUE (moveWindow (*window, *run->getMainWindow(), { 320, 240 }));
    ASSERT_TRUE (pumpUntil ([&] { return display.hasKeyboard (window->id); })) << "the window never got the keyboard";
    display.typeKeys (window->id, { XK_Control_L, XK_q });
    ASSERT_TRUE (pumpUntil (ApplicationRun::quitRequested));
    run.finish();

    const auto settings = storedSettings();
    EXPECT_EQ (placed.getX(), settings->getIntValue (settingsKeys::windowX));
    EXPECT_EQ (placed.getY(), settings->getIntValue (settingsKeys::windowY));
    EXPECT_EQ (2, settings->getIntValue (settingsKeys::knobMode));
    EXPECT_NE (nullptr, settings->getXmlValue (settingsKeys::audioSetup));
}

TEST_F (ApplicationTest, ClosingTheWindowWhileTheSettingsAreOpenEndsCleanly)
{
    // The dialog works on the device manager, which the shut-down deletes: the dialog goes first.
    ApplicationRun run (vornixFactory());
    const auto window = shownWindow ("Vornix2");
    ASSERT_TRUE (window.has_value());

    run.toolbar()->getSettingsButton()->triggerClick();
    ASSERT_TRUE (shownWindow ("Audio Settings").has_value());

    display.requestClose (window->id);
    ASSERT_TRUE (pumpUntil (ApplicationRun::quitRequested));
    run.finish();
    EXPECT_TRUE (storedSettings()->containsKey (settingsKeys::windowX));
}

TEST_F (ApplicationTest, AnythingButVornix2IsRefusedWithAMessageAndNothingIsStored)
{
    const auto folder = makeFolder ("not-a-plugin");
    folder.getChildFile ("Vornix2.so").createDirectory();

    struct Case
    {
        const char* what;
        juce::File file;
    };

    const Case cases[] = {
        { "missing", root.getChildFile ("nowhere/Vornix2.so") },
        { "a folder", folder.getChildFile ("Vornix2.so") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ApplicationRun run (vornixFactory (c.file));
        EXPECT_EQ (nullptr, run->getProcessor());
        EXPECT_EQ (nullptr, run->getMainWindow());

        const auto box = shownWindow ("Vornix2 - Unable to load Plug-In");
        ASSERT_TRUE (box.has_value());
        EXPECT_FALSE (ApplicationRun::quitRequested());

        ASSERT_TRUE (pumpUntil ([&] { return display.hasKeyboard (box->id); })) << "the box never got the keyboard";
        display.typeKeys (box->id, { XK_Return });
        ASSERT_TRUE (pumpUntil (ApplicationRun::quitRequested));
        run.finish();
        EXPECT_FALSE (settingsFile().exists());
    }
}

TEST_F (ApplicationTest, TheWindowIsTheEditorWithTheToolbarAboveAndFollowsItsSize)
{
    ApplicationRun run (std::make_unique<PluginWithEditorFactory>());
    auto* editor = run->getEditor();
    ASSERT_NE (nullptr, editor);

    // Once the window manager has framed it, centred.
    const juce::Rectangle<int> centred (VirtualDisplay::width / 2 - 460, VirtualDisplay::height / 2 - 212, 920, 424);
    const auto window = shownWindow ("Vornix2", centred);
    ASSERT_TRUE (window.has_value());
    EXPECT_EQ (centred.toString(), window->bounds.toString());
    EXPECT_EQ (juce::Rectangle<int> (0, 24, 920, 400), editor->getBoundsInParent());
    EXPECT_EQ (juce::Rectangle<int> (0, 0, 920, 24), run.toolbar()->getBoundsInParent());

    for (const int height : { 500, 300 })   // within the screen: the window manager keeps windows on it
    {
        // Its top-left corner stays put, every time the screen is looked at, until it has the
        // editor's height.
        editor->setSize (920, height);
        juce::StringArray elsewhere;
        ASSERT_TRUE (pumpUntil ([&] {
            const auto now = display.getWindow (window->id);
            if (now && now->bounds.getPosition() != centred.getPosition())
                elsewhere.add (now->bounds.getPosition().toString());
            return now && now->bounds.getHeight() == height + 24;
        }));
        EXPECT_TRUE (elsewhere.isEmpty()) << "the window stood at " << elsewhere.joinIntoString ("; ");
        EXPECT_EQ (juce::Rectangle<int> (920, height + 24), run->getMainWindow()->getLocalBounds());
    }

    // Narrower than the selector needs: panic and meter keep to the right edge.
    editor->setSize (300, 300);
    EXPECT_EQ (300 - 3, run.toolbar()->getCpuMeter()->getRight());
    EXPECT_EQ (300 - 3 - 50 - 6, run.toolbar()->getPanicButton()->getRight());
}
