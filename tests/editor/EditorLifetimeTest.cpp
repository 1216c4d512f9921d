// The editor window opened and closed over and over in a host's window while another thread
// plays MIDI notes, renders audio and automates parameters, the editor's own among them, as
// a host's audio thread does: nothing that thread calls may reach a widget or an interface
// of a window that is gone (the sanitizer build checks every access).

#include "EditorInstance.h"
#include "EditorParameters.h"
#include "X11HostWindow.h"

#include "support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace vornix::test {
namespace {

/** One host block of MIDI: a note ends, the next begins. Made before the thread runs, so
    that the thread itself allocates nothing. */
struct NoteBlock
{
    explicit NoteBlock (int block) : storage (sizeof (VstEvents) + 2 * sizeof (VstEvent*), 0)
    {
        const int note = 36 + block % 49;
        const int previous = 36 + (block + 48) % 49;
        events[0] = midi (0, 0x80, previous, 0);
        events[1] = midi (16, 0x90, note, 100);
        auto* list = reinterpret_cast<VstEvents*> (storage.data());
        list->numEvents = 2;
        list->events[0] = reinterpret_cast<VstEvent*> (&events[0]);
        list->events[1] = reinterpret_cast<VstEvent*> (&events[1]);
    }

    VstEvents* list() { return reinterpret_cast<VstEvents*> (storage.data()); }

    static VstMidiEvent midi (int offset, int status, int data1, int data2)
    {
        VstMidiEvent e {};
        e.type = kVstMidiType;
        e.byteSize = sizeof (VstMidiEvent);
        e.deltaFrames = offset;
        e.midiData[0] = (unsigned char) status;
        e.midiData[1] = (unsigned char) data1;
        e.midiData[2] = (unsigned char) data2;
        return e;
    }

    VstMidiEvent events[2] {};
    std::vector<char> storage;
};

TEST (EditorLifetime, OpensAndClosesAHundredTimesWhileAudioMidiAndAutomationRun)
{
    VirtualDisplay display;
    if (! display.isReady())
        GTEST_SKIP() << "no virtual X display (Xvfb)";
    EditorInstance vornix;
    X11HostWindow host (display.getName(), VornixEditor::windowWidth, VornixEditor::pageHeight);
    ASSERT_TRUE (host.isMapped());
    CVornix& synth = *vornix.instrument;
    synth.setSampleRate (44100.0f);
    synth.resume();

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::vector<NoteBlock> noteBlocks;
    noteBlocks.reserve (49);
    for (int block = 0; block < 49; ++block)
        noteBlocks.emplace_back (block);

    std::thread audio ([&] {
        constexpr int frames = 64;
        std::vector<float> silence (frames, 0.0f), left (frames), right (frames);
        float* inputs[] = { silence.data(), silence.data() };
        float* outputs[] = { left.data(), right.data() };
        // Automation of the instrument's own parameters and of the editor's (skin, pages,
        // sizes, a learn state), as a host's automation lane and the MIDI-learn state do.
        const int automated[] = { 12, 40, editorParam::kSkin, editorParam::kShowTop, editorParam::kShowAll,
                                  editorParam::kIncreaseHeight, editorParam::kDecreaseHeight,
                                  editorParam::kLearnStateOffset + 12 };
        for (int block = 0; running.load(); ++block)
        {
            synth.processEvents (noteBlocks[(std::size_t) (block % 49)].list());
            synth.processReplacing (inputs, outputs, frames);
            const int index = automated[block % (int) std::size (automated)];
            synth.setParameterAutomated (index, (float) (block % 3) * 0.4f);
            blocks.store (block + 1);
        }
    });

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
