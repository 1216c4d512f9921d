// The editor window opened and closed over and over in a host's window while another thread
// plays MIDI notes, renders audio and automates parameters, the editor's own among them, as
// a host's audio thread does: nothing that thread calls may reach a widget or an interface
// of a window that is gone (the sanitizer build checks every access).

#include "support/EditorInstance.h"
#include "EditorParameters.h"
#include "support/MachineNeeds.h"
#include "support/X11HostWindow.h"
#include "support/VstTestSupport.h"

#include "support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace vornix::test {
namespace {

TEST (EditorLifetime, OpensAndClosesAHundredTimesWhileAudioMidiAndAutomationRun)
{
    VirtualDisplay display;
    VORNIX_NEEDS_FROM_MACHINE (display.whyNot());
    EditorInstance vornix;
    X11HostWindow host (display.getName(), VornixEditor::windowWidth, VornixEditor::pageHeight);
    ASSERT_TRUE (host.isMapped());
    CVornix& synth = *vornix.instrument;
    synth.setSampleRate (44100.0f);
    synth.resume();

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    // One host block of MIDI each: a note ends, the next begins. Made before the thread
    // runs, so that the thread itself allocates nothing.
    constexpr int noteCount = 49;
    std::vector<MidiList> noteBlocks ((std::size_t) noteCount);
    std::vector<VstEvents*> noteLists;
    for (int block = 0; block < noteCount; ++block)
    {
        MidiList& notes = noteBlocks[(std::size_t) block];
        notes.add (0, 0x80, 36 + (block + noteCount - 1) % noteCount).add (16, 0x90, 36 + block, 100);
        noteLists.push_back (notes.list());
    }

    std::thread audio ([&] {
        constexpr int frames = 64;
        std::vector<float> silence (frames, 0.0f), left (frames), right (frames);
        float* inputs[] = { silence.data(), silence.data() };
        float* outputs[] = { left.data(), right.data() };
        // Automation of the instrument's own parameters and of the editor's (skin, pages,
        // sizes, a learn state), as a host's automation lane and the MIDI-learn state do, and
        // of what moves the synthesizer panel's flaps, opens its curve window and patches
        // the tracking processors and the filter.
        const int automated[] = { 12, 40, editorParam::kSkin, editorParam::kShowTop, editorParam::kShowAll,
                                  editorParam::kIncreaseHeight, editorParam::kDecreaseHeight,
                                  editorParam::kLearnStateOffset + 12, 263, editorParam::kOpenCurveWindow,
                                  editorParam::kOpenCurve0 + 1, 236, 196 };
        for (int block = 0; running.load(); ++block)
        {
            synth.processEvents (noteLists[(std::size_t) (block % noteCount)]);
            synth.processReplacing (inputs, outputs, frames);
            const int index = automated[block % (int) std::size (automated)];
            synth.setParameterAutomated (index, (float) (block % 3) * 0.4f);
            blocks.store (block + 1);
        }
    });

    // The audio thread runs thousands of blocks through every opening and closing: a
    // hundred of them meet it at every step of both.
    VornixEditor& editor = vornix.editor();
    for (int cycle = 0; cycle < 100; ++cycle)
    {
        ASSERT_TRUE (editor.open (host.getHandle()));
        vornix.tick();
        editor.idle();
        vornix.tick();
        host.drain();
        editor.close();
    }
    running.store (false);
    audio.join();
    EXPECT_GT (blocks.load(), 100);
}

} // namespace
} // namespace vornix::test
