// The built program on JACK as a user runs it, played from a sequencer plugged into its own
// MIDI port and recorded from its outputs by JACK clients of the test: notes sound at their
// own frames in their cycles, one period after they were sent, and every short note of a
// long run sounds while the machine is loaded. A note counts wherever JACK itself ran it in
// step (it told of no client late from before the note was sent until it was recorded,
// whichever client: the program's two, the sequencer, the recorder) and the recorder heard
// every cycle around it: there it must sound, and sound in time.

#include "HostedVornix.h"
#include "JackServer.h"

#include "ParameterIndex.h"
#include "PluginStateRecord.h"
#include "SettingsFile.h"
#include "SettingsKeys.h"

#include "support/MachineNeeds.h"
#include "support/TestFolders.h"
#include "support/ChildProcess.h"
#include "support/VirtualDisplay.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

using namespace standalone;
using namespace standalone::test;
using namespace vornix::test;

namespace {

constexpr int rate = 48000;
/** The program's engine renders in blocks of this many frames and starts a note at the first
    one from where the note lies. */
constexpr std::int64_t engineBlock = 44;
constexpr int a4 = 69;

/** The keyboard patch with its ADSR envelope for the sound itself: a note is a pulse whose start
    has one shape whatever an oscillator's phase, so that where it crosses a level shows
    where the note started, to the frame. */
constexpr Patch envelopePatch { { vornix::param::kVcaAudio1Cable, 16.0f } };     // the ADSR's output

/** All sound off on the first channel. */
TimedMidiMessage allSoundOff (std::uint32_t offset) { return { 0xb0, 120, 0, offset }; }

/** Where notes start in a recording of the envelope patch, whose notes are positive pulses:
    the first sample of each run above the threshold on either channel after at least `quiet`
    samples below it (the swing below zero after a pulse, through the output's DC blocker,
    starts nothing). */
std::vector<std::int64_t> onsetsOf (const std::vector<float>& left, const std::vector<float>& right, float threshold,
                                    std::int64_t quiet)
{
    std::vector<std::int64_t> onsets;
    std::int64_t below = quiet;
    for (size_t i = 0; i < left.size() && i < right.size(); ++i)
    {
        if (std::max (left[i], right[i]) > threshold)
        {
            if (below >= quiet)
                onsets.push_back ((std::int64_t) i);
            below = 0;
        }
        else
        {
            ++below;
        }
    }
    return onsets;
}

/** The loudest sample of either channel. */
float peakOf (const std::vector<float>& left, const std::vector<float>& right)
{
    float peak = 0.0f;
    for (size_t i = 0; i < left.size() && i < right.size(); ++i)
        peak = std::max ({ peak, std::abs (left[i]), std::abs (right[i]) });
    return peak;
}

/**
    The program started as a user starts it after choosing JACK's system outputs in its
    settings, playing a patch, on a JACK server and a display of the test's own; a recorder
    of the test's on the program's outputs and a sequencer of the test's on its MIDI port.
*/
class JackMidiPlay : public FreshXdgFolders
{
protected:
    static constexpr int startTimeout = 60000;     // a sanitizer build on a busy machine starts slowly

    void SetUp() override
    {
        VORNIX_NEEDS_FROM_MACHINE (display.whyNot());
        VORNIX_NEEDS_FROM_MACHINE (JackServer::whyNot());
    }

    /** The program quits as a user quits it, leaving JACK's graph before the server ends: a
        server that ends beside a client it cannot close in time is killed, and leaves its name
        in JACK's registry of servers, which has room for eight. */
    void TearDown() override
    {
        keyboard.reset();
        recorder.reset();
        watch.reset();
        quit();
    }

    /** Closes the program's window as a user does and waits until it has ended. */
    void quit()
    {
        if (program == nullptr || ! program->isRunning())
            return;
        if (const auto window = display.waitForWindow ("Vornix2", startTimeout))
            display.requestClose (window->id);
        EXPECT_TRUE (program->waitForExit (startTimeout).has_value()) << "the program does not quit";
    }

    /** The number of xruns JACK told, once it told every one it found so far and began a
        cycle with every client finished (see XrunWatch::settle); nothing when it stopped
        telling. A note played between two of them ran in step when both are the same. */
    std::optional<std::uint32_t> settle()
    {
        const auto told = watch->settle();
        EXPECT_TRUE (told.has_value()) << "JACK stopped telling how it ran its clients";
        return told;
    }

    /** Starts everything at the period given, recording for up to the seconds given. */
    void start (int period, std::initializer_list<Patch> patches, double seconds)
    {
        server = std::make_unique<JackServer> (rate, period, root.getChildFile ("jackd.log"));
        ASSERT_TRUE (server->isReady()) << root.getChildFile ("jackd.log").loadFileAsString();
        watch = std::make_unique<XrunWatch> (*server);
        ASSERT_TRUE (watch->isOpen()) << watch->getProblem();

        {
            SettingsFile settings (getSettingsFile ("Vornix2"));
            juce::XmlElement setup ("DEVICESETUP");
            setup.setAttribute ("deviceType", "JACK");
            setup.setAttribute ("audioOutputDeviceName", "system");
            setup.setAttribute ("audioInputDeviceName", "system");
            settings.setValue (settingsKeys::audioSetup, &setup);
            settings.setValue (settingsKeys::filterState, encodePluginState (makeStateRecord (programChunk (patches))));
        }

        program = std::make_unique<ChildProcess> (std::vector<std::string> { VORNIX_APP_FILE },
                                                  std::vector<std::string> { "DISPLAY=" + display.getName(), server->getEnvironment() },
                                                  root.getChildFile ("program.log"));

        // The recorder on what the program plays to the system's outputs.
        recorder = std::make_unique<JackRecorder> (*server, "recorder", seconds);
        ASSERT_TRUE (recorder->isOpen()) << recorder->getProblem();
        std::vector<std::string> outputs[2];
        ASSERT_TRUE (waitUntil (
            [&] {
                outputs[0] = recorder->connectionsOf ("system:playback_1");
                outputs[1] = recorder->connectionsOf ("system:playback_2");
                return outputs[0].size() == 1 && outputs[1].size() == 1;
            },
            [] {}, std::chrono::milliseconds (startTimeout)))
            << "the program does not play to JACK's system outputs\n" << log();
        ASSERT_TRUE (recorder->connect (outputs[0].front(), outputs[1].front())) << log();

        keyboard = std::make_unique<JackMidiKeyboard> (*server, "sequencer");
        ASSERT_TRUE (keyboard->isOpen()) << keyboard->getProblem();
        const std::string port = "Vornix2:midi_in";
        ASSERT_TRUE (waitUntil ([&] { return keyboard->hasPort (port); }, [] {}, std::chrono::milliseconds (startTimeout)))
            << "no JACK MIDI port " << port << "\n" << log();
        // Its client may not run yet: JACK connects only the ports of running clients.
        ASSERT_TRUE (waitUntil ([&] { return keyboard->connect (port); }, [] {})) << log();
    }

    /** Sends the messages in one cycle once the sequencer has gone out; the frame time of the
        cycle that carried them. */
    std::uint32_t sendInOneCycle (const std::vector<TimedMidiMessage>& messages)
    {
        const auto sent = keyboard->getSent();
        EXPECT_TRUE (keyboard->sendTogether (messages));
        EXPECT_TRUE (waitUntil ([&] { return keyboard->getSent() == sent + messages.size(); }, [] {}));
        return keyboard->getLastSendingCycle();
    }

    /** Waits for the sequencer's next cycles (JACK's time, however busy the machine). */
    void waitCycles (std::uint32_t cycles)
    {
        const auto until = keyboard->getCycles() + cycles;
        EXPECT_TRUE (waitUntil ([&] { return keyboard->getCycles() >= until; }, [] {}));
    }

    /** Waits until the recorder has recorded up to the position given (or its room is full). */
    void waitForRecording (std::int64_t position, double seconds)
    {
        const auto room = (size_t) (seconds * rate);
        EXPECT_TRUE (waitUntil ([&] {
            const auto recorded = recorder->getRecordedFrames();
            return (std::int64_t) recorded >= position || recorded >= room;
        }, [] {}));
    }

    std::string log() const { return root.getChildFile ("program.log").loadFileAsString().toStdString(); }

    VirtualDisplay display;
    std::unique_ptr<JackServer> server;
    std::unique_ptr<XrunWatch> watch;
    std::unique_ptr<ChildProcess> program;
    std::unique_ptr<JackRecorder> recorder;
    std::unique_ptr<JackMidiKeyboard> keyboard;
};

/** Threads that keep every core busy while they live, as other programs on a loaded machine. */
class CpuBurners
{
public:
    explicit CpuBurners (unsigned count)
    {
        for (unsigned i = 0; i < count; ++i)
            threads.emplace_back ([this] {
                double x = 1.0;
                while (! stop.load (std::memory_order_relaxed))
                    x = std::sqrt (x + 1.0);
                sink.store (x, std::memory_order_relaxed);
            });
    }

    ~CpuBurners()
    {
        stop.store (true);
        for (auto& thread : threads)
            thread.join();
    }

private:
    std::atomic<bool> stop { false };
    std::atomic<double> sink { 0.0 };
    std::vector<std::thread> threads;
};

} // namespace

TEST_F (JackMidiPlay, NotesFromASequencerSoundAtTheirOwnFramesOnePeriodAfterTheyWereSent)
{
    // Periods long enough for a loaded machine to run most cycles in time.
    constexpr int period = 1024;
    constexpr double seconds = 90.0;
    ASSERT_NO_FATAL_FAILURE (start (period, { keyboardPatch, envelopePatch }, seconds));

    // Cycles carry notes: at their first frame, the next, the last and between, and two in a
    // cycle, the first cut by all sound off before the second (a note lasts longer than a
    // cycle). Each note is released as it is struck: the instrument plays it all the same. All
    // sound off a few cycles before each leaves silence to start from. Until fifty such cycles
    // ran in step by JACK's word and were heard in step by the recorder (where it missed a
    // cycle or ran late, what it holds is not what the program played then), or the recorder
    // has no more room.
    const std::vector<std::vector<std::uint32_t>> offsets = { { 0 },     { 1 },         { 100 },        { 255 },     { 1023 },
                                                              { 0, 160 }, { 1, 255 }, { 100, 1023 }, { 95, 255 }, { 0, 500, 1023 } };
    struct Cycle
    {
        std::uint32_t sentIn;               // JACK's frame time at its start
        std::int64_t start;                 // in the recording
        std::vector<std::uint32_t> offsets;
        bool jackInStep;
    };
    std::vector<Cycle> played;
    const auto counts = [&] (const Cycle& cycle) {
        return cycle.jackInStep && cycle.start >= 4 * period
            && recorder->heardThroughout ((size_t) (cycle.start - 4 * period), (size_t) (cycle.start + 8 * period));
    };
    constexpr size_t wanted = 50;
    const auto room = (size_t) (seconds * rate) - 16 * period;
    while ((size_t) std::count_if (played.begin(), played.end(), counts) < wanted && recorder->getRecordedFrames() < room && ! HasFailure())
    {
        const auto before = settle();
        sendInOneCycle ({ allSoundOff (0) });
        waitCycles (3);
        const auto& notes = offsets[played.size() % offsets.size()];
        std::vector<TimedMidiMessage> messages;
        for (const auto offset : notes)
        {
            if (! messages.empty())
                messages.push_back (allSoundOff (offset - 65));
            messages.push_back ({ 0x90, (std::uint8_t) a4, 100, offset });
            messages.push_back ({ 0x80, (std::uint8_t) a4, 0, offset });
        }
        const auto sentIn = sendInOneCycle (messages);
        Cycle cycle { sentIn, recorder->positionOf (sentIn), notes, false };
        waitForRecording (cycle.start + 8 * period, seconds);
        const auto after = watch->told();
        cycle.jackInStep = before && after && *before == *after;
        played.push_back (cycle);
    }
    ASSERT_NO_FATAL_FAILURE (quit());
    std::vector<Cycle> cycles;
    std::copy_if (played.begin(), played.end(), std::back_inserter (cycles), counts);
    ASSERT_EQ (wanted, cycles.size()) << "JACK ran the clients, or the recorder heard, only " << cycles.size() << " of the " << played.size()
                                      << " cycles played in step in the " << seconds << " s the recorder holds";

    const auto left = recorder->recorded (0), right = recorder->recorded (1);
    const float peak = peakOf (left, right);
    ASSERT_GT (peak, 0.01f) << "nothing reached JACK\n" << log();
    const auto onsets = onsetsOf (left, right, 0.2f * peak, 30);

    // Each note: its onset one period after it was sent, within the engine's block (and the
    // level's rise after the note's start, the same for every note).
    struct Heard
    {
        std::int64_t onset, delay;
    };
    std::vector<Heard> notes;
    std::ostringstream delays;
    for (const auto& cycle : cycles)
    {
        std::vector<std::int64_t> found;
        for (const auto onset : onsets)
            if (onset >= cycle.start && onset < cycle.start + 3 * period)
                found.push_back (onset);
        std::ostringstream sent;
        for (const auto offset : cycle.offsets)
            sent << " " << offset;
        if (found.size() != cycle.offsets.size())
        {
            const auto later = std::count_if (onsets.begin(), onsets.end(), [&] (auto onset) { return onset >= cycle.start + 3 * period && onset < cycle.start + 8 * period; });
            ADD_FAILURE() << "the cycle at frame " << cycle.sentIn << " (" << cycle.start << " in the recording), which JACK ran in step, carried notes at its frames"
                          << sent.str() << " and sounded " << found.size() << " of them in time, "
                          << (later > 0 ? std::to_string (later) + " late (more than two periods after their own)" : std::string ("the rest never"));
            continue;
        }
        for (size_t i = 0; i < found.size(); ++i)
        {
            const auto delay = found[i] - (cycle.start + cycle.offsets[i] + period);
            delays << " " << cycle.offsets[i] << ":" << delay;
            notes.push_back ({ found[i], delay });
        }
    }
    std::cout << cycles.size() << " of " << played.size() << " cycles ran in step by JACK's word" << std::endl;
    std::cout << "offset in the cycle:frames from one period after it to the onset," << delays.str() << std::endl;
    ASSERT_FALSE (notes.empty());

    const auto [shortest, longest] = std::minmax_element (notes.begin(), notes.end(), [] (auto& a, auto& b) { return a.delay < b.delay; });
    EXPECT_GE (shortest->delay, 0) << "a note sounds before one period";
    EXPECT_LT (longest->delay, 2 * engineBlock) << "a note sounds later than one period and one engine block";
    EXPECT_LT (longest->delay - shortest->delay, engineBlock) << "the notes' distances are not kept";

    // Through what the recorder heard in step, every onset lies on one grid of the engine's
    // blocks: each note starts exactly at the first block from one period after it was sent.
    for (size_t i = 1; i < notes.size(); ++i)
    {
        if (! recorder->heardThroughout ((size_t) notes[i - 1].onset, (size_t) notes[i].onset))
            continue;
        EXPECT_EQ (0, (notes[i].onset - notes[i - 1].onset) % engineBlock) << "onsets at " << notes[i - 1].onset << " and " << notes[i].onset;
    }
}

TEST_F (JackMidiPlay, EveryRepeatedShortNoteSoundsWhileTheMachineIsLoaded)
{
    // Periods long enough for a loaded machine to run most cycles in time.
    constexpr int period = 1024;
    constexpr double seconds = 120.0;
    ASSERT_NO_FATAL_FAILURE (start (period, { keyboardPatch, envelopePatch }, seconds));

    // A4 again and again, 2 cycles on (43 ms) and 3 off, timed by JACK's cycles, while other
    // threads keep every core busy; until sixty notes ran in step by JACK's word and were heard
    // in step by the recorder, or the recorder has no more room. All sound off after each
    // release leaves silence for the next note even when JACK lost the release.
    struct Note
    {
        std::uint32_t struck, released;     // JACK's frame times of the cycles that carried them
        std::int64_t on, off;               // in the recording
        bool jackInStep;
        bool fromSilence;                   // JACK ran the note before in step too, its all sound off included
    };
    std::vector<Note> played;
    const auto heardAround = [&] (std::int64_t sent) {
        return sent >= 2 * period && recorder->heardThroughout ((size_t) (sent - 2 * period), (size_t) (sent + 10 * period));
    };
    const auto counts = [&] (const Note& note) { return note.jackInStep && note.fromSilence && heardAround (note.on) && heardAround (note.off); };
    constexpr size_t wanted = 60;
    const auto room = (size_t) (seconds * rate) - 24 * period;
    {
        const CpuBurners burners (std::max (1u, std::thread::hardware_concurrency()));
        while ((size_t) std::count_if (played.begin(), played.end(), counts) < wanted && recorder->getRecordedFrames() < room && ! HasFailure())
        {
            const auto before = settle();
            const auto struck = sendInOneCycle ({ { 0x90, (std::uint8_t) a4, 100, 0 } });
            waitCycles (2);
            const auto released = sendInOneCycle ({ { 0x80, (std::uint8_t) a4, 0, 0 } });
            waitCycles (1);
            sendInOneCycle ({ allSoundOff (0) });
            Note note { struck, released, recorder->positionOf (struck), recorder->positionOf (released), false, played.empty() || played.back().jackInStep };
            waitForRecording (note.off + 12 * period, seconds);
            const auto after = watch->told();
            note.jackInStep = before && after && *before == *after;
            played.push_back (note);
        }
    }
    ASSERT_NO_FATAL_FAILURE (quit());
    std::vector<Note> notes;
    std::copy_if (played.begin(), played.end(), std::back_inserter (notes), counts);
    ASSERT_EQ (wanted, notes.size()) << "JACK ran the clients, or the recorder heard, only " << notes.size() << " of the " << played.size()
                                     << " notes played in step in the " << seconds << " s the recorder holds";

    // One onset each, between the note's strike and one period after its release, at half
    // the level of a note: the middle of the notes' peaks, as most notes sound alone in their
    // place (a note JACK ran late may sound over another).
    const auto left = recorder->recorded (0), right = recorder->recorded (1);
    const auto peakAt = [&] (const Note& note) {
        return peakOf ({ left.begin() + note.on, left.begin() + note.off + period }, { right.begin() + note.on, right.begin() + note.off + period });
    };
    std::vector<float> peaks;
    for (const auto& note : notes)
        peaks.push_back (peakAt (note));
    std::nth_element (peaks.begin(), peaks.begin() + (std::ptrdiff_t) peaks.size() / 2, peaks.end());
    const float level = peaks[peaks.size() / 2];
    ASSERT_GT (level, 0.01f) << "nothing reached JACK\n" << log();
    const auto onsets = onsetsOf (left, right, 0.5f * level, 240);

    std::cout << notes.size() << " of " << played.size() << " notes ran in step by JACK's word" << std::endl;
    for (const auto& note : notes)
    {
        const auto started = std::count_if (onsets.begin(), onsets.end(), [&] (auto onset) { return onset >= note.on && onset < note.off + period; });
        const auto later = std::count_if (onsets.begin(), onsets.end(), [&] (auto onset) { return onset >= note.off + period && onset < note.off + 10 * period; });
        EXPECT_EQ (1, started) << "the note struck in the cycle at frame " << note.struck << " (" << note.on << " in the recording) and released in the one at "
                               << note.released << ", which JACK ran in step, started " << started << " times in time"
                               << (started == 0 && later > 0 ? ", and late, after its release" : "") << " (its peak " << peakAt (note) << ", a note's " << level << ")";
    }
}
