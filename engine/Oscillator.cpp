/*
 * Renders one oscillator for up to kMaxVoices voices, a fixed block at a time, into saw, square,
 * triangle, sine and sync outputs. Each waveform has a ring per voice: generate writes ahead into
 * it, and copyOutputs takes one block from the shared read position and clears behind it. In
 * keyboard mode the triangle is instead integrated from the square rings, once every voice has
 * been generated. Settings and connections arrive through update, getOutput and setInput, and
 * mostly leave targets, atomics or flags that render picks up at its next block. allocate must
 * succeed before render does anything.
 */
#include "Oscillator.h"

namespace vornix {

namespace {

// The ring size starts here and is only ever doubled, so it stays a power of two and "& ringMask"
// can do the wrapping.
constexpr int kMinRingSize = 256;
constexpr float kMaxFrequency = 20000.0f;
/** Highest pitch as a fraction of the sample rate: a cycle always spans more than two samples. */
constexpr float kMaxFrequencyRatio = 0.49f;

// Maps an output code to its index in the outputs and use counters. The -1 for an unknown code
// makes getOutput return null and releaseOutput do nothing, so no counter moves.
int outputKind (int code)
{
    switch (code)
    {
        case 1: return kOscSaw;
        case 2: return kOscSquare;
        case 3: return kOscTriangle;
        case 4: return kOscSine;
        case 16: return kOscSync;
        default: return -1;
    }
}

// Slot codes are not contiguous: 13 and 15 have no input and give -1 like other unknown codes.
// Index 5 is the sync input, which setInput treats specially.
int slotIndex (int slot)
{
    switch (slot)
    {
        case 9: return 0;
        case 10: return 1;
        case 11: return 2;
        case 12: return 3;
        case 14: return 4;
        case 16: return 5;
        default: return -1;
    }
}

// A NaN or infinity becomes 0, so it cannot enter the stored drift settings.
float finiteOrZero (float x)
{
    return std::isfinite (x) ? x : 0.0f;
}

/** Copies count samples of a ring (waveform or sync positions) from position from on, in at
    most two contiguous runs. */
template <typename Sample>
void copyFromRing (Sample* out, const Sample* ring, int from, int mask, int count)
{
    const int start = from & mask;
    // The first run stops at the ring's end and the rest continues from index 0. In a ring of 256,
    // 32 samples from position 240 split into 16 and 16; without a wrap the second copy has length
    // 0. count must not exceed the ring size.
    const int first = std::min (count, mask + 1 - start);
    std::memcpy (out, ring + start, sizeof (Sample) * (size_t) first);
    std::memcpy (out + first, ring, sizeof (Sample) * (size_t) (count - first));
}

/** Zeroes count samples of a ring from position from on, in at most two contiguous runs. */
void clearRing (float* ring, int from, int mask, int count)
{
    // Masking also wraps a negative position, which copyOutputs passes when the read position is
    // less than a lead from the start: -64 & 255 is 192.
    const int start = from & mask;
    const int first = std::min (count, mask + 1 - start);
    std::memset (ring + start, 0, sizeof (float) * (size_t) first);
    std::memset (ring, 0, sizeof (float) * (size_t) (count - first));
}

void fillSync (SyncRecord& r, int length)
{
    // storage is null once free has run, and then there is nothing to fill. The length counts from
    // the start of the history, not from positions.
    if (r.storage != nullptr)
        std::fill (r.storage, r.storage + length, kNoSyncData);
}

void shiftSyncHistory (SyncRecord& r, int history, int block)
{
    // positions points just past the history, so the newest entries of history and block together
    // move down to end right before it. With a history of 3 and a block of 4, entries 1 to 3 go to
    // -3 to -1. The two ranges can overlap, hence memmove.
    std::memmove (r.positions - history, r.positions + block - history, sizeof (int) * (size_t) history);
}

/** Zeroes the voice's outputs and rings and returns it to its state before its first note. */
void resetVoice (Oscillator& m, int v)
{
    OscillatorVoice& s = m.voice[v];
    for (auto& o : m.outputs)
        o.clear (v);
    fillSync (m.sync[v], m.bufferLength);
    // The four waveform rings of a voice lie one after another, so a single fill covers them. The
    // sync ring is separate and is emptied with kNoSyncData instead of 0.
    std::fill (m.ring (v, 0), m.ring (v, 0) + 4 * m.ringSize, 0.0f);
    std::fill (m.syncRing (v), m.syncRing (v) + m.ringSize, kNoSyncData);
    s.integrator = s.dcState = s.gain = 0.0f;
    s.sinePhase = 0.0;
    s.widthChanged = s.frequencyChanged = 0;
    s.edgeState = s.edgeCounter = 0;
    s.jitterDebt = 0.0;
    s.appliedWidth = 0.0f;
    s.frequency = 1.0f;
    // With started at 0, render does not clear an idle voice again in every block.
    s.started = 0;
    s.resetPending = 1;
}

/** A running voice that restarts generates again from the read position: what it had
    generated ahead must not stay under the new waveform. */
void clearAhead (Oscillator& m, int v)
{
    // Clears the whole ring except the lead samples just behind the read position. Those are left
    // to copyOutputs, which clears them block by block.
    for (int kind = 0; kind < 4; ++kind)
        clearRing (m.ring (v, kind), m.readPosition, m.ringMask, m.ringSize - m.lead);
}

void copyRing (SignalBuffer& out, const float* ring, int rp, int mask, int block)
{
    // The history has to be shifted before the copy overwrites the block, or the newest samples
    // would be missing from it.
    shiftHistory (out);
    copyFromRing (out.data, ring, rp, mask, block);
}

/** Fixed mode: the generator wrote the triangle itself; it fades in after a mode change. */
void copyFixedTriangle (Oscillator& m, OscillatorVoice& s, SignalBuffer& out, int v)
{
    shiftHistory (out);
    const int rp = m.readPosition;
    const int mask = m.ringMask;
    const float* ring = m.ring (v, kOscTriangle);
    float e = s.gain;
    // Within 0.0001 of full level the gain snaps to 1 and the block becomes a plain copy. Until
    // then each sample closes a fixed share of the gap: with a coefficient of 0.1 the gain runs 0,
    // 0.1, 0.19.
    if (std::fabs (e - 1.0f) <= 0.0001f)
    {
        e = 1.0f;
        copyFromRing (out.data, ring, rp, mask, m.block);
    }
    else
    {
        for (int i = 0; i < m.block; ++i)
        {
            out.data[i] = e * ring[(rp + i) & mask];
            e -= (e - 1.0f) * m.fadeCoefficient;
        }
    }
    s.gain = e;
}

/** Keyboard mode: a leaky integral of each listed voice's square, DC removed, the voices side
    by side. */
void integrateTriangles (Oscillator& m, const int* list, int count)
{
    const int rp = m.readPosition;
    const int mask = m.ringMask;
    // The voices' state is loaded into local arrays, one lane per voice, run through the block and
    // written back afterwards. N is a compile-time constant, so the lane loops have a fixed
    // length.
    inGroupsOfFour (count, [&] (int first, auto lanes) {
        constexpr int N = decltype (lanes)::value;
        float e[N], target[N], l[N], g[N], integrator[N], dc[N];
        bool smooth[N];
        const float* ring[N];
        float* out[N];
        for (int k = 0; k < N; ++k)
        {
            const int v = list[first + k];
            OscillatorVoice& s = m.voice[v];
            SignalBuffer& buffer = m.outputs[kOscTriangle].voice[v];
            shiftHistory (buffer);
            out[k] = buffer.data;
            // Reads the square's ring rather than its output, because the output is only copied
            // when the square has a reader of its own.
            ring[k] = m.ring (v, kOscSquare);
            e[k] = s.gain;
            target[k] = s.gainTarget;
            smooth[k] = std::fabs (e[k] - target[k]) > 0.0001f;
            if (! smooth[k])
                e[k] = target[k];
            l[k] = s.leak;
            g[k] = s.dcCoefficient;
            integrator[k] = s.integrator;
            dc[k] = s.dcState;
        }
        for (int i = 0; i < m.block; ++i)
            for (int k = 0; k < N; ++k)
            {
                if (smooth[k])
                    e[k] -= (e[k] - target[k]) * m.gainCoefficient;
                const float x = e[k] * ring[k][(rp + i) & mask];
                // A one-pole low-pass in which l is the share kept from the last sample. With l at
                // 0.9, an input of 1 takes the integrator from 0 to 0.1 and then to 0.19.
                integrator[k] = x - (x - integrator[k]) * l[k];
                // dc follows the slow average of the integrator, and subtracting it removes the
                // offset. With g at 0.99 and an integrator of 0.1, dc moves from 0 to 0.001 and
                // the output is 0.099.
                dc[k] = integrator[k] * (1.0f - g[k]) + g[k] * dc[k];
                out[k][i] = integrator[k] - dc[k];
            }
        for (int k = 0; k < N; ++k)
        {
            OscillatorVoice& s = m.voice[list[first + k]];
            s.integrator = integrator[k];
            s.dcState = dc[k];
            s.gain = e[k];
        }
    });
}

void copyOutputs (Oscillator& m, int v)
{
    OscillatorVoice& s = m.voice[v];
    const int rp = m.readPosition;
    const int mask = m.ringMask;
    if (m.useSaw)
        copyRing (m.outputs[kOscSaw].voice[v], m.ring (v, kOscSaw), rp, mask, m.block);
    if (m.useSquare)
        copyRing (m.outputs[kOscSquare].voice[v], m.ring (v, kOscSquare), rp, mask, m.block);
    // Only fixed mode copies a triangle here. In keyboard mode render collects the voice for
    // integrateTriangles instead.
    if (m.useTriangle && m.renderedPitchMode == 1)
        copyFixedTriangle (m, s, m.outputs[kOscTriangle].voice[v], v);
    if (m.useSine)
        copyRing (m.outputs[kOscSine].voice[v], m.ring (v, kOscSine), rp, mask, m.block);
    if (m.useSync)
    {
        SyncRecord& r = m.sync[v];
        r.frequency = s.frequency;
        r.period = 1.0f / s.frequency;
        shiftSyncHistory (r, m.history, m.block);
        copyFromRing (r.positions, m.syncRing (v), rp, mask, m.block);
    }

    // The rings are accumulated into: clear what was copied, a lead behind, so that the
    // corrections of a restart may still reach back before the read position.
    for (int kind = 0; kind < 4; ++kind)
        clearRing (m.ring (v, kind), rp - m.lead, mask, m.block);
}

// Silences what readers see but, unlike resetVoice, leaves the rings and the voice's running state
// alone.
void clearVoiceOutputs (Oscillator& m, int v)
{
    for (auto& o : m.outputs)
        o.clear (v);
    fillSync (m.sync[v], m.bufferLength);
}

} // namespace

// Returns 0 on success and 1 on failure. It can be called again on a live oscillator, since it
// first frees what was there. Storage is always sized for kMaxVoices, so a later change of voice
// count or rate needs no new buffers.
int Oscillator::allocate (Oscillator& m, const OscillatorSettings& s, int sampleRate, int number)
{
    free (m);

    // The block is fixed; the history lets an edge be emitted a quarter span late and every
    // reader look back over it, at any rate the engine may change to later.
    m.block = Oscillator::kBlockLength;
    m.number = std::min (std::max (number, 1), 3);
    m.voices.store (std::min (std::max (s.config.voices, 1), kMaxVoices), std::memory_order_relaxed);
    m.renderedVoices = m.voices.load (std::memory_order_relaxed);
    m.history = StepTables::maxQuarterSpan() + 1;
    m.bufferLength = m.history + m.block;

    const StepTable* step = StepTables::forRate (sampleRate);
    if (step == nullptr)
        return 1;
    m.step = step;

    // Look-ahead: two blocks, or a span more when a span is longer than a block.
    const int span = StepTables::maxSpan();
    // For example, a block of 32 with a span of 40 gives a lead of 40 + 64 = 104, while a span of
    // 32 or less gives 64.
    m.lead = span > m.block ? span + 2 * m.block : 2 * m.block;
    m.ringSize = kMinRingSize;
    // The ring must hold the lead and one block together: a lead of 200 with a block of 64 needs
    // 264, so 256 doubles to 512.
    while (m.lead + m.block > m.ringSize)
        m.ringSize *= 2;
    m.ringMask = m.ringSize - 1;
    m.readPosition = 0;

    // The shared tables are taken only as a complete set; if one is missing, the oscillator builds
    // all three itself.
    if (s.sine.table != nullptr && s.exp10.table != nullptr && s.exp16.table != nullptr)
    {
        m.sineTable = s.sine;
        m.exp10Table = s.exp10;
        m.exp16Table = s.exp16;
    }
    else
    {
        if (! m.ownTables.build())
            return 1;
        m.sineTable = m.ownTables.sine.ref();
        m.exp10Table = m.ownTables.exp10.ref();
        m.exp16Table = m.ownTables.exp16.ref();
    }

    m.rings = allocateFloats (kMaxVoices * 4 * m.ringSize);
    m.syncRings = new (std::nothrow) int[(size_t) (kMaxVoices * m.ringSize)];
    m.modulationStorage = allocateFloats (m.bufferLength);
    m.syncStorage = new (std::nothrow) int[(size_t) (kMaxVoices * m.bufferLength)];
    m.syncSilence = allocateFloats (kMaxVoices * m.bufferLength);
    bool ok = m.rings != nullptr && m.syncRings != nullptr && m.modulationStorage != nullptr
              && m.syncStorage != nullptr && m.syncSilence != nullptr;
    // The call stands left of && so that each output is allocated even after an earlier failure,
    // instead of being skipped by short-circuiting.
    for (auto& o : m.outputs)
        ok = o.allocate (m.history, m.block, 0) && ok;
    if (! ok)
    {
        free (m);
        return 1;
    }
    // new int[] leaves its elements uninitialised, so the rings must be filled before a voice
    // reads them.
    std::fill (m.syncRings, m.syncRings + kMaxVoices * m.ringSize, kNoSyncData);
    // Points past the history, so that indices down to -history reach earlier modulation.
    m.modulation = m.modulationStorage + m.history;
    m.modulationConstant = 1;
    m.modulationCleared = 1;
    m.widthOffset = 0.0f;

    for (int v = 0; v < kMaxVoices; ++v)
    {
        SyncRecord& r = m.sync[v];
        r.storage = m.syncStorage + v * m.bufferLength;
        r.silence = m.syncSilence + v * m.bufferLength;
        bindSignal (r.signal, r.silence, m.history, m.block, 0, 0);
        // This mark is what setInput looks for before it accepts a source on the sync slot.
        r.signal.sync = 1;
        r.positions = r.storage + m.history;
        r.frequency = 10.0f;
        r.period = 0.1f;
        fillSync (r, m.bufferLength);

        OscillatorVoice& s = m.voice[v];
        s.state = kVoiceIdle;
        s.frequencyTarget = s.frequency = 1.0f;
        s.widthTarget = s.smoothedWidth = s.appliedWidth = 0.1f;
        s.resetPending = 1;
        s.started = s.widthChanged = s.frequencyChanged = s.syncSwitch = 0;
        s.writePosition = 0;
        s.phase = 0.0;
        s.square = -0.5f;
        s.squareState = 0;
        s.position = 0;
        s.edgeCounter = s.edgeState = 0;
        s.syncMark = -1;
        s.jitterDebt = 0.0;
        s.gain = s.gainTarget = s.leak = s.integrator = s.dcState = 0.0f;
        s.dcCoefficient = 0.99f;
        // NaN compares unequal to every number, so no real width can match this starting value.
        s.gainWidth = std::numeric_limits<float>::quiet_NaN();
        s.sinePhase = s.sineIncrement = 0.0;
        s.restartRequest.set (0);
        s.syncStale.set (0);
        for (auto& u : s.uses)
            u.reset();
    }

    for (auto& a : m.amounts)
        a.store (1.0f, std::memory_order_relaxed);
    for (auto& in : m.inputs)
        for (int v = 0; v < kMaxVoices; ++v)
            in.clear (v);
    // The oscillator's number, 1 to 3, sets the starting values, for example 0.1, 0.2 and 0.3
    // here. Oscillators with different numbers therefore start apart, and each one starts the same
    // way after every allocation.
    m.startChaos = 0.1 * m.number;
    m.jitterChaos = 0.01 * m.number;
    m.driftChaos = 0.2 * m.number;
    m.drift = 0.0f;
    m.driftRate.store (0.000002f, std::memory_order_relaxed);
    m.driftAmount.store (1.0f, std::memory_order_relaxed);
    m.pitchMode.store (0, std::memory_order_relaxed);
    m.renderedPitchMode = 0;
    m.uses.reset();
    m.active.set (0);
    m.wasActive.set (0);
    // Comes after m.step is set, because setSampleRate derives the oversampling from it.
    setSampleRate (m, (float) sampleRate);
    return 0;
}

void Oscillator::setSampleRate (Oscillator& m, float rate)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative rates. A
    // refused rate leaves all the values derived from the old one in place.
    if (! (rate > 0.0f) || ! std::isfinite (rate))
        return;
    // The tables were built at allocation, so this only picks one.
    const StepTable* step = StepTables::forRate (rate);
    if (step != nullptr)
        m.step = step;
    if (m.step == nullptr)
        return;
    m.sampleRate = rate;
    m.samplesPerMs = rate * 0.001f;
    m.inverseRate = 1.0 / (double) rate;
    // At 44100 Hz the ratio allows 21609 Hz, so the 20 kHz limit applies; at 32000 Hz the ratio
    // wins with 15680 Hz.
    m.maxFrequency = std::min (kMaxFrequency, kMaxFrequencyRatio * rate);
    m.oversampling = m.step->oversampling;
    m.stepsPerSecond = (double) m.oversampling * rate;
    // These depend on the sample rate, so they are worked out again here to keep the smoothing
    // times the same at every rate.
    m.widthCoefficient = onePoleCoefficient (m.samplesPerMs, 10.0);
    m.gainCoefficient = onePoleCoefficient (m.samplesPerMs, 0.3);
    m.fadeCoefficient = onePoleCoefficient (m.samplesPerMs, 2.0);
}

int Oscillator::update (Oscillator& m, OscillatorSettings& s, int code)
{
    const int voices = m.voices.load (std::memory_order_relaxed);
    switch (code)
    {
        case voiceCountCode:
            // Dropped slots are cleared by the next render, on the audio thread.
            m.voices.store (std::min (std::max (s.voices, 1), kMaxVoices), std::memory_order_relaxed);
            break;
        case voiceSettingsCode:
        {
            // An index outside the current voice count is clamped to a valid voice, not ignored,
            // so the count has to be updated before the settings of newly added voices.
            const int v = clampVoice (s.voice, voices);
            OscillatorVoice& voice = m.voice[v];
            voice.frequencyTarget = s.frequency;
            voice.widthTarget = s.pulseWidth;
            voice.syncSwitch = s.syncSwitch;
            for (auto& o : m.outputs)
                o.voice[v].control = s.fixedMode == 1 ? 1 : 0;
            break;
        }
        case voiceStateCode:
            m.voice[clampVoice (s.voice, voices)].state = s.state;
            break;
        case modulationAmountsCode:
            // A huge amount would overflow the modulation sum that the history keeps.
            for (int k = 0; k < 4; ++k)
                m.amounts[k].store (clampAmount (s.modulationAmount[k]), std::memory_order_relaxed);
            break;
        case pulseWidthAmountCode:
            // The fifth amount has its own code, so it can change without touching the four above.
            m.amounts[4].store (clampAmount (s.pulseWidthAmount), std::memory_order_relaxed);
            break;
        // Mode 1 is the fixed mode; any other value is stored as 0, the keyboard mode.
        case pitchModeCode:
            // The triangle fades in again from 0 at the next render.
            m.pitchMode.store (s.pitchMode == 1 ? 1 : 0, std::memory_order_relaxed);
            break;
        case driftCode:
            m.driftAmount.store (finiteOrZero (s.driftAmount), std::memory_order_relaxed);
            m.driftRate.store (finiteOrZero (s.driftRate), std::memory_order_relaxed);
            break;
        default:
            break;
    }
    return 0;
}

// Each successful call counts one reader and must be matched by a releaseOutput with the same code
// and voice, or the voice goes on being rendered. The voice is checked against kMaxVoices, not the
// current count, so a voice that is not in use yet can be connected.
SignalBuffer* Oscillator::getOutput (Oscillator& m, int code, int voice)
{
    const int kind = outputKind (code);
    if (kind < 0 || voice < 0 || voice >= kMaxVoices)
        return nullptr;
    OscillatorVoice& s = m.voice[voice];
    s.uses[kind].add (1);
    addReader (m.uses, m.active, m.wasActive);
    // Connecting a cable restarts the voice's phase; the audio thread does it at its next block.
    s.restartRequest.set (1);
    if (kind == kOscSync)
        return &m.sync[voice].signal;
    return &m.outputs[kind].voice[voice];
}

void Oscillator::releaseOutput (Oscillator& m, int code, int voice)
{
    const int kind = outputKind (code);
    if (kind < 0 || voice < 0 || voice >= kMaxVoices)
        return;
    OscillatorVoice& s = m.voice[voice];
    // The record is only marked here. render empties it, so the positions are not overwritten
    // while a block is being written.
    if (s.uses[kind].release() == 0 && kind == kOscSync)
        s.syncStale.set (1);
    removeReader (m.uses, m.active);
}

void Oscillator::setInput (Oscillator& m, int slot, SignalBuffer* source, int voice)
{
    const int i = slotIndex (slot);
    if (i < 0 || voice < 0 || voice >= kMaxVoices)
        return;
    // A sync input follows only another oscillator's sync record.
    if (i == 5 && (source == nullptr || source->sync != 1))
        source = nullptr;
    m.inputs[i].set (voice, source);
}

void Oscillator::clearInput (Oscillator& m, int slot, int voice)
{
    const int i = slotIndex (slot);
    if (i >= 0 && voice >= 0 && voice < kMaxVoices)
        m.inputs[i].clear (voice);
}

bool Oscillator::isActive (const Oscillator& m)
{
    return m.active.get() != 0;
}

void Oscillator::render (Oscillator& m)
{
    // True before a successful allocation, when there is nothing to render into.
    if (m.rings == nullptr)
        return;

    // Slots dropped by a smaller voice count fall silent and start afresh when they return.
    const int voices = m.voices.load (std::memory_order_relaxed);
    // Going from 8 voices to 5 resets voices 5, 6 and 7; when the count grows, the loop does not
    // run. A dropped voice is also set idle, so it stays silent on its return until a new state
    // arrives.
    for (int v = voices; v < m.renderedVoices; ++v)
    {
        resetVoice (m, v);
        m.voice[v].state = kVoiceIdle;
    }
    m.renderedVoices = voices;

    // A mode change fades the triangle in from 0. The voices restart, so that the new mode's
    // waveform begins at the read position, where the fade begins, and not a look-ahead later.
    const int mode = m.pitchMode.load (std::memory_order_relaxed);
    if (mode != m.renderedPitchMode)
    {
        for (auto& s : m.voice)
        {
            s.gain = 0.0f;
            s.resetPending = 1;
        }
        m.renderedPitchMode = mode;
    }

    // Checked after the voice count and mode, so those changes are taken even in blocks that
    // nobody listens to.
    if (! m.active)
    {
        // Without this the buffers would keep holding the last rendered block, as nothing below
        // writes to them any more.
        if (m.wasActive.take())
        {
            for (int v = 0; v < voices; ++v)
                clearVoiceOutputs (m, v);
        }
        return;
    }

    int integrated[kMaxVoices];
    int integratedCount = 0;
    for (int v = 0; v < voices; ++v)
    {
        OscillatorVoice& s = m.voice[v];
        // The counters are read once, so that every decision for this voice in this block agrees
        // even if a cable is connected or removed meanwhile.
        const int uses[kOscOutputCount] = { s.uses[kOscSaw].get(), s.uses[kOscSquare].get(), s.uses[kOscTriangle].get(),
                                            s.uses[kOscSine].get(), s.uses[kOscSync].get() };
        // The count is checked again because a new reader may have arrived since the mark was set;
        // its record must not be emptied.
        if (s.syncStale && uses[kOscSync] == 0)
        {
            fillSync (m.sync[v], m.bufferLength);
            s.syncStale.set (0);
        }

        const bool listened = uses[0] > 0 || uses[1] > 0 || uses[2] > 0 || uses[3] > 0 || uses[4] > 0;
        // A restart request is left standing here and is taken once the voice runs again.
        if (s.state != kVoiceActive || ! listened)
        {
            if (s.started)
                resetVoice (m, v);
            continue;
        }

        if (s.restartRequest.take())
            s.resetPending = 1;
        if (s.resetPending)
        {
            // A voice that has not started has nothing generated ahead, so only a running one
            // needs its ring cleared.
            if (s.started)
                clearAhead (m, v);
            s.writePosition = m.readPosition;
        }

        // These flags sit in the oscillator but describe only the current voice, so generate and
        // copyOutputs must both run before the next voice sets them.
        m.useSaw = uses[kOscSaw] > 0;
        m.useSquare = uses[kOscSquare] > 0;
        m.useTriangle = uses[kOscTriangle] > 0;
        m.useSine = uses[kOscSine] > 0;
        m.useSync = uses[kOscSync] > 0;
        // An edgeState other than 0 keeps the edges active even when only the sine is being read.
        m.edgesActive = m.useSaw || m.useSquare || m.useTriangle || m.useSync || s.edgeState != 0;
        generate (m, v);
        copyOutputs (m, v);
        if (m.useTriangle && m.renderedPitchMode == 0)
            integrated[integratedCount++] = v;
    }
    // The squares stay in the rings until the read position moves on.
    integrateTriangles (m, integrated, integratedCount);
    // All voices share this position, so it moves once per block, after the last read from the
    // rings. Moving it earlier would make integrateTriangles read the wrong block.
    m.readPosition = (m.readPosition + m.block) & m.ringMask;
}

void Oscillator::free (Oscillator& m)
{
    freeFloats (m.rings);
    delete[] m.syncRings;
    m.syncRings = nullptr;
    freeFloats (m.modulationStorage);
    // This and the sync record pointers below point into the storage being released, so they are
    // cleared rather than left dangling.
    m.modulation = nullptr;
    delete[] m.syncStorage;
    m.syncStorage = nullptr;
    freeFloats (m.syncSilence);
    for (auto& r : m.sync)
    {
        r.storage = nullptr;
        r.silence = nullptr;
        r.positions = nullptr;
        r.signal.data = nullptr;
    }
    for (auto& o : m.outputs)
        o.free();
    m.ownTables.free();
}

} // namespace vornix
