/*
 * Helpers that send notes and voice settings to an engine as commands, render it, and read its
 * gate and keyboard voltage. The readers look at the first sample of the last rendered block, so a
 * command shows only after another render.
 */
#pragma once

#include "support/EngineFixture.h"

namespace vornix::test {

inline void sendNote (SynthEngine& e, int key, bool on, int velocity = 100)
{
    SynthEngine::command (e, cmd::Note { on ? kNoteOnEvent : kNoteOffEvent, key, velocity });
}

inline void renderBlocks (SynthEngine& e, int blocks)
{
    // The audio is thrown away, but each array must still hold a whole engine block.
    float left[64], right[64];
    for (int b = 0; b < blocks; ++b)
        SynthEngine::renderBlock (e, left, right);
}

inline bool gateHigh (const SynthEngine& e, int v)
{
    return e.perVoiceSources[kSourceKeyboardGate].voice[v].data[0] > 0.5f;
}

inline float keyboardVoltage4 (const SynthEngine& e, int v)
{
    return e.perVoiceSources[kSourceKeyboardVoltage4].voice[v].data[0];
}

/** Voice mode (0 mono, 1 unison, 2 poly) with a requested voice count, as the plug-in sends them. */
inline void setVoiceMode (SynthEngine& e, int mode, int voices, int gateMode = 0)
{
    SynthEngine::command (e, cmd::Voices { voices, gateMode });
    SynthEngine::command (e, cmd::VoiceMode { mode });
}

/** Plays a host stream through the engine: each host block feeds the external input first. */
inline void playWithInput (SynthEngine& e, const std::vector<float>& input, int hostBlock,
                           std::vector<float>& left, std::vector<float>& right)
{
    const int frames = (int) input.size();
    left.assign ((size_t) frames, 0.0f);
    right.assign ((size_t) frames, 0.0f);
    for (int done = 0; done < frames; done += hostBlock)
    {
        // The last piece may be shorter: 44100 frames in blocks of 64 end with 4.
        const int piece = std::min (hostBlock, frames - done);
        SynthEngine::setExternalInput (e, input.data() + done, piece);
        for (int pos = 0; pos < piece;)
        {
            int count = piece - pos, more = 0;
            SynthEngine::process (e, left.data() + done + pos, right.data() + done + pos, count, more);
            // On return count holds the frames delivered. Stopping at zero prevents an endless
            // loop and leaves the rest of the piece silent.
            if (count == 0)
                break;
            pos += count;
        }
    }
}

} // namespace vornix::test
