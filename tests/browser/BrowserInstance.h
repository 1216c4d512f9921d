#pragma once

#include "support/MachineNeeds.h"
#include "support/ScreenPointer.h"
#include "support/MessagePump.h"
#include "support/SettledWindow.h"
#include "support/VirtualDisplay.h"
#include "support/WaitUntil.h"

#include <CMapLookAndFeel.h>
#include <CVornix.h>
#include <PluginMessageLoop.h>
#include <PresetMapBuilder.h>
#include <ProductParts.h>
#include <UserPresetStore.h>

#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace vornix::test {

/** The editor as the browser sees it: it shows the preset that the browser refreshes, and its
    toolbar owns the browser's window, which it closes when the instrument asks. */
struct StandInEditor final : EditorOperations
{
    void setParameter (int, float) override {}
    void showNoteOn (int) override {}
    void showNoteOff (int) override {}
    void refreshPresetDisplay() override { ++presetRefreshes; }
    void setMidiChannel (int) override {}
    void onPresetTreeChanged() override {}
    bool onWheel (float) override { return false; }
    void idle() override {}

    void closeSoundMapWindow() override
    {
        ++closeRequests;

        if (onCloseSoundMapWindow)
            onCloseSoundMapWindow();
    }

    int presetRefreshes = 0;
    int closeRequests = 0;
    std::function<void()> onCloseSoundMapWindow;
};

/** A new user's product: the user's store in the data folder, where the factory bank waits
    to be loaded, preferences in memory, the browser's look and the stand-in editor. */
struct BrowserParts final : ProductParts
{
    std::unique_ptr<PresetStore> createPresetStore (const ProductPaths& paths) override
    {
        return std::make_unique<UserPresetStore> (paths);
    }
    Preferences& getPreferences() override { return preferences; }
    std::unique_ptr<EditorOperations> createEditor (CVornix&) override
    {
        auto made = std::make_unique<StandInEditor>();
        editor = made.get();
        return made;
    }
    void autoloadBanks (CVornix& instrument) override { instrument.autoloadBanks(); }
    void importOldMidiTemplate (ControlManager&) override {}
    std::unique_ptr<juce::LookAndFeel> createDefaultLookAndFeel() override { return std::make_unique<CMapLookAndFeel>(); }

    StandInEditor* editor = nullptr;
    UnstoredPreferences preferences;
};

/**
    A real instrument on a new user's store with the factory bank, on a display of the test's
    own. While the fixture lives the test's thread runs JUCE's messages, as the host's
    user-interface thread does while the plug-in's editor is open.
*/
class BrowserInstance : public FreshXdgFolders
{
protected:
    static constexpr double sampleRate = 44100.0;
    static constexpr int blockSize = 512;

    BrowserInstance()
    {
        const auto autoload = dataHome.getChildFile ("Quarvel").getChildFile ("Vornix2").getChildFile ("autoload");
        autoload.createDirectory();
        const juce::File bank (VORNIX_FACTORY_BANK_FILE);
        bank.copyFileTo (autoload.getChildFile (bank.getFileName()));
        createInstrument();
    }

    ~BrowserInstance() override
    {
        uiThread.reset();
        instrument.reset();
    }

    void SetUp() override
    {
        VORNIX_NEEDS_FROM_MACHINE (display.whyNot());

        ASSERT_NE (nullptr, instrument);
    }

    void createInstrument()
    {
        instrument.reset (static_cast<CVornix*> (createEffectInstance (&hostCallback, parts)));

        if (instrument == nullptr)
            return;

        instrument->setSampleRate ((float) sampleRate);
        uiThread = std::make_unique<vst2::HostDrivenMessages>();
    }

    /** Ends the instrument as a host unloads it, with the user-interface thread given back. */
    void unloadInstrument()
    {
        uiThread.reset();
        instrument.reset();
    }

    /** Builds the map of the store, as the map's rebuild does, on this thread. */
    void buildMap()
    {
        PresetMapBuilder builder (*instrument);
        builder.run();
        ASSERT_EQ (juce::String (PresetMapBuilder::getStepMessage (3)), builder.getStatusMessage());
    }

    /** Runs JUCE's messages and window events until done holds, for as long as a test waits
        for what must come; false when it never does. They run as the host's idle calls run
        them: JUCE alone would leave a press that one of its own round trips to the X server
        read early waiting until some other event arrived. */
    bool pumpUntil (const std::function<bool()>& done)
    {
        if (uiThread == nullptr)
            return pumpMessagesUntil (done);
        return waitUntil (done, [this] { uiThread->dispatchPending(); });
    }

    /** Shows the content in a window of its own, as the toolbar's window holds the browser,
        once the window manager has put it where JUCE has it at the content's size: clicks
        then land where the test aims them. The window is made off the desktop and goes on it
        whole, with its title bar, content, size and place (see settleAtSize). */
    ::testing::AssertionResult showInWindow (juce::Component& content, std::unique_ptr<juce::DocumentWindow>& window)
    {
        window = std::make_unique<juce::DocumentWindow> ("Rorer URO", juce::Colours::white, juce::DocumentWindow::closeButton, false);
        window->setUsingNativeTitleBar (true);
        window->setContentNonOwned (&content, true);
        window->setTopLeftPosition (20, 50);
        const auto size = window->getBounds();
        window->addToDesktop();
        window->setVisible (true);

        if (! pumpUntil ([&] { return display.findWindow ("Rorer URO").has_value() && content.isShowing(); }))
            return ::testing::AssertionFailure() << "the window is not shown";

        return settleAtSize (display, *window, size.getWidth(), size.getHeight(), [this] (auto& done) { return pumpUntil (done); });
    }

    /** Runs what is queued by now, as test::runQueuedMessages does, with this fixture's
        messages: the window events the server sent for what was done, and what the message
        thread was asked to do (a click's work, a worker's report). False when they never run. */
    bool runQueuedMessages()
    {
        if (uiThread == nullptr)
            return test::runQueuedMessages();
        return test::runQueuedMessages ([this] { uiThread->dispatchPending(); });
    }

    /**
        A user's drag with the pointer through points of a component (a click for one point),
        given once: the button goes down once the component has seen the pointer arrive, each
        step is taken once JUCE has seen the one before, and the button comes up once the press
        was seen (the component held down, or what the drag does already done). Then what the
        drag does, when given, must follow: it may come with the press or with the release.
        Fails naming the step that was never seen.
    */
    ::testing::AssertionResult dragThrough (const juce::Component& c, const std::vector<juce::Point<int>>& points,
                                            const std::function<bool()>& tookEffect = nullptr)
    {
        test::ScreenPointer pointer (display.getName());

        if (! pointer.isAvailable() || points.empty())
            return ::testing::AssertionFailure() << "no pointer on the test's display, or no point to press";

        pointer.moveTo (c.localPointToGlobal (points.front()));

        if (! pumpUntil ([&] { return c.isMouseOver (true); }))
            return ::testing::AssertionFailure() << "the component never saw the pointer arrive at " << points.front().toString();

        pointer.press();

        const auto done = [&] { return tookEffect != nullptr && tookEffect(); };

        if (! pumpUntil ([&] { return done() || c.isMouseButtonDown (true); }))
        {
            pointer.release();
            return ::testing::AssertionFailure() << "the press at " << points.front().toString() << " was never seen";
        }

        for (auto& p : points)
        {
            const auto onScreen = c.localPointToGlobal (p);
            pointer.moveTo (onScreen);

            // JUCE has taken the move once what the server sent for it has run.
            if (! runQueuedMessages())
            {
                pointer.release();
                return ::testing::AssertionFailure() << "JUCE's messages stopped as the pointer moved to " << p.toString();
            }
        }

        pointer.release();

        if (! pumpUntil ([&] { return ! c.isMouseButtonDown (true); }))
            return ::testing::AssertionFailure() << "the release was never seen";

        if (tookEffect != nullptr && ! pumpUntil (done))
            return ::testing::AssertionFailure() << "the drag was seen whole, but what it does never came";

        return ::testing::AssertionSuccess();
    }

    /** The instrument's left output while it plays middle C for seconds, from the block after
        the last preset load (which starts from a reset engine). */
    std::vector<float> playMiddleC (double seconds)
    {
        std::vector<float> left (blockSize), right (blockSize), out;
        float* outputs[2] = { left.data(), right.data() };
        instrument->processReplacing (nullptr, outputs, blockSize);
        sendNote (0x90, 100);

        for (int b = 0; b < (int) (seconds * sampleRate) / blockSize; ++b)
        {
            instrument->processReplacing (nullptr, outputs, blockSize);
            out.insert (out.end(), left.begin(), left.end());
        }

        sendNote (0x80, 0);

        for (int b = 0; b < (int) sampleRate / blockSize; ++b)
            instrument->processReplacing (nullptr, outputs, blockSize);

        return out;
    }

    /** How far apart two sounds are: the root mean square of their difference against that of
        the louder. */
    static double difference (const std::vector<float>& a, const std::vector<float>& b)
    {
        double diff = 0.0, loudness = 0.0, other = 0.0;

        for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        {
            diff += ((double) a[i] - b[i]) * ((double) a[i] - b[i]);
            loudness += (double) a[i] * a[i];
            other += (double) b[i] * b[i];
        }

        return std::sqrt (diff / std::max ({ loudness, other, 1e-12 }));
    }

    static double rms (const std::vector<float>& signal)
    {
        double sum = 0.0;

        for (float s : signal)
            sum += (double) s * s;

        return signal.empty() ? 0.0 : std::sqrt (sum / (double) signal.size());
    }

    std::string currentPresetName()
    {
        char bank[CVornix::nameSize], subBank[CVornix::nameSize], preset[CVornix::nameSize];
        instrument->getCurrentNames (bank, subBank, preset);
        return preset;
    }

    StandInEditor& editor() { return *parts.editor; }

    VirtualDisplay display;
    BrowserParts parts;
    std::unique_ptr<CVornix> instrument;

private:
    void sendNote (int status, int velocity)
    {
        VstMidiEvent note {};
        note.type = kVstMidiType;
        note.byteSize = sizeof (note);
        note.midiData[0] = (char) status;
        note.midiData[1] = 60;
        note.midiData[2] = (char) velocity;
        // Room for the list's one event pointer, whatever length the header gives its array.
        std::vector<char> storage (sizeof (VstEvents) + sizeof (VstEvent*), 0);
        auto* events = reinterpret_cast<VstEvents*> (storage.data());
        events->numEvents = 1;
        events->events[0] = reinterpret_cast<VstEvent*> (&note);
        instrument->processEvents (events);
    }

    static VstIntPtr hostCallback (AEffect*, int opcode, int, VstIntPtr, void*, float)
    {
        return opcode == audioMasterVersion ? 2400 : 0;
    }

    std::unique_ptr<vst2::HostDrivenMessages> uiThread;
};

} // namespace vornix::test
