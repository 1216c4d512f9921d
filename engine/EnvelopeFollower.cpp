/*
 * Turns each voice's audio input into an envelope: the rectified signal runs through a one-pole
 * smoother whose level carries over from block to block. Settings updates reduce the response time
 * to one coefficient, which render applies to the active voices below the voice count. Handing out
 * an output counts a reader; with no readers, render computes nothing and at most zeroes the
 * buffers. Allocation comes first, since render returns at once while there is no storage.
 */
#include "EnvelopeFollower.h"

namespace vornix {

namespace {

void setResponse (EnvelopeFollower& m, float time)
{
    // A negative time would turn the smoothing into growth: 0 (no smoothing) is the floor.
    m.responseTime = std::isfinite (time) ? std::max (time, 0.0f) : 0.0f;
    // At 44100 Hz the unit is 441 samples, so a time of 20 gives a time constant of 8820 samples,
    // 0.2 s. With the coefficient 1 the envelope is the rectified input itself.
    m.responseCoefficient = m.responseTime > 0.0f ? onePoleCoefficient (m.timeUnit, m.responseTime) : 1.0f;
    m.fastMode = m.responseTime < 10.0f ? 1 : 0;
}

// Zeroing the level makes a voice that returns rise from 0 instead of from its old envelope. The
// cleared rendered mark keeps render from repeating this every block.
void silenceVoice (EnvelopeFollower& m, int v)
{
    m.outputs[0].clear (v);
    m.rendered[v] = 0;
    m.level[v] = 0.0f;
}

void followVoice (EnvelopeFollower& m, int v)
{
    SignalBuffer& out = m.outputs[0].voice[v];
    m.rendered[v] = 1;
    shiftHistory (out);
    const SignalBuffer* source = m.inputs[0].read (v);
    if (source == nullptr)
        return;   // the block keeps the samples it held

    // A slow envelope counts as a control signal whatever its source is; a fast one passes on the
    // source's own mark.
    out.control = m.fastMode ? source->control : 1;
    const float k = m.responseCoefficient;
    float level = m.level[v];
    for (int n = 0; n < m.block; ++n)
    {
        // With k = 0.1 and a steady input of -0.5, a level of 0 moves to 0.05 and then to 0.095.
        level += (std::abs (source->data[n]) - level) * k;
        out.data[n] = level;
    }
    m.level[v] = flushTiny (level);
}

} // namespace

int EnvelopeFollower::allocate (EnvelopeFollower& m, const EnvelopeFollowerSettings& s, int sampleRate)
{
    m.voices = std::clamp (s.config.voices, 1, kMaxVoices);
    m.block = s.config.block;
    m.history = s.config.history;
    if (! m.outputs[0].allocate (m.history, m.block, 1))
    {
        free (m);
        return 1;
    }
    for (int v = 0; v < kMaxVoices; ++v)
    {
        m.inputs[0].clear (v);
        m.voiceState[v] = kVoiceIdle;
        m.level[v] = 0.0f;
        // Marked as rendered, so that the first render clears each voice in the count that is not
        // active.
        m.rendered[v] = 1;
    }
    m.timeUnit = (sampleRate > 0 ? (float) sampleRate : 44100.0f) * 0.01f;
    // No smoothing until the first settings arrive.
    m.responseTime = 20.0f;
    m.responseCoefficient = 1.0f;
    m.fastMode = 0;
    m.uses.reset();
    m.active.set (0);
    m.needsClear.set (0);
    return 0;
}

void EnvelopeFollower::setSampleRate (EnvelopeFollower& m, float rate)
{
    // The negated comparison turns away NaN as well as zero and negative rates; the old rate then
    // stays in force.
    if (! (rate > 0.0f) || ! std::isfinite (rate))
        return;
    m.timeUnit = rate * 0.01f;
    setResponse (m, m.responseTime);
}

int EnvelopeFollower::update (EnvelopeFollower& m, EnvelopeFollowerSettings& s, int code)
{
    switch (code)
    {
        case voiceCountCode:
            setModuleVoices (m.voices, s.voices, [&] (int v) {
                m.voiceState[v] = kVoiceIdle;
                silenceVoice (m, v);
            });
            break;
        case voiceStateCode:
            m.voiceState[clampVoice (s.voice, m.voices)] = s.state;
            break;
        case settingsCode:
            setResponse (m, s.time);
            break;
        default:
            break;
    }
    return 0;
}

SignalBuffer* EnvelopeFollower::getOutput (EnvelopeFollower& m, int code, int voice)
{
    // The limit is kMaxVoices and not the current voice count, so a reader can connect to a voice
    // that is not playing yet.
    if (code != kOutputEnvelope || voice < 0 || voice >= kMaxVoices)
        return nullptr;
    addReader (m.uses, m.active, m.needsClear);
    return &m.outputs[0].voice[voice];
}

void EnvelopeFollower::releaseOutput (EnvelopeFollower& m, int code, int)
{
    if (code == kOutputEnvelope)
        removeReader (m.uses, m.active);
}

void EnvelopeFollower::setInput (EnvelopeFollower& m, int slot, SignalBuffer* source, int voice)
{
    if (slot == kInputAudio && voice >= 0 && voice < kMaxVoices)
        m.inputs[0].set (voice, source);
}

void EnvelopeFollower::clearInput (EnvelopeFollower& m, int slot, int voice)
{
    if (slot == kInputAudio && voice >= 0 && voice < kMaxVoices)
        m.inputs[0].clear (voice);
}

bool EnvelopeFollower::isActive (const EnvelopeFollower& m)
{
    return m.active.get() != 0;
}

void EnvelopeFollower::render (EnvelopeFollower& m)
{
    if (m.outputs[0].storage == nullptr)   // not allocated, or freed
        return;
    if (! m.active)
    {
        if (m.needsClear.take())
        {
            for (int v = 0; v < kMaxVoices; ++v)
                silenceVoice (m, v);
        }
        return;
    }
    for (int v = 0; v < m.voices; ++v)
    {
        if (m.voiceState[v] == kVoiceActive)
            followVoice (m, v);
        else if (m.rendered[v])
            silenceVoice (m, v);
    }
}

void EnvelopeFollower::free (EnvelopeFollower& m)
{
    m.outputs[0].free();
}

} // namespace vornix
