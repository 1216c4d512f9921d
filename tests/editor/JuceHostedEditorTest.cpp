// The demo editor opened by JUCE's VST 2 hosting, host code nobody here wrote: its editor
// window embeds the plug-in's frame, and a screenshot (a test artefact) shows exactly the
// frame the editor draws.

#include "ExpectedFrame.h"
#include "support/VirtualDisplay.h"
#include "PixelDifferences.h"
#include "support/Artefacts.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
 #include <sanitizer/lsan_interface.h>
#endif

namespace juce {
// JUCE's own Linux message queue, to run this host's messages without a modal loop.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace vornix::test {
namespace {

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

/** Runs the host's JUCE messages for about the given time. */
void runHostFor (int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);
    while (std::chrono::steady_clock::now() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
}

TEST (JuceHostedEditor, OpensTheFrameInTheHostsEditorWindow)
{
    VirtualDisplay display;
    if (! display.isReady())
        GTEST_SKIP() << "no virtual X display (Xvfb)";
    const juce::Image expected = expectedDemoFrame();

    juce::ScopedJuceInitialiser_GUI juce;
    juce::VSTPluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, VORNIX_DEMO_PLUGIN_FILE);
    ASSERT_EQ (1, types.size());
    juce::String error;
    std::unique_ptr<juce::AudioPluginInstance> instance = format.createInstanceFromDescription (*types[0], 44100.0, 512, error);
    ASSERT_NE (nullptr, instance) << error;
    ASSERT_TRUE (instance->hasEditor());
    {
        const HostLeaksIgnored hostLeaks;
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (nullptr, editor);
        juce::DocumentWindow window ("Vornix host", juce::Colours::black, juce::DocumentWindow::closeButton);
        window.setUsingNativeTitleBar (true);
        window.setContentNonOwned (editor.get(), true);
        window.setTopLeftPosition (60, 60);
        window.setVisible (true);
        // The host's editor window idles the plug-in from its timer.
        runHostFor (1500);

        EXPECT_EQ (expected.getWidth(), editor->getWidth());
        EXPECT_EQ (expected.getHeight(), editor->getHeight());
        const juce::Image screen = display.takeScreenshot();
        ASSERT_TRUE (screen.isValid());
        saveArtefact (screen, "editor-juce-host.png");
        EXPECT_EQ (0, countDifferences (screen, editor->getScreenPosition(), expected));
        window.clearContentComponent();
    }
    runHostFor (100);
    instance.reset();
}

} // namespace
} // namespace vornix::test
