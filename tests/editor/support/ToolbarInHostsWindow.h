#pragma once

#include "editor/support/ExpectedFrame.h"
#include "editor/support/JuceHostedEditor.h"
#include "support/Artefacts.h"
#include "support/PixelDifferences.h"
#include "support/ToolbarByHand.h"

#include <StoreStatusTexts.h>

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace vornix::test {

/**
    The plug-in in JUCE's VST 2 host (host code nobody here wrote), its editor in the host's
    window on a display of the test's own, and a user in front of its toolbar with the
    display's pointer and keyboard (ToolbarUser). The test writes the store, then opens the
    editor.
*/
class ToolbarInHostsWindow : public JuceHostedEditor
{
protected:
    explicit ToolbarInHostsWindow (VirtualDisplay::WindowManager manager = VirtualDisplay::WindowManager::openbox)
        : JuceHostedEditor (manager)
    {
    }

    void TearDown() override
    {
        user.reset();
        host.reset();
        // What the window's going asked of the host's message thread.
        if (juce.has_value())
        {
            EXPECT_TRUE (runQueuedMessages()) << "what the window's going asked of the host never ran";
        }
        instance.reset();
    }

    /** Loads the plug-in on the store as the test wrote it and opens its editor in the host's
        window; returns once the editor's toolbar shows what it shows as it first opens there,
        which this process renders before it starts JUCE as the host. */
    void openEditor()
    {
        const juce::Image firstToolbar = expectedEditorFrame().getClippedImage ({ 0, 0, 920, 27 });
        juce.emplace();
        instance = load();
        ASSERT_NE (nullptr, instance);
        effect = effectOf (*instance);
        ASSERT_NE (nullptr, effect);
        host = std::make_unique<HostEditorWindow> (*instance);
        ASSERT_NE (nullptr, host->editor);
        origin = shownPosition (*host->editor);
        user.emplace (display, pointer, origin, [] (int milliseconds) { runHostFor (milliseconds); });
        ASSERT_TRUE (user->waitFor ([&] { return countDifferences (display.takeScreenshot(), origin, firstToolbar) == 0; }))
            << "the editor's toolbar never showed";
    }

    /** Runs what is queued for the host and for the plug-in's editor: the host's messages,
        then one of the host's idle calls, in which the plug-in runs its own. */
    void runQueuedThroughPlugin()
    {
        EXPECT_TRUE (runQueuedMessages()) << "the host's messages stopped running";
        idleThroughHost (effect);
    }

    /** The editor's window as the screen shows it, with what opens below the toolbar: the
        part that ToolbarUser looks at. */
    juce::Image editorShown() const { return display.takeScreenshot ({ origin.x, origin.y, 920, 300 }); }

    /** Types a key into the open menu; true once the screen shows what it changed. */
    bool typeIntoMenu (unsigned long key)
    {
        const juce::Image before = user->steadyShot();
        pointer.typeKey (key);
        return user->waitFor ([&] { return countDifferences (before, {}, editorShown()) != 0; });
    }

    /** Waits for the plug-in's box that says why the command did nothing, checks that it
        shows the words given, keeps its picture (named after picture) and answers it with
        Return. */
    void expectBox (const BoxWords& words, const juce::String& picture)
    {
        std::optional<WindowInfo> box;
        ASSERT_TRUE (user->waitFor ([&] { return (box = display.findWindow (words.title)).has_value(); })) << "no box says why";
        EXPECT_TRUE (user->waitFor ([&] { return showsMoreThanItsGround (display.takeScreenshot (box->bounds)); }))
            << "the box is never drawn";
        const juce::Image shown = display.takeScreenshot (box->bounds);
        saveArtefact (shown, picture + "-box.png");
        const ExpectedBox expected = expectedBox (words.title, words.message);
        EXPECT_EQ (expected.picture.getBounds(), shown.getBounds()) << "the box is not of the size of its words:\n" << words.message;
        if (expected.picture.getBounds() == shown.getBounds())
        {
            const juce::Rectangle<int> text (0, 0, shown.getWidth(), expected.buttonTop);
            EXPECT_EQ (0, countDifferences (shown.getClippedImage (text), {}, expected.picture.getClippedImage (text)))
                << "the box does not say:\n" << words.message;
        }
        pointer.typeKey (XK_Return);
        EXPECT_TRUE (user->waitFor ([&] { return ! display.findWindow (words.title).has_value(); })) << "the box stays";
    }

    juce::File saveFolder() const { return dataRoot.getChildFile ("save"); }

    std::optional<juce::ScopedJuceInitialiser_GUI> juce;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    void* effect = nullptr;
    std::unique_ptr<HostEditorWindow> host;
    juce::Point<int> origin;
    std::optional<ToolbarUser> user;
};

} // namespace vornix::test
