/*
 * Renders gate-driven envelopes block by block. Settings updates turn segment times into one-pole
 * coefficients; each render first carries out pending buffer clears, then reads every counted
 * voice's gate and steps its state through the block. Idle voices and settled sustains leave their
 * buffers as they are, so what an earlier block wrote there is part of the state. A rate change
 * has no effect before allocate has set the block size, because the rate values divide by it.
 */
#include "EnvelopeGenerator.h"

namespace vornix {

namespace {

constexpr float kAttackFloorMs = 0.3f;
constexpr float kHoldFloorMs = 1.0f;
constexpr float kDecayFloorMs = 1.0f;
constexpr float kReleaseFloorMs = 10.0f;
// A sustain level changed while a note is held is approached with this time constant instead of in
// one step.
constexpr float kSustainGlideMs = 2.0f;

/** A segment time from the settings, never below its floor; a broken value takes the floor. */
float segmentTime (float ms, float floorMs)
{
    return std::isfinite (ms) && ms > floorMs ? ms : floorMs;
}

void computeCoefficients (EnvelopeGenerator& m)
{
    const double spm = m.samplesPerMs;
    // The stretch by the overshoot belongs to the target of 1.5 x the level. An attack of 100 ms
    // gets a time constant of 150 ms, and from 0 the envelope crosses 0.999 after about 164 ms.
    m.effectiveAttack = segmentTime (m.attackOvershoot * m.attackTime, kAttackFloorMs);
    m.attackCoefficient = onePoleCoefficient (spm, m.effectiveAttack);
    m.holdCoefficient = onePoleCoefficient (spm, segmentTime (m.holdTime, kHoldFloorMs));
    // A decay of 100 ms gets a time constant of 110 ms. From 1 toward a sustain of 0.5 the glide
    // aims at 0.4 and passes 0.501 after about 196 ms.
    m.decayCoefficient = onePoleCoefficient (spm, segmentTime ((m.decayOffset + 1.0f) * m.decayTime, kDecayFloorMs));
    m.releaseCoefficient = onePoleCoefficient (spm, segmentTime (m.releaseTime, kReleaseFloorMs));
    m.sustainCoefficient = onePoleCoefficient (spm, kSustainGlideMs);
}

// The block size must already be set and not zero. At 48000 Hz with blocks of 64 samples this
// gives 0.75 blocks per ms and 1.333 ms per block.
void setRateFields (EnvelopeGenerator& m, float rate)
{
    m.sampleRate = rate;
    m.samplesPerMs = rate * 0.001f;
    m.samplePeriod = 1.0f / rate;
    m.blocksPerMs = rate / (1000.0f * (float) m.block);
    m.msPerBlock = 1.0f / m.blocksPerMs;
}

// NaN equals nothing, itself included, so the zeroed buffer cannot be taken for a sustain block to
// repeat. With the gate memory at low, a gate that is still high counts as a new rising edge. The
// voice's state is left to the caller.
void clearVoice (EnvelopeGenerator& m, int v)
{
    m.outputs.clear (v);
    m.repeatFrom[v] = std::numeric_limits<double>::quiet_NaN();
    m.gateHigh[v] = 0;
    m.lastOutput[v] = 0.0f;
}

/** Zeroes the voices that a voice-count change dropped. */
void takeClearRequests (EnvelopeGenerator& m)
{
    if (m.clearRequests.load (std::memory_order_relaxed) == 0)
        return;
    // The exchange takes all requests in one step, so a bit set after it waits for the next render
    // and is not lost. A mask of binary 110 clears voices 1 and 2.
    const std::uint32_t requests = m.clearRequests.exchange (0, std::memory_order_relaxed);
    for (int v = 0; v < kMaxVoices; ++v)
        if ((requests >> v) & 1u)
            clearVoice (m, v);
}

/** Reads the gate once per block: above 0.4 is high, below 0.1 low, in between unchanged. */
void followGate (EnvelopeGenerator& m, int v)
{
    const SignalBuffer* input = m.gate.read (v);
    if (input == nullptr || input->data == nullptr)
        return;
    const float x = input->data[0];
    // The samples 0.5, 0.2 and 0.05 in three successive blocks read as high, still high and low.
    // Only a change of the gate moves the state, so a voice set idle under a high gate stays idle
    // until the gate falls and rises again.
    const int g = x > 0.4f ? 1 : (x < 0.1f ? 0 : m.gateHigh[v]);
    if (g == m.gateHigh[v])
        return;
    if (g != 0)
    {
        // The output is not reset here: a retriggered voice attacks from wherever its envelope
        // stands, without a jump.
        m.voiceState[v].store (kEnvelopeAttack, std::memory_order_relaxed);
        m.level[v] = 1.0f;
        // Asks for one block of floor once the voice has become idle, since an idle voice writes
        // nothing else.
        m.floorFillPending[v] = 1;
    }
    else
    {
        m.voiceState[v].store (kEnvelopeRelease, std::memory_order_relaxed);
    }
    m.gateHigh[v] = g;
}

void renderVoice (EnvelopeGenerator& m, int v)
{
    SignalBuffer& out = m.outputs.voice[v];
    int st = m.voiceState[v].load (std::memory_order_relaxed);

    if (st == kEnvelopeIdle)
    {
        if (m.floorFillPending[v] != 0)
        {
            m.floorFillPending[v] = 0;
            m.repeatFrom[v] = std::numeric_limits<double>::quiet_NaN();
            fillBlock (out, m.floor);
            m.lastOutput[v] = m.floor;
        }
        return;
    }

    shiftHistory (out);
    // The glide resumes from the last sample of the previous block, which the shift has just
    // placed in front of the data. Without a history that sample comes from lastOutput.
    double y = out.history > 0 ? out.data[-1] : m.lastOutput[v];

    const double L = m.level[v];
    const double sustain = m.sustainLevel;
    const double peak = m.peak;
    const double floor = m.floor;
    const double handOver = m.handOverThreshold;
    const double decayTarget = sustain - (double) m.decayOffset * L;

    // A sustain that has settled starts every block where the last one started, and so
    // repeats that block, which is still in place behind the history: nothing to compute.
    const bool sustaining = st == kEnvelopeSustain;
    // All three must match, because a new sustain level or glide coefficient would give a
    // different block. The history has to be shifted before this return, or readers of past
    // samples would see a stale one.
    if (sustaining && y == m.repeatFrom[v] && m.sustainLevel == m.repeatLevel[v] && m.sustainCoefficient == m.repeatCoefficient[v])
        return;
    m.repeatFrom[v] = std::numeric_limits<double>::quiet_NaN();
    const double start = y;

    // The state is a local copy here, so a segment that ends at sample i hands over to the next
    // one at sample i + 1.
    for (int i = 0; i < m.block; ++i)
    {
        switch (st)
        {
            case kEnvelopeAttack:
                y += ((double) m.attackOvershoot * L - y) * m.attackCoefficient;
                if (y > L - handOver)
                {
                    y = L;
                    // A peak of exactly 1 equals the attack's end, so there is no peak decay to
                    // run.
                    st = peak == 1.0 ? kEnvelopeDecay : kEnvelopePeakDecay;
                }
                break;
            case kEnvelopePeakDecay:
                y += (peak - (double) m.decayOffset * L - y) * m.holdCoefficient;
                if (y < peak + handOver)
                    st = kEnvelopeDecay;
                break;
            case kEnvelopeDecay:
                y += (decayTarget - y) * m.decayCoefficient;
                // With sustain 1 the envelope starts the decay at 1, below 1.001, and so enters
                // the sustain after one sample.
                if (y < sustain + handOver)
                    st = kEnvelopeSustain;
                break;
            case kEnvelopeSustain:
                y += (sustain - y) * m.sustainCoefficient;
                break;
            case kEnvelopeRelease:
                y += (floor - (double) m.decayOffset * L - y) * m.releaseCoefficient;
                if (y < floor + m.floorThreshold)
                {
                    y = floor;
                    // The state becomes idle only when the first sample of a block is at the
                    // floor. A release that ends in mid-block is held at the floor for the rest of
                    // it, and the next block, which is then floor throughout, makes the change.
                    if (i == 0)
                        st = kEnvelopeIdle;
                }
                break;
            default:
                break;
        }
        // Ends the endless tail of a glide toward 0 before it leaves the normal float range. A
        // sustain at a nonzero level is exempt, so that its glide is not pulled back to 0.
        if (std::abs (y) < 1.0e-38 && ! (st == kEnvelopeSustain && sustain != 0.0))
            y = 0.0;
        out.data[i] = (float) y;
    }

    m.lastOutput[v] = (float) y;
    m.voiceState[v].store (st, std::memory_order_relaxed);
    // No case in the loop leaves the sustain, so a block that began in it is sustain throughout
    // and may be repeated.
    if (sustaining)
    {
        m.repeatFrom[v] = start;
        m.repeatLevel[v] = m.sustainLevel;
        m.repeatCoefficient[v] = m.sustainCoefficient;
    }
}

} // namespace

int EnvelopeGenerator::allocate (EnvelopeGenerator& m, const EnvelopeSettings& s, int sampleRate)
{
    m.voices.store (std::clamp (s.config.voices, 1, kMaxVoices), std::memory_order_relaxed);
    m.block = s.config.block;
    m.history = s.config.history;
    m.bufferLength = m.history + m.block;
    m.blockReciprocal = 1.0f / (float) m.block;
    setRateFields (m, (float) sampleRate);

    if (! m.outputs.allocate (m.history, m.block, 1))
    {
        free (m);
        return 1;
    }
    for (int v = 0; v < kMaxVoices; ++v)
    {
        m.voiceState[v].store (kEnvelopeIdle, std::memory_order_relaxed);
        m.gateHigh[v] = 0;
        m.level[v] = 1.0f;
        m.lastOutput[v] = 0.0f;
        m.floorFillPending[v] = 0;
        m.repeatFrom[v] = std::numeric_limits<double>::quiet_NaN();
        m.gate.clear (v);
    }
    m.handOverThreshold = 0.001f;
    m.floorThreshold = 0.0001f;
    m.attackOvershoot = 1.5f;
    m.decayOffset = 0.1f;
    m.sustainLevel = 1.0f;
    m.peak = 1.0f;
    m.floor = 0.0f;
    // Until the first settings arrive, each segment covers its whole distance in one sample.
    m.attackCoefficient = m.decayCoefficient = m.holdCoefficient = m.releaseCoefficient = 1.0f;
    m.sustainCoefficient = onePoleCoefficient (m.samplesPerMs, kSustainGlideMs);
    m.timesSet = false;
    m.clearRequests.store (0, std::memory_order_relaxed);
    m.needsClear.set (0);
    m.active.set (0);
    m.uses.reset();
    return 0;
}

void EnvelopeGenerator::setSampleRate (EnvelopeGenerator& m, float rate)
{
    if (! std::isfinite (rate) || rate <= 0.0f || m.block <= 0)
        return;
    setRateFields (m, rate);
    // The times are in ms: without this the envelopes would keep the old rate's speed until
    // the next settings update, which a rate change alone never sends.
    if (m.timesSet)
        computeCoefficients (m);
    else
        m.sustainCoefficient = onePoleCoefficient (m.samplesPerMs, kSustainGlideMs);
}

int EnvelopeGenerator::update (EnvelopeGenerator& m, EnvelopeSettings& s, int code)
{
    switch (code)
    {
        case settingsCode:
            // Levels far beyond full scale would carry an overflowing envelope into its readers.
            m.sustainLevel = clampAmount (s.sustainLevel);
            // A broken peak becomes 1, the value that skips the peak decay.
            m.peak = std::isnan (s.peak) ? 1.0f : clampAmount (s.peak);
            m.attackTime = s.attack;
            m.holdTime = s.hold;
            m.decayTime = s.decay;
            m.releaseTime = s.release;
            m.timesSet = true;
            computeCoefficients (m);
            break;
        case idleVoiceCode:
            m.voiceState[clampVoice (s.voice, m.voices.load (std::memory_order_relaxed))]
                .store (kEnvelopeIdle, std::memory_order_relaxed);
            break;
        case voiceCountCode:
        {
            const int count = std::clamp (s.voices, 1, kMaxVoices);
            const int old = m.voices.exchange (count, std::memory_order_relaxed);
            std::uint32_t dropped = 0;
            for (int v = count; v < old; ++v)
            {
                m.voiceState[v].store (kEnvelopeIdle, std::memory_order_relaxed);
                // Going from 6 voices to 4 sets bits 4 and 5. They are merged into the mask, so
                // requests that the render has not taken yet survive.
                dropped |= 1u << v;
            }
            m.clearRequests.fetch_or (dropped, std::memory_order_relaxed);
            break;
        }
        default:
            break;
    }
    return 0;
}

SignalBuffer* EnvelopeGenerator::getOutput (EnvelopeGenerator& m, int code, int voice)
{
    if ((code != 80 && code != 81) || voice < 0 || voice >= kMaxVoices)
        return nullptr;
    addReader (m.uses, m.active, m.needsClear);
    return &m.outputs.voice[voice];
}

void EnvelopeGenerator::releaseOutput (EnvelopeGenerator& m, int, int)
{
    removeReader (m.uses, m.active);
}

void EnvelopeGenerator::setInput (EnvelopeGenerator& m, int, SignalBuffer* source, int voice)
{
    if (voice >= 0 && voice < kMaxVoices)
        m.gate.set (voice, source);
}

void EnvelopeGenerator::clearInput (EnvelopeGenerator& m, int, int voice)
{
    if (voice >= 0 && voice < kMaxVoices)
        m.gate.clear (voice);
}

void EnvelopeGenerator::cutAll (EnvelopeGenerator& m)
{
    for (auto& state : m.voiceState)
        state.store (kEnvelopeIdle, std::memory_order_relaxed);
    // Since the clear also resets the gate memory, a voice whose gate is still high at the next
    // render starts a new attack.
    m.clearRequests.store (~std::uint32_t { 0 }, std::memory_order_relaxed);
}

int EnvelopeGenerator::state (const EnvelopeGenerator& m, int voice)
{
    if (! m.active || voice < 0 || voice >= kMaxVoices)
        return kEnvelopeIdle;
    return m.voiceState[voice].load (std::memory_order_relaxed);
}

void EnvelopeGenerator::render (EnvelopeGenerator& m)
{
    if (m.outputs.storage == nullptr)
        return;
    // Runs before any gate is read and also without readers, so a dropped voice's old signal is
    // gone before the voice can play again.
    takeClearRequests (m);

    if (! m.active)
    {
        if (m.needsClear.take())
        {
            for (int v = 0; v < kMaxVoices; ++v)
            {
                clearVoice (m, v);
                m.voiceState[v].store (kEnvelopeIdle, std::memory_order_relaxed);
            }
        }
        return;
    }

    // Read once per block, so a command that changes the count meanwhile takes effect at the next
    // render.
    const int voices = std::clamp (m.voices.load (std::memory_order_relaxed), 1, kMaxVoices);
    for (int v = 0; v < voices; ++v)
    {
        followGate (m, v);
        renderVoice (m, v);
    }
}

void EnvelopeGenerator::free (EnvelopeGenerator& m)
{
    m.outputs.free();
}

} // namespace vornix
