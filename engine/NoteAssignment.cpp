#include "VoiceStage.h"

#include <climits>

namespace vornix {

namespace {

constexpr int kLowestKey = 21;
constexpr int kHighestKey = 127;

void setGateRequest (SynthEngine& e, int v, int request)
{
    e.voices.gateRequest[v].store (request, std::memory_order_relaxed);
}

void restartLfo (SynthEngine& e, int v)
{
    e.lfoSettings.voice = v;
    Lfo::update (e.lfo, e.lfoSettings, Lfo::noteStartCode);
}

void tellSequencerAllNotesOff (SynthEngine& e)
{
    Sequencer::update (e.sequencer, e.sequencerSettings, Sequencer::allNotesOffCode);
}

//==============================================================================
// Held-key list

bool isHeld (const NoteRing& ring, int key)
{
    int seen = 0;
    for (int s = 0; s < kHeldKeySlots && seen < ring.heldCount; ++s)
    {
        if (ring.heldKeys[s] < 0)
            continue;
        ++seen;
        if (ring.heldKeys[s] == key)
            return true;
    }
    return false;
}

void holdKey (NoteRing& ring, int key)
{
    for (int& slot : ring.heldKeys)
        if (slot < 0)
        {
            slot = key;
            ++ring.heldCount;
            return;
        }
}

void unholdKey (NoteRing& ring, int key)
{
    for (int& slot : ring.heldKeys)
        if (slot == key)
        {
            slot = -1;
            ring.heldCount = std::max (ring.heldCount - 1, 0);
        }
}

bool voicePlays (const SynthEngine& e, int key, int voiceCount)
{
    for (int v = 0; v < voiceCount; ++v)
        if (e.voices.key[v] == key)
            return true;
    return false;
}

/** The lowest held key that no voice plays, or -1. */
int lowestFreeHeldKey (const SynthEngine& e, int voiceCount)
{
    int lowest = INT_MAX;
    for (const int key : e.ring.heldKeys)
        if (key >= 0 && key < lowest && ! voicePlays (e, key, voiceCount))
            lowest = key;
    return lowest == INT_MAX ? -1 : lowest;
}

//==============================================================================
// Assignment

/** A note (new, or a held key struck again) starts on voice v: it is played from here. */
void strikeVoice (SynthEngine& e, int v, int request)
{
    e.voices.playedBlocks[v] = 0;
    e.voices.releaseDeferred[v] = 0;
    setGateRequest (e, v, request);
    restartLfo (e, v);
}

void startVoice (SynthEngine& e, int v, int key, float velocity, int request)
{
    // A voice still playing out a note shorter than the shortest note has its gate open:
    // the next note on it takes an attack of its own all the same.
    if (e.voices.releaseDeferred[v] != 0)
        request = kGateRequestRetrigger;
    e.voices.key[v] = key;
    e.voices.velocity[v] = velocity;
    SynthEngine::setVoicePitch (e, (float) key, v);
    strikeVoice (e, v, request);
}

void assignRotating (SynthEngine& e, int key, float velocity, int glideKey, int voiceCount)
{
    NoteRing& ring = e.ring;
    const int after = std::max (ring.rotationPosition, 0);
    int chosen = -1;
    for (int i = 1; i <= voiceCount && chosen < 0; ++i)
    {
        const int candidate = (after + i) % voiceCount;
        if (e.voices.key[candidate] < 0)
            chosen = candidate;
    }
    const bool stolen = chosen < 0;
    if (stolen)
        chosen = (after + 1) % voiceCount;
    else
        ++ring.soundingCount;

    startVoice (e, chosen, key, velocity, stolen ? kGateRequestRetrigger : kGateRequestOn);
    if (glideKey > 0)
        e.voices.pitch[chosen] = (float) glideKey;
    ring.rotationPosition = chosen;
}

void assignAllVoices (SynthEngine& e, int key, float velocity, int voiceCount)
{
    NoteRing& ring = e.ring;
    const bool first = ring.soundingCount == 0;
    bool takesVoices = first;
    if (first)
    {
        ring.soundingCount = 1;
    }
    else
    {
        int highest = INT_MIN;
        for (int v = 0; v < voiceCount; ++v)
            highest = std::max (highest, e.voices.key[v]);
        takesVoices = key < highest;   // the lowest held key wins
    }

    if (takesVoices)
    {
        for (int v = 0; v < voiceCount; ++v)
        {
            if (first || e.legato == 0)
            {
                startVoice (e, v, key, velocity, first ? kGateRequestOn : kGateRequestRetrigger);
            }
            else
            {
                e.voices.key[v] = key;
                e.voices.velocity[v] = velocity;
                SynthEngine::setVoicePitch (e, (float) key, v);
            }
        }
    }
    ring.rotationPosition = 0;
}

void assignNote (SynthEngine& e, int key, int velocityIndex, int mode, int glideKey, int voiceCount)
{
    key = std::clamp (key, kLowestKey, kHighestKey);
    const float velocity = e.tables.velocityCurve[std::clamp (velocityIndex, 0, kVelocityCurveSize - 1)];
    NoteRing& ring = e.ring;

    if (isHeld (ring, key))
    {
        // A key pressed again while held re-attacks its voices instead of taking new ones.
        for (int v = 0; v < voiceCount; ++v)
            if (e.voices.key[v] == key)
            {
                SynthEngine::setVoicePitch (e, (float) key, v);
                strikeVoice (e, v, kGateRequestRetrigger);
            }
        return;
    }
    holdKey (ring, key);

    if (mode == kRotatingAssignment)
        assignRotating (e, key, velocity, glideKey, voiceCount);
    else
        assignAllVoices (e, key, velocity, voiceCount);
}

//==============================================================================
// Release

/** Whether voice v's note asks for its gate and has not yet been played for the shortest
    note's length. */
bool shorterThanTheShortestNote (const SynthEngine& e, int v)
{
    return e.voices.gateRequest[v].load (std::memory_order_relaxed) != kGateRequestOff
        && e.voices.playedBlocks[v] < e.ring.shortestNote;
}

void releaseVoice (SynthEngine& e, int v, int key)
{
    e.voices.key[v] = -key;
    // A note released sooner than the shortest note would barely open its envelopes, or
    // not at all: it is played to that length first (renderGate then takes the release).
    if (shorterThanTheShortestNote (e, v))
        e.voices.releaseDeferred[v] = 1;
    else
        setGateRequest (e, v, kGateRequestOff);
    e.ring.soundingCount = std::max (e.ring.soundingCount - 1, 0);
}

/** All notes off: every voice released at once, deferred releases included. */
void releaseEverything (SynthEngine& e)
{
    NoteRing& ring = e.ring;
    ring.heldCount = 0;
    ring.soundingCount = 0;
    for (int v = 0; v < kMaxVoices; ++v)
    {
        const bool sounding = e.voices.key[v] > 0;
        if (! sounding && e.voices.releaseDeferred[v] == 0)
            continue;
        if (sounding)
            e.voices.key[v] = -e.voices.key[v];
        e.voices.releaseDeferred[v] = 0;
        setGateRequest (e, v, kGateRequestOff);
    }
    for (int& slot : ring.heldKeys)
        slot = -1;
}

void releaseKey (SynthEngine& e, int key, int voiceCount)
{
    NoteRing& ring = e.ring;
    if (ring.heldCount == ring.soundingCount)
    {
        unholdKey (ring, key);
        for (int v = 0; v < voiceCount; ++v)
            if (e.voices.key[v] == key)
                releaseVoice (e, v, key);
        return;
    }

    // More keys are held than sound: the voices of the released key go to the lowest
    // held key that has none, without a new attack.
    unholdKey (ring, key);
    if (! voicePlays (e, key, voiceCount))
        return;
    const int next = lowestFreeHeldKey (e, voiceCount);
    for (int v = 0; v < voiceCount; ++v)
    {
        if (e.voices.key[v] != key)
            continue;
        if (next < 0)
        {
            // No held key is left for these voices: release them rather than leave them hanging.
            releaseVoice (e, v, key);
            continue;
        }
        e.voices.key[v] = next;
        SynthEngine::setVoicePitch (e, (float) next, v);
    }
}

//==============================================================================
// Ring entries

void noteOnEntry (SynthEngine& e, int key, int velocityIndex, int voiceCount)
{
    NoteRing& ring = e.ring;
    const int glideKey = ring.glideStartKey;
    if (ring.blockCounter > ring.threshold)
    {
        ring.glideStartKey = key;
        ring.blockCounter = 0;
    }
    assignNote (e, key, velocityIndex, ring.assignmentMode, glideKey, voiceCount);
}

void noteOffEntry (SynthEngine& e, int key, int voiceCount)
{
    if (key < 0)
    {
        tellSequencerAllNotesOff (e);
        releaseEverything (e);
        return;
    }
    releaseKey (e, std::clamp (key, kLowestKey, kHighestKey), voiceCount);
}

} // namespace

//==============================================================================

void SynthEngine::noteOn (SynthEngine& e, int key, int velocityIndex, int mode, int glideKey)
{
    assignNote (e, key, velocityIndex, mode, glideKey, voicestage::blockVoiceCount (e));
}

void SynthEngine::noteOff (SynthEngine& e, int key)
{
    if (key == kAllNotesOff)
        releaseEverything (e);
    else
        releaseKey (e, std::clamp (key, kLowestKey, kHighestKey), voicestage::blockVoiceCount (e));
}

namespace voicestage {

void takeQueuedNotes (SynthEngine& e, int voiceCount)
{
    if (e.ring.allNotesOffRequest.exchange (0, std::memory_order_acquire) != 0)
        releaseEverything (e);

    // Panic sends all sound off on every channel: the tails are cut once, after the notes.
    // Notes taken after an all sound off still start, as nothing of them has sounded yet.
    bool cut = false;
    NoteRing::drain (e.ring, [&] (int note, int velocity) {
        if (note == kAllSoundOff)
        {
            noteOffEntry (e, kAllNotesOff, voiceCount);
            cut = true;
        }
        else if (note < 1)
        {
            noteOffEntry (e, note == kAllNotesOff ? kAllNotesOff : -note, voiceCount);
        }
        else
        {
            noteOnEntry (e, note, velocity, voiceCount);
        }
    });
    if (cut)
    {
        voicestage::cutTails (e);
        // The released gates close in this block even under the pedal, which would otherwise
        // hold them open and strike the cut envelopes again.
        e.holdLetGo = 1;
    }
}

void requestAllNotesOff (SynthEngine& e)
{
    e.ring.allNotesOffRequest.store (1, std::memory_order_release);
}

} // namespace voicestage

} // namespace vornix
