// The plug-in's editor opened by JUCE's VST 2 hosting, host code nobody here wrote: its
// editor window embeds the plug-in's window, a screenshot (a test artefact) shows exactly
// the window the editor draws, the page and size changes resize the host's window, and the
// names typed into the toolbar rename what they name.

#include "EditorParameters.h"
#include "ParameterIndex.h"
#include "editor/support/ExpectedFrame.h"
#include "editor/support/JuceHostedEditor.h"
#include "editor/support/PluginObject.h"
#include "support/ScreenPointer.h"
#include "support/SettledWindow.h"
#include "support/PixelDifferences.h"
#include "support/ToolbarByHand.h"
#include "support/Artefacts.h"
#include "support/PlayablePatch.h"
#include "support/SoundMeasures.h"
#include "support/VirtualDisplay.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace vornix::test {
namespace {

/** The editor's height showing one page, the top or the bottom (the keyboard's). */
constexpr int kOnePageHeight = 527;

TEST_F (JuceHostedEditor, OpensTheWindowInTheHostsEditorAndResizesItWithThePages)
{
    // The pointer rests away from the window: over a widget it would show a hover popup.
    pointer.moveTo ({ VirtualDisplay::width - 10, VirtualDisplay::height - 10 });
    const juce::Image expected = expectedEditorFrame();

    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<juce::AudioPluginInstance> instance = load();
    ASSERT_NE (nullptr, instance);
    ASSERT_TRUE (instance->hasEditor());
    {
        HostEditorWindow host (*instance);
        ASSERT_NE (nullptr, host.editor);
        juce::AudioProcessorEditor* editor = host.editor.get();
        juce::DocumentWindow& window = host.window;

        // The host's editor window idles the plug-in from its timer. The screen shows exactly
        // the window the editor draws, once the window manager has shown the host's window.
        EXPECT_TRUE (runHostUntil ([&] { return showsExactly (*editor, expected); }))
            << "the editor is " << editor->getWidth() << " x " << editor->getHeight();
        EXPECT_EQ (expected.getWidth(), editor->getWidth());
        EXPECT_EQ (expected.getHeight(), editor->getHeight());
        const juce::Image screen = display.takeScreenshot();
        ASSERT_TRUE (screen.isValid());
        saveArtefact (screen, "editor-juce-host.png");
        const auto shown = shownBounds (*editor);
        ASSERT_TRUE (shown.has_value());
        EXPECT_EQ (0, countDifferences (screen, shown->getPosition(), expected));

        // The toolbar's page and size buttons write these through the plug-in's own object;
        // the host's window, as the screen shows it, follows the editor.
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
        const auto windowHeight = [&] {
            const auto now = shownBounds (window);
            return now ? now->getHeight() : 0;
        };
        for (const Step& step : steps)
        {
            setParameterThroughPlugin (effect, step.parameter, 1.0f);
            EXPECT_TRUE (runHostUntil ([&] { return editor->getHeight() == step.expectedHeight && windowHeight() == step.expectedHeight; }))
                << "the editor and the host's window never became " << step.expectedHeight << " px high";
            EXPECT_EQ (step.expectedHeight, editor->getHeight()) << step.parameter;
            EXPECT_EQ (expected.getWidth(), editor->getWidth()) << step.parameter;
            EXPECT_EQ (step.expectedHeight, windowHeight()) << step.parameter;
        }

        // The bottom page shows the keyboard: middle C's white key, near its front, 356 + 110
        // px down and 550 px across.
        const auto keyShows = [&] {
            const auto now = shownBounds (*editor);
            return now && display.takeScreenshot ({ now->getX() + 550, now->getY() + 356 + 110, 1, 1 }).getPixelAt (0, 0).getBrightness() > 0.7f;
        };
        EXPECT_TRUE (runHostUntil (keyShows)) << "the bottom page does not show the keyboard";
        const juce::Image bottom = display.takeScreenshot();
        ASSERT_TRUE (bottom.isValid());
        saveArtefact (bottom, "editor-juce-host-bottom-page.png");
    }
    EXPECT_TRUE (runQueuedMessages()) << "what the window's going asked of the host never ran";
    instance.reset();
}

TEST_F (JuceHostedEditor, AClickOnAKeyPlaysItsNote)
{
    // The user's first preset, which the plug-in starts on, plays square waves at the keys'
    // pitches.
    writeKeys ({ "Square" });

    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<juce::AudioPluginInstance> instance = loadToPlay();
    ASSERT_NE (nullptr, instance);
    juce::AudioBuffer<float> buffer (2, kBlock);
    std::vector<float> played;
    const auto render = [&] (double seconds) {
        played.clear();
        for (int n = 0; n < (int) (seconds * kRate) / kBlock; ++n)
        {
            juce::MidiBuffer none;
            instance->processBlock (buffer, none);
            played.insert (played.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + kBlock);
        }
    };
    {
        HostEditorWindow host (*instance);
        ASSERT_NE (nullptr, host.editor);
        setParameterThroughPlugin (effectOf (*instance), editorParam::kShowBottom, 1.0f);

        // Middle C's white key, near its front: the bottom page shows the keyboard 356 px
        // below the window's top (27 + 823 + 57 - 551) and 200 px from its left.
        juce::Point<int> key;
        const auto keyColour = [&] { return display.takeScreenshot ({ key.x, key.y, 1, 1 }).getPixelAt (0, 0); };
        ASSERT_TRUE (runHostUntil ([&] {
            const auto shown = shownBounds (*host.editor);
            if (! shown || shown->getHeight() != kOnePageHeight)
                return false;
            key = shown->getPosition() + juce::Point<int> (200 + 350, 356 + 110);
            return keyColour().getBrightness() > 0.7f;
        })) << "the bottom page never showed the keyboard";
        const juce::Colour unlit = keyColour();
        render (0.5);
        EXPECT_LT (rmsOf (played, 0, played.size()), 1.0e-3) << "silent before the click";

        pointer.moveTo (key);
        pointer.press();
        // The plug-in takes the press at one of the host's next idle calls, however busy the
        // machine is.
        EXPECT_TRUE (runHostUntil ([&] {
            render (0.02);
            return rmsOf (played, 0, played.size()) > 1.0e-3;
        })) << "the click plays nothing";
        render (1.0);
        const std::size_t from = played.size() / 2, to = played.size();
        EXPECT_GT (rmsOf (played, from, to), 0.01);
        EXPECT_NEAR (261.63, pitchOf (played, from, to, kRate), 261.63 * 0.01);
        // The played note lights its key at one of the next redraws, however busy the
        // machine is.
        EXPECT_TRUE (runHostUntil ([&] { return keyColour() != unlit; })) << "the pressed key is not lit";
        saveArtefact (display.takeScreenshot(), "editor-juce-host-key-pressed.png");

        // Let go, the note ends as its key goes dark again.
        pointer.release();
        EXPECT_TRUE (runHostUntil ([&] {
            render (0.02);
            return keyColour() == unlit;
        })) << "the released key stays lit";
    }
    EXPECT_TRUE (runQueuedMessages()) << "what the window's going asked of the host never ran";
    instance->releaseResources();
    instance.reset();
}

TEST_F (JuceHostedEditor, TheToolbarsButtonsResizeTheHostsWindowAndItsPresetMenuChangesTheSound)
{
    // Two presets of one sub-bank: the first plays, the second is the same sound turned down.
    writeKeys ({ "Square", "Soft" });
    writeBytes ("save\\P0\\B0\\I1\\Parametres", juce::String (kPlayablePatch).replace ("VOLUME_GENERAL 0.55", "VOLUME_GENERAL 0.1").toStdString());
    // The pointer rests away from the window: over a widget it would show a hover popup.
    pointer.moveTo ({ VirtualDisplay::width - 10, VirtualDisplay::height - 10 });
    const juce::Image expected = expectedEditorFrame();

    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<juce::AudioPluginInstance> instance = loadToPlay();
    ASSERT_NE (nullptr, instance);
    juce::AudioBuffer<float> buffer (2, kBlock);
    /** The loudness of middle C held for a second, its second half measured. */
    const auto loudness = [&] {
        const auto played = playMiddleC (*instance);
        juce::MidiBuffer off;
        off.addEvent (juce::MidiMessage::noteOff (1, 60), 0);
        for (int n = 0; n < (int) kRate / kBlock; ++n)
        {
            instance->processBlock (buffer, off);
            off.clear();
        }
        return rmsOf (played, played.size() / 2, played.size());
    };
    {
        HostEditorWindow host (*instance);
        ASSERT_NE (nullptr, host.editor);
        juce::AudioProcessorEditor* editor = host.editor.get();
        ASSERT_TRUE (runHostUntil ([&] { return showsExactly (*editor, expected); })) << "the editor never showed";

        // The size buttons and the page buttons, clicked where the toolbar shows them: the
        // host's window may move as it resizes.
        const int first = editor->getHeight();
        struct Step
        {
            const char* button;
            int x, y, height;
        };
        const Step steps[] = {
            { "Increase Window Size", 908, 16, first + 40 }, { "Increase Window Size", 908, 16, first + 80 },
            { "Decrease Window Size", 908, 5, first + 40 },  { "Show Top", 804, 12, 527 },
            { "Show All", 879, 12, first + 40 },             { "Show Bottom", 842, 12, 527 },
        };
        const auto shownHeight = [&] {
            const auto shown = shownBounds (*editor);
            return shown ? shown->getHeight() : 0;
        };
        /** Where the editor shows once the host's window stands where JUCE has it and has
            not moved for a tenth of a second: the window manager may move the window a moment
            after it resized it. Nothing when it never comes to rest. */
        const auto restingPosition = [&]() -> std::optional<juce::Point<int>> {
            juce::Point<int> last = shownPosition (*editor);
            auto still = juce::Time::getMillisecondCounter();
            if (! runHostUntil ([&] {
                    const auto now = shownPosition (*editor);
                    if (now != last || ! isSettled (display, host.window))
                        still = juce::Time::getMillisecondCounter();
                    last = now;
                    return juce::Time::getMillisecondCounter() - still >= 100;
                }))
                return std::nullopt;
            return last;
        };
        for (const Step& step : steps)
        {
            const auto aimedAt = restingPosition();
            ASSERT_TRUE (aimedAt.has_value()) << "the host's window never came to rest where JUCE has it, "
                                              << host.window.getScreenBounds().toString() << ", before " << step.button
                                              << ": the screen shows it " << describeShown (display, host.window);
            EXPECT_TRUE (clickButtonAt (*aimedAt + juce::Point<int> (step.x, step.y))) << step.button << " never showed pressed";
            EXPECT_TRUE (runHostUntil ([&] {
                return editor->getHeight() == step.height && host.window.getHeight() == step.height && shownHeight() == step.height;
            })) << step.button << " never made the editor and the host's window " << step.height << " px high";
            EXPECT_EQ (step.height, editor->getHeight()) << step.button;
            EXPECT_EQ (step.height, host.window.getHeight()) << step.button;
        }

        // The preset menu, opened by its arrow, and its second entry chosen.
        const double loud = loudness();
        EXPECT_GT (loud, 1.0e-3) << "the first preset plays";
        const auto menuAt = restingPosition();
        ASSERT_TRUE (menuAt.has_value()) << "the host's window never came to rest where JUCE has it, "
                                         << host.window.getScreenBounds().toString() << ": the screen shows it "
                                         << describeShown (display, host.window);
        ToolbarUser user (display, pointer, *menuAt, [] (int milliseconds) { runHostFor (milliseconds); });
        ASSERT_TRUE (user.click (toolbarSpots::presetMenu)) << "the preset menu never showed";
        saveArtefact (display.takeScreenshot(), "editor-juce-host-preset-menu.png");
        ASSERT_TRUE (user.click ({ 300, 49 })) << "the menu's second entry changed nothing on the screen";
        void* effect = effectOf (*instance);
        EXPECT_TRUE (runHostUntil ([&] { return getParameterThroughPlugin (effect, param::kVolume) == 0.1f; }))
            << "the second preset's volume never arrived";
        saveArtefact (user.steadyShot(), "editor-juce-host-second-preset.png");
        const double soft = loudness();
        EXPECT_LT (soft, loud / 2.0) << "the second preset is the softer";
        EXPECT_GT (soft, 0.0);
    }
    EXPECT_TRUE (runQueuedMessages()) << "what the window's going asked of the host never ran";
    instance->releaseResources();
    instance.reset();
}

TEST_F (JuceHostedEditor, NamesTypedIntoTheToolbarRenameThePresetTheSubBankAndTheBank)
{
    ASSERT_NO_FATAL_FAILURE (writeFirstPreset (dataHome));
    const auto toolbarOf = [] (const juce::Image& frame) { return frame.getClippedImage ({ 0, 0, frame.getWidth(), 27 }); };
    const juce::Image firstToolbar = toolbarOf (expectedEditorFrame());

    juce::Image toolbar;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        std::unique_ptr<juce::AudioPluginInstance> instance = load();
        ASSERT_NE (nullptr, instance);
        {
            HostEditorWindow host (*instance);
            ASSERT_NE (nullptr, host.editor);
            const juce::Point<int> editorPosition = shownPosition (*host.editor);
            ToolbarUser user (display, pointer, editorPosition, [] (int milliseconds) { runHostFor (milliseconds); });
            ASSERT_TRUE (user.waitFor ([&] { return countDifferences (display.takeScreenshot(), editorPosition, firstToolbar) == 0; }))
                << "the editor does not show";
            ASSERT_NO_FATAL_FAILURE (user.renameEverything (dataHome));
            // The names reach the disk a moment before the screen.
            toolbar = user.steadyShot();
            saveArtefact (display.takeScreenshot(), "editor-juce-host-renamed.png");
            // The preset menu, to look at, and closed again.
            ASSERT_TRUE (user.click (toolbarSpots::presetMenu));
            saveArtefact (display.takeScreenshot(), "editor-juce-host-renamed-preset-menu.png");
            pointer.typeKey (XK_Escape);
            EXPECT_TRUE (user.waitFor ([&] { return countDifferences (display.takeScreenshot(), editorPosition, toolbar) == 0; }))
                << "the preset menu never closed";
        }
        EXPECT_TRUE (runQueuedMessages()) << "what the window's going asked of the host never ran";
        instance.reset();
    }
    // The toolbar shows the new names as the editor draws them on the store as it now stands.
    EXPECT_EQ (0, countDifferences (toolbar, {}, toolbarOf (expectedEditorFrame (true))));
}

} // namespace
} // namespace vornix::test
