/*
 * Sends notes, pedal and mode changes to an allocated engine and checks which voice takes each
 * key, when its gate opens and closes, and how its pitch glides. A note is only queued in the note
 * ring when it is sent; the voices take it when a block is rendered, so tests render before they
 * look. Gates are sampled once per block, which makes the block the unit of all lengths here. The
 * NoteRing tests work on the queue itself: refusal when full, the mark a refused note-off leaves,
 * and several threads writing while one reads.
 */
#include "VoiceStageFixture.h"

#include <thread>

using namespace vornix;
using namespace vornix::test;

namespace {

struct Step
{
    char op;     ///< '+' note-on, '-' note-off, 'b' blocks, 's' sustain, 'x' all notes off,
                 ///< 'o' all sound off, 'r' note-ons of keys a..b, 'f' note-offs of keys a..b
    int a = 0;
    // Last key of the range, included; only 'r' and 'f' read it.
    int b = 0;
};

// One row of the table below: how the voices are set up, what is played, and the state expected
// three blocks after the last step.
struct NoteScenario
{
    const char* name;
    int mode;          ///< 0 mono, 1 unison, 2 poly
    int voices;
    int legato;
    std::vector<Step> steps;
    // Its length is also the expected number of active voices: one entry for mono, even with 8
    // voices requested. A voice that was never played shows -1.
    std::vector<int> keys;    ///< voice keys afterwards (negative: released)
    std::vector<int> rises;   ///< gate rises per voice over the scenario
    std::vector<int> falls;
    // Keys still down, not voices sounding, so it can exceed the number of voices.
    int held;
};

// The first poly note goes to voice 1, the one after voice 0, so with three voices 60, 62 and 64
// land in voices 1, 2 and 0. In the second row 65 then steals voice 1: its gate falls and rises
// again, and four keys are held by three voices. Keys 21 to 84 are 64 notes, just enough to fill
// the ring. Note-offs that find it full are not queued one by one but turn into a release of
// everything, which is why those rows end with no key held.
const NoteScenario kScenarios[] = {
    { "poly rotates from the voice after the last one", 2, 3, 0,
      { { '+', 60 }, { '+', 62 }, { '+', 64 } },
      { 64, 60, 62 }, { 1, 1, 1 }, { 0, 0, 0 }, 3 },
    { "poly steals the voice after the last assigned one", 2, 3, 0,
      { { '+', 60 }, { '+', 62 }, { '+', 64 }, { 'b', 1 }, { '+', 65 } },
      { 64, 65, 62 }, { 1, 2, 1 }, { 0, 1, 0 }, 4 },
    { "poly reuses a released voice", 2, 3, 0,
      { { '+', 60 }, { '+', 62 }, { 'b', 1 }, { '-', 60 }, { 'b', 5 }, { '+', 67 } },
      { 67, -60, 62 }, { 1, 1, 1 }, { 0, 1, 0 }, 2 },
    { "a held key pressed again re-attacks its voice", 2, 3, 0,
      { { '+', 60 }, { 'b', 1 }, { '+', 60 } },
      { -1, 60, -1 }, { 0, 2, 0 }, { 0, 1, 0 }, 1 },
    { "unison: a lower key takes over, a higher one does not, release returns", 1, 4, 0,
      { { '+', 60 }, { 'b', 1 }, { '+', 64 }, { 'b', 1 }, { '+', 55 }, { 'b', 2 }, { '-', 55 } },
      { 60, 60, 60, 60 }, { 2, 2, 2, 2 }, { 1, 1, 1, 1 }, 2 },
    { "unison: releasing the lowest key moves to the next held one", 1, 4, 0,
      { { '+', 60 }, { '+', 64 }, { 'b', 1 }, { '-', 60 } },
      { 64, 64, 64, 64 }, { 1, 1, 1, 1 }, { 0, 0, 0, 0 }, 1 },
    { "mono legato changes pitch only", 0, 8, 1,
      { { '+', 60 }, { 'b', 1 }, { '+', 55 } },
      { 55 }, { 1 }, { 0 }, 2 },
    { "mono without legato re-attacks", 0, 8, 0,
      { { '+', 60 }, { 'b', 1 }, { '+', 55 } },
      { 55 }, { 2 }, { 1 }, 2 },
    { "sustain holds the gate after the key is released", 2, 3, 0,
      { { 's', 1 }, { '+', 60 }, { 'b', 1 }, { '-', 60 }, { 'b', 2 } },
      { -1, -60, -1 }, { 0, 1, 0 }, { 0, 0, 0 }, 0 },
    { "releasing sustain drops the held gate", 2, 3, 0,
      { { 's', 1 }, { '+', 60 }, { 'b', 1 }, { '-', 60 }, { 'b', 2 }, { 's', 0 } },
      { -1, -60, -1 }, { 0, 1, 0 }, { 0, 1, 0 }, 0 },
    { "all notes off releases every voice", 2, 3, 0,
      { { '+', 60 }, { '+', 62 }, { 'b', 1 }, { 'x' } },
      { -1, -60, -62 }, { 0, 1, 1 }, { 0, 1, 1 }, 0 },
    { "a note-off of key 1 is not all notes off", 2, 3, 0,
      { { '+', 60 }, { '+', 62 }, { 'b', 1 }, { '-', 1 } },
      { -1, 60, 62 }, { 0, 1, 1 }, { 0, 0, 0 }, 2 },
    { "a flood of 128 note-offs at one offset leaves nothing hanging", 2, 3, 0,
      { { '+', 60 }, { '+', 62 }, { '+', 64 }, { 'b', 1 }, { 'f', 0, 127 } },
      { -64, -60, -62 }, { 1, 1, 1 }, { 1, 1, 1 }, 0 },
    { "64 note-ons and their 64 note-offs at one offset", 2, 3, 0,
      { { 'r', 21, 84 }, { 'f', 21, 84 } },
      { -83, -84, -82 }, { 0, 0, 0 }, { 0, 0, 0 }, 0 },
    { "a full ring refuses a note-on and loses none of the queued ones", 2, 3, 0,
      { { 'r', 21, 84 }, { '+', 100 } },
      { 83, 84, 82 }, { 1, 1, 1 }, { 0, 0, 0 }, 64 },
    { "a note released in the block it starts opens its gate, then closes it", 2, 3, 0,
      { { '+', 60 }, { '-', 60 }, { 'b', 3 } },
      { -1, -60, -1 }, { 0, 1, 0 }, { 0, 1, 0 }, 0 },
    { "so does a mono note", 0, 8, 0,
      { { '+', 60 }, { '-', 60 }, { 'b', 3 } },
      { -60 }, { 1 }, { 1 }, 0 },
    { "a note struck while a shorter one plays out its length takes its own attack", 0, 8, 0,
      { { '+', 60 }, { '-', 60 }, { 'b', 2 }, { '+', 62 } },
      { 62 }, { 2 }, { 1 }, 1 },
    { "a re-attack released in the block it starts drops the gate, then opens and closes it", 2, 3, 0,
      { { '+', 60 }, { 'b', 1 }, { '+', 60 }, { '-', 60 }, { 'b', 4 } },
      { -1, -60, -1 }, { 0, 2, 0 }, { 0, 2, 0 }, 0 },
    { "with the pedal down a note released at once is held", 2, 3, 0,
      { { 's', 1 }, { '+', 60 }, { '-', 60 }, { 'b', 2 } },
      { -1, -60, -1 }, { 0, 1, 0 }, { 0, 0, 0 }, 0 },
    { "all notes off in the block a note starts releases it at once", 2, 3, 0,
      { { '+', 60 }, { 'x' } },
      { -1, -60, -1 }, { 0, 0, 0 }, { 0, 0, 0 }, 0 },
    { "all sound off releases every note, deferred ones too, and closes the gates under the pedal", 2, 3, 0,
      { { 's', 1 }, { '+', 60 }, { 'b', 1 }, { '-', 60 }, { '+', 62 }, { '-', 62 }, { 'o' } },
      { -1, -60, -62 }, { 0, 1, 0 }, { 0, 1, 0 }, 0 },
    { "after all sound off the pedal, still down, holds the next notes", 2, 3, 0,
      { { 's', 1 }, { '+', 60 }, { 'b', 1 }, { 'o' }, { 'b', 1 }, { '+', 62 }, { 'b', 1 }, { '-', 62 }, { 'b', 8 } },
      { -1, -60, -62 }, { 0, 1, 1 }, { 0, 1, 0 }, 0 },
};

// Counts gate edges by comparing each block's gate with the one before. The last state is kept
// between calls, so an edge that falls between two steps of a scenario is counted as well.
struct GateCounter
{
    bool high[kMaxVoices] {};
    int rises[kMaxVoices] {};
    int falls[kMaxVoices] {};

    void render (SynthEngine& e, int blocks)
    {
        for (int b = 0; b < blocks; ++b)
        {
            renderBlocks (e, 1);
            for (int v = 0; v < kMaxVoices; ++v)
            {
                const bool now = gateHigh (e, v);
                // Both counts need the previous block's state, so high[v] is replaced only after
                // them.
                rises[v] += now && ! high[v];
                falls[v] += ! now && high[v];
                high[v] = now;
            }
        }
    }
};

void sendSustain (SynthEngine& e, int on)
{
    SynthEngine::command (e, cmd::Sustain { on });
}

void sendLegato (SynthEngine& e, int legato)
{
    // Legato travels in the portamento message, so sending it also sets the glide, here to zero.
    SynthEngine::command (e, cmd::Portamento { legato, 0, 0.0f });
}

} // namespace

TEST (NoteAssignment, Scenarios)
{
    for (const auto& scenario : kScenarios)
    {
        SCOPED_TRACE (scenario.name);
        // A fresh engine for each row, since the voice that takes the next note depends on the
        // notes played before.
        AllocatedEngine e;
        connectDefaults (*e);
        setVoiceMode (*e, scenario.mode, scenario.voices);
        sendLegato (*e, scenario.legato);
        GateCounter gates;
        // Takes in the setup commands and gives the counter its starting state before the first
        // note.
        gates.render (*e, 1);

        for (const auto& step : scenario.steps)
        {
            switch (step.op)
            {
                case '+': sendNote (*e, step.a, true); break;
                case '-': sendNote (*e, step.a, false); break;
                case 'b': gates.render (*e, step.a); break;
                case 's': sendSustain (*e, step.a); break;
                // Note -1 with the gate off stands for all notes off. A note-off of key 1 has to
                // stay distinct from it, which a row of its own checks.
                case 'x': sendNote (*e, -1, false); break;
                case 'o': SynthEngine::command (*e, cmd::AllSoundOff {}); break;
                case 'r': for (int k = step.a; k <= step.b; ++k) sendNote (*e, k, true); break;
                case 'f': for (int k = step.a; k <= step.b; ++k) sendNote (*e, k, false); break;
                default: FAIL() << step.op;
            }
        }
        // Notes sent by the last step are still queued. A re-attack needs a second block as well:
        // the gate is closed for one block and opens in the next.
        gates.render (*e, 3);

        for (size_t v = 0; v < scenario.keys.size(); ++v)
        {
            EXPECT_EQ (scenario.keys[v], e->voices.key[v]) << "voice " << v;
            EXPECT_EQ (scenario.rises[v], gates.rises[v]) << "voice " << v;
            EXPECT_EQ (scenario.falls[v], gates.falls[v]) << "voice " << v;
        }
        EXPECT_EQ (scenario.held, e->ring.heldCount);
        EXPECT_EQ (e->voices.activeCount.load(), (int) scenario.keys.size());
    }
}

TEST (NoteAssignment, ANoteOfAnyLengthIsPlayedForAtLeastTheShortestNote)
{
    constexpr int shortest = 5;   // blocks: 5 ms at 44.1 kHz

    // How the voices take a note, and whether the key struck is already held (a new attack,
    // which first closes the gate for a block).
    struct Setting
    {
        const char* name;
        int mode;       ///< 0 mono, 1 unison, 2 poly
        int legato;
        int gateMode;
        bool struckAgain;
    };
    const Setting settings[] = {
        { "poly", 2, 0, kGateModeOff, false },
        { "mono", 0, 0, kGateModeOff, false },
        { "mono legato", 0, 1, kGateModeOff, false },
        { "unison", 1, 0, kGateModeOff, false },
        { "keyboard gate, its clock high", 2, 0, kGateModeKeyboardGate, false },
        { "a held key struck again", 2, 0, kGateModeOff, true },
        { "a held mono key struck again", 0, 0, kGateModeOff, true },
    };

    for (const Setting& setting : settings)
    {
        // Lengths below, at and above the shortest note. With 0 the note-off is queued before any
        // block has taken the note-on.
        for (int length : { 0, 1, 2, 4, 5, 6, 9 })   // blocks between the note-on and the note-off
        {
            SCOPED_TRACE (std::string (setting.name) + ", released after " + std::to_string (length) + " blocks");
            AllocatedEngine e;
            connectDefaults (*e);
            setVoiceMode (*e, setting.mode, 4, setting.gateMode);
            sendLegato (*e, setting.legato);
            // The wheel at full as the auto-repeat clock: always high.
            SynthEngine::connect (*e, kOutWheel, kInAutoRepeatClock);
            SynthEngine::command (*e, cmd::Wheel { 1.0f });
            renderBlocks (*e, 4);

            sendNote (*e, 60, true);
            if (setting.struckAgain)
            {
                // Lets the first stroke open the gate, so that the second one is a new attack on a
                // playing voice. Recording starts only after it.
                renderBlocks (*e, 3);
                sendNote (*e, 60, true);
            }
            const int v = setting.mode == 2 ? 1 : 0;   // poly starts after voice 0

            // The gate, block by block from the note on: its last open run is the note's.
            std::vector<bool> open;
            for (int b = 0; b < length; ++b)
            {
                renderBlocks (*e, 1);
                open.push_back (gateHigh (*e, v));
            }
            sendNote (*e, 60, false);
            // Runs on while the gate is open or has not opened yet, as with length 0, where
            // nothing was recorded so far. The limit of 15 further blocks ends the loop if the
            // gate hangs.
            do
            {
                renderBlocks (*e, 1);
                open.push_back (gateHigh (*e, v));
            } while ((open.back() || std::count (open.begin(), open.end(), true) == 0) && open.size() < (size_t) (length + 3 * shortest));
            ASSERT_FALSE (open.back()) << "the gate never closes";
            // The last block is closed, so the search goes back from the one before it to the
            // closed block ahead of the run. For 0 1 1 1 1 1 0 it stops 6 places from the end, and
            // 6 - 1 = 5 open blocks. If no closed block comes first, it stops at rend() and the
            // count still holds.
            const auto lastClosed = std::find (open.rbegin() + 1, open.rend(), false);
            const auto run = lastClosed - open.rbegin() - 1;

            // A new attack's closed block is part of the note, but not of its open gate.
            const int played = setting.struckAgain ? std::max (length - 1, 0) : length;
            // Short notes are stretched to 5 blocks, longer ones keep their length. Struck again
            // and released after 9 blocks, a note has 1 closed and 8 open blocks.
            EXPECT_EQ (std::max (played, shortest), run);
            for (int u = 0; u < 4; ++u)
                EXPECT_EQ (kGateRequestOff, e->voices.gateRequest[u].load()) << "voice " << u;
        }
    }
}

// A block is 44 samples, so 5 ms are 110 / 44 = 2.5 blocks at 22050 Hz, just over the half and
// rounded to 3; 240 / 44 = 5.45, or 5, at 48 kHz; and 480 / 44 = 10.9, or 11, at 96 kHz.
TEST (NoteAssignment, TheShortestNoteLastsFiveMillisecondsAtEveryRate)
{
    for (const auto& [rate, blocks] : { std::pair { 22050.0f, 3 }, { 44100.0f, 5 }, { 48000.0f, 5 }, { 96000.0f, 11 } })
    {
        SCOPED_TRACE (rate);
        AllocatedEngine e (rate);
        connectDefaults (*e);
        sendNote (*e, 60, true);
        sendNote (*e, 60, false);
        int open = 0;
        // 20 blocks are more than the longest expected note, so the gate has closed again within
        // them.
        for (int b = 0; b < 20; ++b)
        {
            renderBlocks (*e, 1);
            open += gateHigh (*e, 1) ? 1 : 0;
        }
        EXPECT_EQ (blocks, open);   // blocks of 44 samples nearest to 5 ms
    }
}

TEST (NoteAssignment, VoiceModeChangeReleasesEveryNoteBeforeTheNextNotes)
{
    AllocatedEngine e;
    connectDefaults (*e);
    setVoiceMode (*e, 2, 4);
    sendNote (*e, 60, true);
    sendNote (*e, 62, true);
    renderBlocks (*e, 2);

    // a note queued before the change still plays, in the new mode
    sendNote (*e, 67, true);
    // Changes from poly to mono with 67 still in the ring. Mono plays one voice, so the active
    // count drops to 1 at once, before the next block.
    setVoiceMode (*e, 0, 4);
    EXPECT_EQ (1, e->voices.activeCount.load());
    EXPECT_EQ (kAllVoicesAssignment, e->ring.assignmentMode);
    renderBlocks (*e, 2);
    EXPECT_EQ (67, e->voices.key[0]);
    EXPECT_TRUE (gateHigh (*e, 0));
    for (int v = 1; v < 4; ++v)
    {
        // Released voices hold their key negated, so no positive key may be left outside voice 0.
        EXPECT_LE (e->voices.key[v], 0) << v;
        EXPECT_EQ (0, e->voices.gateRequest[v].load()) << v;
    }
    // Only 67 counts: 60 and 62 were released by the change although their note-offs never came.
    EXPECT_EQ (1, e->ring.heldCount);
}

TEST (NoteAssignment, VoiceCountIsClampedWhereverItArrives)
{
    AllocatedEngine e;
    // Counts are kept within 1 to 32. The limited value has to reach the voices and the envelopes
    // alike, since both run over their arrays by it.
    for (const auto& [requested, expected] : { std::pair { 0, 1 }, { -7, 1 }, { 40, 32 }, { 5, 5 } })
    {
        setVoiceMode (*e, 2, requested);
        EXPECT_EQ (expected, e->voices.requestedCount) << requested;
        EXPECT_EQ (expected, e->voices.activeCount.load()) << requested;
        EXPECT_EQ (expected, e->adsr.voices.load()) << requested;
    }
    SynthEngine::setVoiceCount (*e, 0);
    EXPECT_EQ (1, e->voices.activeCount.load());
    SynthEngine::setVoiceCount (*e, 99);
    EXPECT_EQ (32, e->voices.activeCount.load());

    // with 32 voices every slot takes notes and renders without leaving its arrays
    connectDefaults (*e);
    // 40 keys for 32 voices: the last eight steal voices that are already taken, so the rotation
    // wraps past the final slot.
    for (int k = 21; k < 21 + 40; ++k)
        sendNote (*e, k, true);
    renderBlocks (*e, 3);
    for (int v = 0; v < kMaxVoices; ++v)
        EXPECT_TRUE (gateHigh (*e, v)) << v;
}

TEST (NoteAssignment, GlideStartsFromTheGlideKeyAndNegativeTimesDoNotGlide)
{
    struct Case
    {
        float time;
        std::vector<float> pitches;   // sounding pitch of the voice per block
    };
    // 127 / (6.35 x 10) = 2 semitones per block, from the glide start key 72 down to 60
    const Case cases[] = {
        { 6.35f, { 70, 68, 66, 64, 62, 60, 60 } },
        { -6.35f, { 60, 60, 60 } },
        { 0.0f, { 60, 60 } },
    };
    for (const auto& c : cases)
    {
        AllocatedEngine e;
        connectDefaults (*e);
        // The glide is switched on; only the time differs between the cases. A time of zero or
        // less has to start on the key itself.
        SynthEngine::command (*e, cmd::Portamento { 0, 1, c.time });
        sendNote (*e, 60, true);
        for (size_t b = 0; b < c.pitches.size(); ++b)
        {
            renderBlocks (*e, 1);
            // The keyboard voltage counts octaves from key 60, so the first block's pitch 70 reads
            // 10 / 12 = 0.83. The repeated 60 at the end checks that the glide stops at its
            // target.
            EXPECT_NEAR ((c.pitches[b] - 60.0f) / 12.0f, keyboardVoltage4 (*e, 1), 1e-5) << c.time << " block " << b;
        }
    }
}

TEST (NoteAssignment, NotesWithin200MsGlideFromTheFirstKey)
{
    AllocatedEngine e;
    connectDefaults (*e);
    // The time is 127 / 40 = 3.175, and 127 / (3.175 x 10) gives the 4 semitones.
    SynthEngine::command (*e, cmd::Portamento { 0, 1, 127.0f / 10.0f / 4.0f });   // 4 semitones per block

    sendNote (*e, 60, true);      // first note: the previous glide key (72), and 60 becomes it
    renderBlocks (*e, 10);
    sendNote (*e, 48, true);      // 10 blocks later: glides from 60
    renderBlocks (*e, 1);
    EXPECT_EQ (48, e->voices.key[2]);
    // One block into the glide from 60 down to 48: 60 - 4 = 56.
    EXPECT_NEAR ((56.0f - 60.0f) / 12.0f, keyboardVoltage4 (*e, 2), 1e-5);

    // Passes the 200 ms, counted in blocks, since the last note.
    renderBlocks (*e, e->ring.threshold);
    sendNote (*e, 70, true);      // more than 200 ms later: still from 60, and 70 becomes the glide key
    renderBlocks (*e, 1);
    EXPECT_EQ (70, e->voices.key[0]);
    EXPECT_NEAR ((64.0f - 60.0f) / 12.0f, keyboardVoltage4 (*e, 0), 1e-5);
    EXPECT_EQ (70, e->ring.glideStartKey);
}

// Fills the ring and checks the order in which a reader gets what was queued, what was refused and
// what came later.
TEST (NoteRing, RefusedNoteOffsReleaseEverythingWhereTheyBelonged)
{
    NoteRing ring;
    NoteRing::clearEvents (ring);
    for (int k = 0; k < kNoteRingSize; ++k)
        ASSERT_TRUE (NoteRing::push (ring, 21 + k, 1));
    EXPECT_FALSE (NoteRing::push (ring, 100, 1));    // a note-on is dropped
    EXPECT_FALSE (NoteRing::push (ring, -30, 1));    // a note-off is remembered

    std::vector<int> taken;
    // The first call pushes 99 while the drain is still running. It must be delivered neither in
    // this drain nor ahead of the release left by the refused note-off.
    auto take = [&] (int note, int) {
        taken.push_back (note);
        if (taken.size() == 1)   // room again: this one comes after the refused note-off
        {
            EXPECT_TRUE (NoteRing::push (ring, 99, 1));
        }
    };
    NoteRing::drain (ring, take);
    // All queued notes plus one kAllNotesOff in place of the refused note-off. The refused
    // note-on, 100, leaves no trace.
    ASSERT_EQ ((size_t) kNoteRingSize + 1, taken.size());
    NoteRing::drain (ring, take);   // what came during a drain waits for the next one
    ASSERT_EQ ((size_t) kNoteRingSize + 2, taken.size());
    for (int k = 0; k < kNoteRingSize; ++k)
        EXPECT_EQ (21 + k, taken[(size_t) k]);
    EXPECT_EQ (kAllNotesOff, taken[kNoteRingSize]);
    EXPECT_EQ (99, taken[kNoteRingSize + 1]);
}

// The last argument of push() is called after the ring was found full and before the refusal is
// marked, which makes a rare thread switch happen on every run.
TEST (NoteRing, ANoteOffRefusedWhileTheReaderPassesItsPlaceStillReleasesTheNote)
{
    AllocatedEngine e;
    connectDefaults (*e);
    setVoiceMode (*e, 2, 3);
    sendNote (*e, 60, true);
    renderBlocks (*e, 1);
    ASSERT_TRUE (gateHigh (*e, 1));

    // Another writer fills the ring with short notes of its own.
    for (int i = 0; i < kNoteRingSize / 2; ++i)
    {
        // Each pass takes two places, so the loop leaves the ring exactly full and key 60's
        // note-off is refused.
        ASSERT_TRUE (NoteRing::push (e->ring, 70, 100));
        ASSERT_TRUE (NoteRing::push (e->ring, -70, 0));
    }

    // Key 60's writer finds the ring full and is preempted before it marks its note-off,
    // while the audio thread takes the ring, the other writer sends a note, and the audio
    // thread takes that too: the reader stands past the place of the note-off.
    EXPECT_FALSE (NoteRing::push (e->ring, -60, 0, [&] {
        renderBlocks (*e, 1);
        sendNote (*e, 72, true);
        sendNote (*e, 72, false);
        renderBlocks (*e, 1);
    }));

    renderBlocks (*e, 1);
    // The mark names a place the reader has already passed. It must still be taken, or key 60
    // would stay held with no further note-off to come.
    EXPECT_EQ (0u, e->ring.overflow.load()) << "the refused note-off's mark was never taken";
    EXPECT_EQ (0, e->ring.heldCount) << "a key is still held";
    // The notes released here may still be playing out their shortest length; after it each gate
    // has to be closed.
    renderBlocks (*e, e->ring.shortestNote);
    for (int v = 0; v < 3; ++v)
        EXPECT_FALSE (gateHigh (*e, v)) << "voice " << v << " hangs, playing key " << e->voices.key[v];
}

// Each event carries its writer and its running number, so a lost, doubled or mixed-up one shows
// at the reader. The ring is far smaller than the number of events, so the writers keep running
// into a full ring.
TEST (NoteRing, ConcurrentWritersNeverShareASlotOrLoseAnEvent)
{
    NoteRing ring;
    NoteRing::clearEvents (ring);
    constexpr int kWriters = 3;
    constexpr int kEvents = 5000;
    std::atomic<int> writersDone { 0 };

    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back ([&, w] {
            // The + 1 keeps every note positive. A refused note-on is just dropped and can be
            // pushed again, while a refused note-off would leave a mark and reach the reader as an
            // extra event.
            for (int i = 0; i < kEvents; ++i)
                while (! NoteRing::push (ring, w * kEvents + i + 1, w))
                    std::this_thread::yield();
            writersDone.fetch_add (1);
        });

    // Next number expected from each writer. Order holds within one writer only; events of
    // different writers may interleave freely.
    std::vector<int> next (kWriters, 0);
    int taken = 0;
    bool inOrder = true;
    auto take = [&] (int note, int writer) {
        inOrder = inOrder && writer >= 0 && writer < kWriters && note == writer * kEvents + next[(size_t) writer] + 1;
        if (writer >= 0 && writer < kWriters)
            ++next[(size_t) writer];
        ++taken;
    };
    // The ring has to be drained while the writers run, since they wait for room and would never
    // finish otherwise.
    while (writersDone.load() < kWriters)
        NoteRing::drain (ring, take);
    // A writer counts itself done after its last push, so this drain finds all that is left.
    NoteRing::drain (ring, take);
    for (auto& t : writers)
        t.join();

    EXPECT_TRUE (inOrder);
    EXPECT_EQ (kWriters * kEvents, taken);
}

// Two threads send short notes while this one renders. Notes may be refused when the ring is full,
// so the test does not count them; it asks that no key or gate stays on at the end.
TEST (NoteAssignment, NotesFromSeveralThreadsWhileRenderingLeaveNothingHanging)
{
    AllocatedEngine e;
    connectDefaults (*e);
    setVoiceMode (*e, 2, 8);
    std::atomic<int> writersDone { 0 };
    std::vector<std::thread> writers;
    for (int w = 0; w < 2; ++w)
        writers.emplace_back ([&, w] {
            for (int i = 0; i < 3000; ++i)
            {
                // Keys 30 to 69 for one writer and 70 to 109 for the other, so neither releases a
                // key the other holds.
                const int key = 30 + w * 40 + i % 40;
                sendNote (*e, key, true);
                sendNote (*e, key, false);
            }
            writersDone.fetch_add (1);
        });
    while (writersDone.load() < 2)
        renderBlocks (*e, 1);
    for (auto& t : writers)
        t.join();

    // The next block takes whatever the writers left. A note it takes keeps its gate open
    // for the shortest note's blocks, after a block with the gate closed when it takes a
    // voice that was still playing (a new attack).
    renderBlocks (*e, 1);
    // The notes and the mark of a refused note-off must both be gone before the gates are judged,
    // or a late event could open one again.
    ASSERT_EQ (e->ring.writeIndex.load(), e->ring.readIndex.load()) << "the block after the writers left notes in the ring";
    ASSERT_EQ (0u, e->ring.overflow.load()) << "a refused note-off was never released";
    renderBlocks (*e, 1 + e->ring.shortestNote);

    // The first count is of keys held down, the second of notes sounding; a note-off that went
    // missing would leave one of them above zero.
    EXPECT_EQ (0, e->ring.heldCount);
    EXPECT_EQ (0, e->ring.soundingCount);
    for (int v = 0; v < 8; ++v)
        EXPECT_FALSE (gateHigh (*e, v)) << v;
}
