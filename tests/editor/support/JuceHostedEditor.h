#pragma once

#include "editor/support/PluginObject.h"
#include "support/MachineNeeds.h"
#include "support/PixelDifferences.h"
#include "support/ScreenPointer.h"
#include "support/StoreFixture.h"
#include "support/MessagePump.h"
#include "support/VirtualDisplay.h"
#include "support/PlayablePatch.h"
#include "support/WaitUntil.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
 #include <sanitizer/lsan_interface.h>
#endif

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vornix::test {

/** JUCE's VST 2 hosting drops the list of child windows that X hands it each time its
    editor window looks for the plug-in's window: a leak of the host's, not the plug-in's,
    left out of the leak check while the host's editor window lives. */
struct HostLeaksIgnored
{
#if defined(__SANITIZE_ADDRESS__)
    HostLeaksIgnored() { __lsan_disable(); }
    ~HostLeaksIgnored() { __lsan_enable(); }
#endif
};

/**
    The host's editor window: JUCE's editor of the instance in a window of the host's. It goes
    on the desktop once it has its title bar, size and place, and the window manager places it
    once: a window on the desktop sooner is shown at its smallest size as its title bar
    changes, and a slow window manager would then resize and move it well after the editor
    was drawn in it.
*/
struct HostEditorWindow
{
    explicit HostEditorWindow (juce::AudioPluginInstance& instance)
        : editor (instance.createEditorIfNeeded()),
          window ("Vornix host", juce::Colours::black, juce::DocumentWindow::closeButton, false)
    {
        window.setUsingNativeTitleBar (true);
        if (editor != nullptr)
            window.setContentNonOwned (editor.get(), true);
        window.setTopLeftPosition (60, 60);
        window.addToDesktop();
        window.setVisible (true);
    }
    ~HostEditorWindow() { window.clearContentComponent(); }

    HostLeaksIgnored hostLeaks;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::DocumentWindow window;
};

/** Runs the host's JUCE messages and window events for about the given time, as a host's
    loop does: the window events that Xlib holds already read among them. */
inline void runHostFor (int milliseconds)
{
    pumpMessagesUntil ([] { return false; }, milliseconds);
}

/** Runs the host's JUCE messages until done holds, or answers false after the patient wait;
    each look at the screen takes little of it, so that the host's messages run meanwhile. */
inline bool runHostUntil (const std::function<bool()>& done)
{
    return waitUntil (done, [] { runHostFor (20); });
}

/** Whether a picture of a window shows more than its ground: more than one colour, as a
    window drawn does and one not drawn yet does not. */
inline bool showsMoreThanItsGround (const juce::Image& shown)
{
    for (int y = 0; y < shown.getHeight(); ++y)
        for (int x = 0; x < shown.getWidth(); ++x)
            if (shown.getPixelAt (x, y) != shown.getPixelAt (0, 0))
                return true;
    return false;
}

/** The plug-in's AEffect behind a hosted instance. */
inline void* effectOf (juce::AudioPluginInstance& instance)
{
    struct Visitor final : juce::ExtensionsVisitor
    {
        void visitVSTClient (const VSTClient& client) override { effect = client.getAEffectPtr(); }
        void* effect = nullptr;
    } visitor;
    instance.getExtensions (visitor);
    return visitor.effect;
}

/** The plug-in keeps its settings and its preset store in a data folder of the test's own,
    and shows on a display of the test's own, where the user's pointer and keyboard act. */
class JuceHostedEditor : public StoreFixture
{
public:
    /** The rate and block size at which the tests play the plug-in. */
    static constexpr double kRate = 44100.0;
    static constexpr int kBlock = 512;

protected:
    /** On a display with openbox, unless the test brings a window manager of its own or
        wants none. */
    explicit JuceHostedEditor (VirtualDisplay::WindowManager manager = VirtualDisplay::WindowManager::openbox)
        : display (manager)
    {
    }

    void SetUp() override
    {
        VORNIX_NEEDS_FROM_MACHINE (display.whyNot());
        ASSERT_TRUE (pointer.isAvailable()) << "Xvfb (Debian package xvfb) offers no XTest extension";
    }

    /** The user's store: bank "Mine" with sub-bank "Keys" holding the presets named. The
        first, which the plug-in starts on, plays square waves at the keys' pitches. */
    void writeKeys (const std::vector<std::string>& presets)
    {
        writeTree ({ { "Mine", false, { { "Keys", presets } } } });
        writeBytes ("save\\P0\\B0\\I0\\Parametres", kPlayablePatch);
    }

    /** Vornix2.so as JUCE's VST 2 hosting opens it (JUCE must be initialised). */
    static std::unique_ptr<juce::AudioPluginInstance> load()
    {
        juce::VSTPluginFormat format;
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, VORNIX_PLUGIN_FILE);
        if (types.size() != 1)
            return nullptr;
        juce::String error;
        return format.createInstanceFromDescription (*types[0], kRate, kBlock, error);
    }

    /** Vornix2.so loaded and prepared to play at kRate in blocks of kBlock, which the test's
        thread renders as a host's audio thread would. */
    static std::unique_ptr<juce::AudioPluginInstance> loadToPlay()
    {
        std::unique_ptr<juce::AudioPluginInstance> instance = load();
        if (instance != nullptr)
            instance->prepareToPlay (kRate, kBlock);
        return instance;
    }

    /** Middle C struck at the start of a second of the host's blocks and held through it: the
        left channel as played. */
    static std::vector<float> playMiddleC (juce::AudioPluginInstance& instance)
    {
        juce::AudioBuffer<float> buffer (2, kBlock);
        std::vector<float> played;
        for (int n = 0; n < (int) kRate / kBlock; ++n)
        {
            juce::MidiBuffer midi;
            if (n == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
            instance.processBlock (buffer, midi);
            played.insert (played.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + kBlock);
        }
        return played;
    }

    /** Where the component, in a window of this process, shows on the screen now: where the
        X server has its window. JUCE learns where the window manager put a window only as it
        hears of it. Nothing while the window is not shown. */
    std::optional<juce::Rectangle<int>> shownBounds (juce::Component& component) const
    {
        auto* window = component.getTopLevelComponent();
        auto* peer = window != nullptr ? window->getPeer() : nullptr;
        const auto shown = peer != nullptr ? display.getWindow ((unsigned long) peer->getNativeHandle()) : std::nullopt;
        if (! shown)
            return std::nullopt;
        return window->getLocalArea (&component, component.getLocalBounds()) + shown->bounds.getPosition();
    }

    /** True when the screen shows exactly the picture where the component shows now, at the
        picture's size. */
    bool showsExactly (juce::Component& component, const juce::Image& picture) const
    {
        const auto shown = shownBounds (component);
        return shown && shown->getWidth() == picture.getWidth() && shown->getHeight() == picture.getHeight()
               && countDifferences (display.takeScreenshot (*shown), {}, picture) == 0;
    }

    /** Where the screen shows the component's top-left corner once its window shows, which
        the window manager places as it first shows it; the screen's origin when it never shows. */
    juce::Point<int> shownPosition (juce::Component& component) const
    {
        std::optional<juce::Rectangle<int>> shown;
        runHostUntil ([&] { return (shown = shownBounds (component)).has_value(); });
        return shown ? shown->getPosition() : juce::Point<int>();
    }

    /** A user's click on a button of the plug-in's window at that point of the screen: the
        left button goes down there and is held until the screen shows the button pressed
        (the press changed what shows around the point), the host running meanwhile, and
        only then comes up. A press and its release that reach the plug-in together leave
        it no time between them, and a click that did nothing could not say whether the
        press was never taken or what the release asks never done. False when the press
        never showed; the button is let go all the same. */
    bool clickButtonAt (juce::Point<int> screenPoint)
    {
        const juce::Rectangle<int> around (screenPoint.x - 4, screenPoint.y - 4, 9, 9);
        const juce::Image released = display.takeScreenshot (around);
        pointer.moveTo (screenPoint);
        pointer.press();
        const bool pressed = runHostUntil ([&] { return countDifferences (display.takeScreenshot (around), {}, released) != 0; });
        pointer.release();
        return pressed;
    }

    VirtualDisplay display;
    ScreenPointer pointer { display.getName() };
};

/** The plug-in loaded and its editor open in a host's window once the test has written the
    store; at the end the host closes the window and unloads the plug-in. */
class PluginInHostsWindow : public JuceHostedEditor
{
protected:
    /** Loads the plug-in (prepared to play, when asked) and opens its editor in a window of
        the host's: instance, host and effect. */
    void openInHost (bool preparedToPlay = false)
    {
        instance = preparedToPlay ? loadToPlay() : load();
        ASSERT_NE (nullptr, instance);
        host = std::make_unique<HostEditorWindow> (*instance);
        ASSERT_NE (nullptr, host->editor);
        effect = effectOf (*instance);
        ASSERT_NE (nullptr, effect);
    }

    /** Where the screen shows the editor's top-left corner now (the screen's, while the
        host's window is not shown). */
    juce::Point<int> editorOrigin() const
    {
        const auto shown = shownBounds (*host->editor);
        return shown ? shown->getPosition() : juce::Point<int>();
    }

    /** Runs what is queued for the host and for the plug-in's editor: the host's JUCE
        messages and the window events the X server sent it (runQueuedMessages), then one of
        the host's idle calls, in which the plug-in reads and runs the window events the
        server has sent its own connection. The display's pointer makes a round trip after
        each of its steps: a step of it has then been taken by the editor. Fails the test
        naming the step when the host's messages stop running. */
    void runQueuedThroughPlugin (const std::string& step)
    {
        EXPECT_TRUE (runQueuedMessages()) << step << ": the host's messages stopped running";
        idleThroughHost (effect);
    }

    /** Moves the display's pointer to a point of the instrument panel, which toScreen places
        on the screen, and waits until the editor has seen it there: where its tick finds the
        pointer resting, or where a drag's event brings it while a button is held. False,
        failing the test with the step's name and where the editor last saw the pointer,
        when it never does. */
    bool movePointerTo (juce::Point<int> panel, const std::function<juce::Point<int> (juce::Point<int>)>& toScreen,
                        const std::string& step)
    {
        pointer.moveTo (toScreen (panel));
        std::optional<PanelPoint> seen;
        const bool there = runHostUntil ([&] {
            seen = pointerThroughPlugin (effect);
            return seen && seen->x == panel.x && seen->y == panel.y;
        });
        EXPECT_TRUE (there) << step << ": the editor never saw the pointer at " << panel.toString() << " on the panel; it saw it at "
                            << (seen ? juce::Point<double> (seen->x, seen->y).toString() : juce::String ("(no editor)"));
        return there;
    }

    /** A drag of the display's pointer as a hand makes one, through points of the
        instrument panel that toScreen places on the screen: pressed at where (0), moved
        through where (1) to where (steps) and released there. Each step is given once the
        editor has taken the one before: the pointer seen resting at the start, the press
        run (and pressed, when given, holding: what the press must have done shows), each
        move seen by the editor's drag. during (when given) runs before the release, whose
        events run before the drag returns. False, failing the test naming the step, when
        one was never taken. */
    bool drag (int steps, const std::function<juce::Point<int> (int)>& where,
               const std::function<juce::Point<int> (juce::Point<int>)>& toScreen, const std::function<bool()>& pressed = {},
               const std::function<void()>& during = {})
    {
        if (! movePointerTo (where (0), toScreen, "the pointer's arrival"))
            return false;
        pointer.press();
        runQueuedThroughPlugin ("the press");
        if (pressed && ! runHostUntil (pressed))
        {
            pointer.release();
            ADD_FAILURE() << "the press at " << where (0).toString() << " on the panel did not show what it does";
            return false;
        }
        bool taken = true;
        for (int step = 1; step <= steps && taken; ++step)
            taken = movePointerTo (where (step), toScreen, "the drag's move " + std::to_string (step) + " of " + std::to_string (steps));
        if (taken && during)
            during();
        pointer.release();
        runQueuedThroughPlugin ("the release");
        return taken;
    }

    /** A click at a point of the instrument panel: drag with no move. */
    bool clickOnPanel (juce::Point<int> panel, const std::function<juce::Point<int> (juce::Point<int>)>& toScreen)
    {
        return drag (0, [panel] (int) { return panel; }, toScreen);
    }

    void TearDown() override
    {
        host.reset();
        // What the window's going asked of the host's message thread.
        runQueuedMessages();
        if (instance != nullptr)
            instance->releaseResources();
        instance.reset();
    }

    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<HostEditorWindow> host;
    void* effect = nullptr;
};

} // namespace vornix::test
