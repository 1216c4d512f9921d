#pragma once

#include "EngineModules.h"

#include <algorithm>
#include <iterator>

/*
    Pieces of the voice stage shared by its files (note assignment, block rendering, output
    stage and the command entry). Not part of the engine's interface.
*/
namespace vornix::voicestage {

/** The modules asked once per block whether anybody reads them, by Module id. */
struct ModulesInUse
{
    bool listened[kModuleCount] {};

    bool has (Module id) const { return listened[(int) id]; }

    /** Every module, listened to or not. */
    static ModulesInUse all()
    {
        ModulesInUse in;
        std::fill (std::begin (in.listened), std::end (in.listened), true);
        return in;
    }
};

/** Tells the modules in `in` that voice v has the given state. */
void tellVoiceState (SynthEngine& e, int v, int state, const ModulesInUse& in);

/** The active voice count as the audio thread reads it, once per block. */
inline int blockVoiceCount (const SynthEngine& e)
{
    return std::clamp (e.voices.activeCount.load (std::memory_order_relaxed), 1, kMaxVoices);
}

/** Starts a block: a pending all-notes-off first, then every queued note in order. */
void takeQueuedNotes (SynthEngine& e, int voiceCount);

/** Asks for every note to be released before the next block's notes are taken. */
void requestAllNotesOff (SynthEngine& e);

/** Empties the chorus's and the delay's lines. */
void clearEffectLines (SynthEngine& e);

/** Ends every tail at once: the envelopes' releases, the DC blocker's memory, the effect
    lines and the reverb. */
void cutTails (SynthEngine& e);

/** Whether voice v's keyboard gate is open (the value the envelopes read as high). */
inline bool keyboardGateOpen (const SynthEngine& e, int v)
{
    return e.perVoiceSources[kSourceKeyboardGate].voice[v].data[0] > 0.1f;
}

/** Mixer taps, voice sum, DC blocker, reverb, pan, overrides, effects and master volume. */
void renderOutputStage (SynthEngine& e, float* left, float* right, int voiceCount);

inline SignalBuffer& singleSource (SynthEngine& e, int source)
{
    return e.singleSources[source - kPerVoiceSourceCount];
}

inline int& singleSourceWritten (SynthEngine& e, int source)
{
    return e.singleSourceWritten[source - kPerVoiceSourceCount];
}

inline bool sourceUsed (const SynthEngine& e, int source)
{
    return e.sourceUses[source].get() > 0;
}

} // namespace vornix::voicestage
