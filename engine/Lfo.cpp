#include "Lfo.h"

#include <climits>
#include <cmath>

namespace vornix {

namespace {

constexpr int kOwnTableSize = 8192;
constexpr double kPi = 3.14159265358979323846;
constexpr int kDefaultRate = 44100;
constexpr float kMinFrequency = 0.00001f;
constexpr float kAllocatedFrequency = 0.1f;
/** The triangle's rising fraction stays strictly inside (0, 1): both slopes divide by it. */
constexpr double kMinWidth = 0.000001;
constexpr double kMaxWidth = 1.0 - kMinWidth;
/** Euler's number to the digits that the stored sounds were made with. */
constexpr double kFadeBase = 2.71828183;

/** Cycles per second from the settings, at most half the sample rate so that the table
    phase stays small enough to wrap exactly. */
float settingsFrequency (const Lfo& m, const LfoSettings& s)
{
    float f = s.rate;
    if (s.tempoSync != 0)
    {
        const float beatsPerSecond = s.tempo * (1.0f / 60.0f);
        f = s.tempoCode < 0 ? beatsPerSecond / -(float) s.tempoCode
                            : (float) s.tempoCode * beatsPerSecond;
    }
    if (! (f >= kMinFrequency))
        f = kMinFrequency;
    return std::min (f, 0.5f * m.sampleRate);
}

int delayInBlocks (float blocksPerMs, float ms)
{
    const float blocks = blocksPerMs * ms;
    if (! (blocks > 0.0f))
        return 0;
    return (int) std::min (blocks, 1.0e9f);
}

void applySettings (Lfo& m, const LfoSettings& s)
{
    m.frequency = settingsFrequency (m, s);
    m.period = 1.0f / m.frequency;

    double width = s.width;
    if (! (width >= kMinWidth))
        width = kMinWidth;
    m.width = (float) std::min (width, kMaxWidth);
    m.fallingLimit = -1.0;
    m.fallingRate = 2.0 * m.frequency / (1.0 - m.width);
    m.risingRate = 2.0 * m.frequency / m.width;
    m.risingEnd = 1.0f - (float) m.fallingRate * m.period * m.width;

    m.delayBlocks = delayInBlocks (m.blocksPerMs, s.delay);
    // A fade time of 0 or less (or none at all) switches a voice fully on once its delay is over.
    const double fade = s.fade;
    m.fadeCoefficient = fade > 0.0
                            ? (float) (1.0 - std::pow (kFadeBase, -1.0 / (fade * m.sampleRate * 0.001)))
                            : 1.0f;
    m.amount = clampAmount (s.amount);
}

void clearOutputs (Lfo& m)
{
    m.sineOut.clearAll();
    m.sawOut.clearAll();
    m.squareOut.clearAll();
    m.triangleOut.clearAll();
    clearSignal (m.monoSquare);
}

/** Per-voice outputs of a code, null for the shared square and unknown codes. */
VoiceOutputs* voiceOutputs (Lfo& m, int code)
{
    switch (code)
    {
        case 65: return &m.sineOut;
        case 66: return &m.squareOut;
        case 67: return &m.sawOut;
        case 69: return &m.triangleOut;
        default: return nullptr;
    }
}

UseCounter* useCounter (Lfo& m, int code)
{
    switch (code)
    {
        case 65: return &m.sineUses;
        case 66: return &m.squareUses;
        case 67: return &m.sawUses;
        case 69: return &m.triangleUses;
        case 70: return &m.monoSquareUses;
        default: return nullptr;
    }
}

/**
    The amplitude input's factor for this block: 1 when unconnected. A per-voice source
    gives the sum over the active voices, the same factor for every voice, since all voices
    share one oscillator.
*/
float amplitudeFactor (const Lfo& m)
{
    const SignalBuffer* first = m.amplitudeInput.get (0);
    if (first == nullptr)
        return 1.0f;
    // Within the rails: the lfo patched into its own amplitude must not grow without bound.
    if (first->shared != 0)
        return limitSignal (first->data[0] * m.amount);
    float sum = 0.0f;
    for (int v = 0; v < m.voices; ++v)
        if (const SignalBuffer* b = m.amplitudeInput.get (v))
            sum += b->data[0];
    return limitSignal (sum * m.amount);
}

void renderSine (Lfo& m, float step, float amplitude)
{
    const int size = m.tableSize;
    m.phase += (float) size * step * m.frequency;
    if (m.phase > (float) (size - 1))
        m.phase -= (float) size * std::ceil ((m.phase - (float) (size - 1)) / (float) size);

    const int i = std::min (std::max ((int) m.phase, 0), size - 1);
    const float f = m.phase - (float) i;
    const float value = m.sine[i] * (1.0f - f) + m.sine[i + 1] * f;
    for (int v = 0; v < m.voices; ++v)
    {
        SignalBuffer& out = m.sineOut.voice[v];
        shiftHistory (out);
        fillBlock (out, value * m.level[v] * amplitude);
    }
}

void fillVoices (Lfo& m, VoiceOutputs& outputs, double value, float amplitude)
{
    for (int v = 0; v < m.voices; ++v)
    {
        shiftHistory (outputs.voice[v]);
        fillBlock (outputs.voice[v], (float) (value * m.level[v] * amplitude));
    }
}

/**
    One ramp R drives saw, triangle and squares: it falls from 1 to -1 while the triangle
    falls and from 1 to the rising end while the triangle climbs, jumping back to 1 at each
    turn. At width 0.5 it is a falling saw at twice the triangle's frequency.
*/
void renderRamp (Lfo& m, float step, float amplitude)
{
    m.ramp -= step * m.fallingRate;
    if (m.rising == 0)
    {
        m.triangle = m.ramp;
        if (m.ramp < m.fallingLimit)
        {
            m.rising = 1;
            m.ramp += 2.0;
        }
    }
    else
    {
        m.triangle += step * m.risingRate;
        if (m.ramp < m.risingEnd)
        {
            m.rising = 0;
            m.ramp = m.triangle = 1.0 - m.risingEnd + m.ramp;
        }
    }

    if (m.sawUses.get() > 0)
        fillVoices (m, m.sawOut, m.ramp, amplitude);
    if (m.squareUses.get() > 0)
        fillVoices (m, m.squareOut, (double) m.rising, amplitude);
    if (m.triangleUses.get() > 0)
        fillVoices (m, m.triangleOut, m.triangle, amplitude);
    if (m.monoSquareUses.get() > 0)
    {
        shiftHistory (m.monoSquare);
        fillBlock (m.monoSquare, (float) m.rising);
    }
}

/** Counts each sounding voice's blocks since its note and fades it in once the delay is over. */
void advanceLevels (Lfo& m)
{
    const float c = m.fadeCoefficient;
    for (int v = 0; v < m.voices; ++v)
    {
        if (m.state[v] != kVoiceActive)
            continue;
        if (m.blockCounter[v] < INT_MAX)
            ++m.blockCounter[v];
        if (m.blockCounter[v] > m.delayBlocks)
            m.level[v] = (1.0f - c) * m.level[v] + c;
    }
}

} // namespace

int Lfo::allocate (Lfo& m, const LfoSettings& s, int sampleRate)
{
    free (m);
    m.voices = std::min (std::max (s.config.voices, 1), kMaxVoices);
    m.block = std::max (s.config.block, 1);
    m.history = std::min (std::max (s.config.history, 0), m.block);
    setSampleRate (m, (float) (sampleRate > 0 ? sampleRate : kDefaultRate));

    if (s.sine.table != nullptr && s.sine.count > 1)
    {
        m.tableSize = s.sine.count - 1;
        m.sine = s.sine.table;
    }
    else
    {
        m.tableSize = kOwnTableSize;
        m.ownSine = allocateFloats (kOwnTableSize + 1);
        if (m.ownSine != nullptr)
        {
            for (int k = 0; k < kOwnTableSize; ++k)
                m.ownSine[k] = (float) std::sin (2.0 * kPi * k / kOwnTableSize);
            m.ownSine[kOwnTableSize] = m.ownSine[0];
        }
        m.sine = m.ownSine;
    }

    m.monoSquareStorage = allocateFloats (m.history + m.block);
    bindSignal (m.monoSquare, m.monoSquareStorage, m.history, m.block, 1, 1);
    const bool allocated = m.sine != nullptr && m.monoSquareStorage != nullptr
                           && m.sineOut.allocate (m.history, m.block, 1)
                           && m.sawOut.allocate (m.history, m.block, 1)
                           && m.squareOut.allocate (m.history, m.block, 1)
                           && m.triangleOut.allocate (m.history, m.block, 1);
    if (! allocated)
    {
        free (m);
        return 1;
    }

    m.frequency = kAllocatedFrequency;
    m.period = 1.0f / kAllocatedFrequency;
    m.phase = 0.0f;
    m.ramp = 0.0;
    m.triangle = 0.0;
    m.rising = 0;
    for (int v = 0; v < kMaxVoices; ++v)
    {
        m.state[v] = kVoiceIdle;
        m.level[v] = 0.0f;
        m.blockCounter[v] = 0;
    }
    for (UseCounter* c : { &m.sineUses, &m.squareUses, &m.sawUses, &m.triangleUses, &m.monoSquareUses,
                           &m.rampUses, &m.totalUses })
        c->reset();
    m.active.set (0);
    m.wasActive.set (0);
    m.amount = 0.0f;
    return 0;
}

void Lfo::setSampleRate (Lfo& m, float rate)
{
    if (! (rate > 0.0f) || ! std::isfinite (rate))
        return;
    m.sampleRate = rate;
    m.inverseSampleRate = 1.0f / rate;
    m.blocksPerMs = rate / ((float) m.block * 1000.0f);
}

int Lfo::update (Lfo& m, LfoSettings& s, int code)
{
    switch (code)
    {
        case settingsCode:
            applySettings (m, s);
            break;
        case voiceStateCode:
        {
            const int v = clampVoice (s.voice, m.voices);
            m.state[v] = s.state;
            if (s.state == kVoiceIdle)
            {
                m.level[v] = 0.0f;
                m.blockCounter[v] = 0;
            }
            break;
        }
        case voiceCountCode:
            setModuleVoices (m.voices, s.voices, [&] (int v) {
                m.state[v] = kVoiceIdle;
                m.sineOut.clear (v);
                m.sawOut.clear (v);
                m.squareOut.clear (v);
                m.triangleOut.clear (v);
            });
            break;
        case noteStartCode:
        {
            // Each new note restarts the voice's delay and fade-in.
            const int v = clampVoice (s.voice, m.voices);
            m.level[v] = 0.0f;
            m.blockCounter[v] = 0;
            break;
        }
        default:
            break;
    }
    return 0;
}

SignalBuffer* Lfo::getOutput (Lfo& m, int code, int voice)
{
    UseCounter* uses = useCounter (m, code);
    if (uses == nullptr)
        return nullptr;
    uses->add (1);
    if (code != 65)
        m.rampUses.add (1);
    addReader (m.totalUses, m.active, m.wasActive);
    // Every slot gets its own buffer, also above the current voice count: a cable patched
    // while few voices play must still follow each voice's own delay and fade once more play.
    if (VoiceOutputs* outputs = voiceOutputs (m, code))
        return &outputs->voice[clampVoice (voice, kMaxVoices)];
    return &m.monoSquare;
}

void Lfo::releaseOutput (Lfo& m, int code, int)
{
    UseCounter* uses = useCounter (m, code);
    if (uses == nullptr)
        return;
    uses->release();
    if (code != 65)
        m.rampUses.release();
    removeReader (m.totalUses, m.active);
}

void Lfo::setInput (Lfo& m, int slot, SignalBuffer* source, int voice)
{
    if (slot == 70)
        m.amplitudeInput.set (clampVoice (voice, kMaxVoices), source);
}

void Lfo::clearInput (Lfo& m, int slot, int voice)
{
    if (slot == 70)
        m.amplitudeInput.clear (clampVoice (voice, kMaxVoices));
}

bool Lfo::isActive (const Lfo& m)
{
    return m.active.get() != 0;
}

const float* Lfo::sineTable (const Lfo& m)
{
    return m.sine;
}

int Lfo::sineTableSize (const Lfo& m)
{
    return m.tableSize;
}

void Lfo::render (Lfo& m)
{
    if (m.active.get() == 0)
    {
        if (m.wasActive.take())
        {
            clearOutputs (m);
        }
        return;
    }

    const float amplitude = amplitudeFactor (m);
    const float step = (float) m.block * m.inverseSampleRate;
    if (m.sineUses.get() > 0)
        renderSine (m, step, amplitude);
    if (m.rampUses.get() > 0)
        renderRamp (m, step, amplitude);
    advanceLevels (m);
}

void Lfo::free (Lfo& m)
{
    freeFloats (m.ownSine);
    m.sine = nullptr;
    m.sineOut.free();
    m.sawOut.free();
    m.squareOut.free();
    m.triangleOut.free();
    freeFloats (m.monoSquareStorage);
    m.monoSquare.data = nullptr;
}

} // namespace vornix
