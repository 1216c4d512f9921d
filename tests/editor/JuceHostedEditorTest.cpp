// The plug-in's editor opened by JUCE's VST 2 hosting, host code nobody here wrote: its
// editor window embeds the plug-in's window, a screenshot (a test artefact) shows exactly
// the window the editor draws, and the page and size changes resize the host's window.

#include "EditorParameters.h"
#include "ExpectedFrame.h"
#include "PluginObject.h"
#include "PixelDifferences.h"
#include "support/Artefacts.h"
#include "support/MessagePump.h"
#include "presets/TestFolders.h"
#include "support/VirtualDisplay.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
 #include <sanitizer/lsan_interface.h>
#endif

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
    pumpMessagesUntil ([] { return false; }, milliseconds);
}

/** The plug-in's AEffect behind a hosted instance. */
void* effectOf (juce::AudioPluginInstance& instance)
{
    struct Visitor final : juce::ExtensionsVisitor
    {
        void visitVSTClient (const VSTClient& client) override { effect = client.getAEffectPtr(); }
        void* effect = nullptr;
    } visitor;
    instance.getExtensions (visitor);
    return visitor.effect;
}

/** The plug-in keeps its settings in a data folder of the test's own. */
class JuceHostedEditor : public FreshXdgFolders
{
};

TEST_F (JuceHostedEditor, OpensTheWindowInTheHostsEditorAndResizesItWithThePages)
{
    VirtualDisplay display;
    if (! display.isReady())
        GTEST_SKIP() << "no virtual X display (Xvfb)";
    const juce::Image expected = expectedEditorFrame();

    juce::ScopedJuceInitialiser_GUI juce;
    juce::VSTPluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, VORNIX_PLUGIN_FILE);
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

        // The toolbar's page and size buttons write these through the plug-in's own object.
        void* effect = effectOf (*instance);
        ASSERT_NE (nullptr, effect);
        struct Step
        {
            int parameter;
            int expectedHeight;
        };
        const Step steps[] = {
            { editorParam::kIncreaseHeight, 567 }, { editorParam::kIncreaseHeight, 607 },
            { editorParam::kDecreaseHeight, 567 }, { editorParam::kShowTop, 527 },
            { editorParam::kShowAll, 567 },        { editorParam::kShowBottom, 527 },
        };
        for (const Step& step : steps)
        {
            setParameterThroughPlugin (effect, step.parameter, 1.0f);
            pumpMessagesUntil ([&] { return editor->getHeight() == step.expectedHeight && window.getHeight() == step.expectedHeight; }, 3000);
            EXPECT_EQ (step.expectedHeight, editor->getHeight()) << step.parameter;
            EXPECT_EQ (expected.getWidth(), editor->getWidth()) << step.parameter;
            EXPECT_EQ (step.expectedHeight, window.getHeight()) << step.parameter;
        }
        runHostFor (300);
        const juce::Image bottom = display.takeScreenshot();
        ASSERT_TRUE (bottom.isValid());
        saveArtefact (bottom, "editor-juce-host-bottom-page.png");
        window.clearContentComponent();
    }
    runHostFor (100);
    instance.reset();
}

} // namespace
} // namespace vornix::test
