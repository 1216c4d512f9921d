/*
 * Steps through stored values at a clock rate that can be modulated, and puts out the gliding
 * values, quantized and transposed versions of them, and clock and bus levels. Time is counted in
 * milliseconds and moves in whole blocks, so steps and gates change at block boundaries. Several
 * commands reach render as request flags, and render works in a fixed order: buttons, trigger
 * inputs, timing, the bus 3 action, step values, outputs. The order matters because later stages
 * use the position, gate and step request that earlier ones left. Position is atomic, since update
 * can store it as well as render.
 */
#include "Sequencer.h"

namespace vornix {

namespace {

constexpr float kTriggerThreshold = 0.1f;
constexpr float kKeyStep = 0.020833334f;    // one key of keyboard voltage 1
constexpr int kStopResetBlocks = 2000;      // about two seconds after a stop, the sequence rewinds

/** Clock-FM amounts that divide the period by a whole number instead of bending the rate. */
struct DividerWindow
{
    float lower, upper, divider;
};

// Each window is about 0.01 wide around the amount at which 64 to that power equals the divider:
// 64^0.5 = 8 and 64^(1/3) = 4. The windows do not overlap, so an amount matches one at most.
constexpr DividerWindow kDividerWindows[] = {
    { 0.16166666f, 0.17166667f, 2.0f },
    { 0.25916f, 0.26916f, 3.0f },
    { 0.32833335f, 0.33833334f, 4.0f },
    { 0.425827f, 0.435827f, 6.0f },
    { 0.495f, 0.505f, 8.0f },
    { 0.6616667f, 0.6716667f, 16.0f },
};

// Indices into lastLevel, which keeps the level last seen on each trigger input. They are not
// input slot codes.
enum TriggerIndex
{
    kTriggerStep,
    kTriggerReset,
    kTriggerStartStop,
    kTriggerStart,
    kTriggerStop
};

// Turns an output code into an array index, or -1 for a code outside the range. The input and
// output helpers below make no such check, so they must be given the class's own constants.
int outputIndex (int code)
{
    const int i = code - Sequencer::kOutputA;
    return i >= 0 && i < Sequencer::kOutputCount ? i : -1;
}

int inputIndex (int slot)
{
    const int i = slot - Sequencer::kInputStartStop;
    return i >= 0 && i < Sequencer::kInputCount ? i : -1;
}

const InputSlot& input (const Sequencer& m, int slot)
{
    return m.inputs[slot - Sequencer::kInputStartStop];
}

SignalBuffer& output (Sequencer& m, int code, int voice = 0)
{
    return m.outputs[code - Sequencer::kOutputA].voice[voice];
}

bool outputUsed (const Sequencer& m, int code)
{
    return m.outputUses[code - Sequencer::kOutputA].get() > 0;
}

/** Whole 24ths rounded half away from zero, then halved: the nearest key of keyboard voltage 1. */
float quantize (float x)
{
    // The half takes the sign of x because trunc rounds toward zero: 0.1 gives trunc (2.9) = 2
    // keys, or 0.0417, and -0.1 gives trunc (-2.9) = -2 keys.
    const float keys = x >= 0.0f ? std::trunc (x * 24.0f + 0.5f) : std::trunc (x * 24.0f - 0.5f);
    return keys * kKeyStep;
}

/** 1 when the first sample of the block is high on the shared source or on any voice; -1 unconnected. */
int triggerLevel (const Sequencer& m, const InputSlot& in)
{
    // Voice 0 stands for the whole cable: without a source there the input counts as unconnected,
    // whatever the other voices have.
    const SignalBuffer* first = in.get (0);
    if (first == nullptr)
        return -1;
    if (first->shared)
        return first->data[0] > kTriggerThreshold ? 1 : 0;
    for (int v = 0; v < m.voices; ++v)
    {
        const SignalBuffer* b = in.get (v);
        if (b != nullptr && b->data[0] > kTriggerThreshold)
            return 1;
    }
    return 0;
}

/** The first sample of a shared source, or the sum of every voice's first sample; false unconnected. */
bool summedValue (const Sequencer& m, const InputSlot& in, float& value)
{
    const SignalBuffer* first = in.get (0);
    if (first == nullptr)
        return false;
    if (first->shared)
    {
        value = first->data[0];
        return true;
    }
    value = 0.0f;
    for (int v = 0; v < m.voices; ++v)
        if (const SignalBuffer* b = in.get (v))
            value += b->data[0];
    return true;
}

// Opens the gate without advancing, so the current step plays first, and cancels the rewind that a
// stop has begun to count.
void start (Sequencer& m)
{
    m.running.set (1);
    m.gate = 1;
    m.stopTimer = 0;
}

// Keeps the position, so a start before the rewind goes on from the same step. stopTimer begins at
// 1 because render takes 0 to mean that no count is running.
void stop (Sequencer& m)
{
    m.running.set (0);
    m.phase = 0.0;
    m.gate = 0;
    m.stopTimer = 1;
}

// Opens the gate even while stopped. When this happens ahead of the timing stage, runTiming closes
// the gate again in the same block unless a step is requested, so a rewind at rest gives no clock
// pulse.
void reset (Sequencer& m)
{
    m.position.store (0, std::memory_order_relaxed);
    m.phase = 0.0;
    m.gate = 1;
    for (int v = 0; v < kMaxVoices; ++v)
        m.transposition[v] = m.pendingTransposition[v];
}

void advance (Sequencer& m)
{
    // Transposition changes together with the step, so a key played in the middle of a step waits
    // for the next one.
    for (int v = 0; v < m.voices; ++v)
        m.transposition[v] = m.pendingTransposition[v];

    const int rowLength = m.sixteenSteps ? 16 : 8;
    int position = m.position.load (std::memory_order_relaxed);
    if (m.randomMode)
    {
        // One round of the logistic map, whose state stays between 0 and 1 for factors from 0 to
        // 1. A state of exactly 1 would lead to 0, and 0 would repeat forever, so both ends are
        // nudged inward.
        double x = (double) m.randomFactor * 4.0 * m.randomState * (1.0 - m.randomState);
        if (x == 0.0)
            x = 0.00000000001;
        else if (x == 1.0)
            x = 0.99999999999;
        m.randomState = x;
        // Scales to the last index and rounds: with 16 steps, x = 0.25 gives trunc (3.75 + 0.5) =
        // 4.
        position = (int) std::trunc (x * (double) (rowLength - 1) + 0.5);
    }
    else
    {
        ++position;
    }
    // Comparing with >= also brings back a position that lies beyond the row after a mode change.
    m.position.store (position >= rowLength ? 0 : position, std::memory_order_relaxed);
}

/** The step beside p on the second row; wraps so that a mode change racing a block stays in the rows. */
int rowB (int p)
{
    return (p + 8) % Sequencer::kSteps;
}

/** True when the current step (either row's, with two rows) is on the bus (0, 1 or 2). */
bool onBus (const Sequencer& m, int bus)
{
    const int p = m.position.load (std::memory_order_relaxed);
    if (m.stepBuses[p] == bus)
        return true;
    return ! m.sixteenSteps && m.stepBuses[rowB (p)] == bus;
}

void readTriggers (Sequencer& m)
{
    // Reports a level once when it differs from the last one recorded. An unconnected input
    // reports nothing and keeps its record. The call has to stay left of the level tests below,
    // because it sets level and updates the record.
    auto changed = [&m] (int trigger, int slot, int& level) {
        level = triggerLevel (m, input (m, slot));
        if (level < 0 || level == m.lastLevel[trigger])
            return false;
        m.lastLevel[trigger] = level;
        return true;
    };
    int level = 0;
    // Lasts for this block, as render reloads stepRequest from the button each time. A falling
    // edge writes 0 and so overrides a held button for one block.
    if (changed (kTriggerStep, Sequencer::kInputStep, level))
        m.stepRequest = level;
    if (changed (kTriggerReset, Sequencer::kInputReset, level) && level == 1)
        reset (m);
    if (changed (kTriggerStartStop, Sequencer::kInputStartStop, level))
    {
        // With a non-zero triggerMode a high level starts and a low level stops; with 0 each
        // change of level, rising or falling, toggles.
        const bool startNow = m.triggerMode != 0 ? level == 1 : ! m.running;
        if (startNow)
            start (m);
        else
            stop (m);
    }
    if (changed (kTriggerStart, Sequencer::kInputStart, level) && level == 1)
        start (m);
    // Comes after the start input, so when both rise in the same block the sequence ends up
    // stopped.
    if (changed (kTriggerStop, Sequencer::kInputStop, level) && level == 1)
        stop (m);
}

void runTiming (Sequencer& m)
{
    double p = m.period;
    float c = 0.0f;
    // The input shifts the rate by 64 to the power of amount times input. At 2 Hz, amount 0.25 and
    // input 1 give 1000 / (2 * 2.83) = 177 ms. Inside a divider window an input of 1 or more
    // divides exactly instead: amount 0.5 gives 500 / 8 = 62.5 ms.
    if (summedValue (m, input (m, Sequencer::kInputRateModulation), c) && c != 0.0f && m.rateModulation != 0.0f)
        p = m.divider != 1.0f && c >= 1.0f
                ? m.period / (double) m.divider
                : 1000.0 / (m.frequency * std::pow (64.0, (double) (m.rateModulation * c)));

    double g = p * m.width;
    float d = 0.0f;
    if (summedValue (m, input (m, Sequencer::kInputGateModulation), d))
    {
        // Width 0.5, amount 0.5 and input 1 give 0.75 of the period. The clamp keeps a modulated
        // gate from vanishing or filling the whole period.
        const double e = (double) (d * m.gateModulation * 0.5f) + m.width;
        g = std::clamp (e, 0.001, 0.999) * p;
    }
    // Two blocks is the shortest gate length: opened at phase 0, the gate stays high through the
    // next block and closes in the one after.
    g = std::max (g, 2.0 * m.blockDuration);

    const bool running = m.running.get() != 0;
    if (m.gate)
    {
        if (! running)
        {
            // While stopped, the gate stays open as long as the step is requested. A held button
            // therefore makes one step, and the gate has to close before another request can
            // advance.
            if (! m.stepRequest)
                m.gate = 0;
        }
        else
        {
            m.phase += m.blockDuration;
            if (m.phase >= g)
                m.gate = 0;
        }
    }
    else if (m.stepRequest)
    {
        m.gate = 1;
        m.phase = 0.0;
        advance (m);
    }
    else if (running)
    {
        m.phase += m.blockDuration;
        if (m.phase >= p)
        {
            // Keeps the overshoot, so the tempo does not drift although steps land on block
            // boundaries. With a period of 125 ms and blocks of 1.45 ms, the 87th block reaches
            // 126.15 and leaves 1.15.
            m.phase -= p;
            m.gate = 1;
            advance (m);
        }
    }
}

void writeGlide (Sequencer& m, int code, float& glided, float target)
{
    SignalBuffer& out = output (m, code);
    shiftHistory (out);
    // With a coefficient of 0.1 a move from 0 to 1 runs 0.1, 0.19, 0.271. The state belongs to the
    // module, so the glide goes on across blocks and steps.
    for (int n = 0; n < m.block; ++n)
    {
        glided += (target - glided) * m.glideCoefficient;
        out.data[n] = glided;
    }
    glided = flushTiny (glided);
}

void writeQuantized (Sequencer& m, int code, int inputSlot, int glideCode)
{
    const InputSlot& in = input (m, inputSlot);
    // The first glide sample of this block serves the whole block, so writeOutputs has to write
    // the glide before the quantizer.
    const float held = quantize (output (m, glideCode).data[0]);
    for (int v = 0; v < m.voices; ++v)
    {
        SignalBuffer& out = output (m, code, v);
        shiftHistory (out);
        // Added after quantizing, so the keyboard's value is not rounded itself.
        const float t = m.transposition[v];
        if (const SignalBuffer* source = in.read (v))
        {
            for (int n = 0; n < m.block; ++n)
                out.data[n] = quantize (source->data[n]) + t;
        }
        else
        {
            fillBlock (out, held + t);
        }
    }
}

void writeLevel (Sequencer& m, int code, bool high)
{
    SignalBuffer& out = output (m, code);
    shiftHistory (out);
    fillBlock (out, high ? 1.0f : 0.0f);
}

/** Zeroes an output once after its last reader left. */
bool keepRendering (Sequencer& m, int code, bool used)
{
    const int i = code - Sequencer::kOutputA;
    if (used)
    {
        m.rendered[i] = 1;
        return true;
    }
    if (m.rendered[i])
    {
        m.outputs[i].clearAll();
        m.rendered[i] = 0;
    }
    return false;
}

void writeOutputs (Sequencer& m)
{
    const bool quantizedA = outputUsed (m, Sequencer::kOutputQuantizedA);
    const bool quantizedB = outputUsed (m, Sequencer::kOutputQuantizedB);

    // The quantizers read the glide when their own input is open, so they hold it in use.
    if (keepRendering (m, Sequencer::kOutputA, quantizedA || outputUsed (m, Sequencer::kOutputA)))
        writeGlide (m, Sequencer::kOutputA, m.glidedA, m.targetA);
    if (keepRendering (m, Sequencer::kOutputB, quantizedB || outputUsed (m, Sequencer::kOutputB)))
        writeGlide (m, Sequencer::kOutputB, m.glidedB, m.targetB);
    if (keepRendering (m, Sequencer::kOutputQuantizedA, quantizedA))
        writeQuantized (m, Sequencer::kOutputQuantizedA, Sequencer::kInputA, Sequencer::kOutputA);
    if (keepRendering (m, Sequencer::kOutputQuantizedB, quantizedB))
        writeQuantized (m, Sequencer::kOutputQuantizedB, Sequencer::kInputB, Sequencer::kOutputB);

    // Buses count from 0 here, so bus 0 belongs to the first bus output. The clock gate needs both
    // this bus and an open gate.
    const bool onBus1 = onBus (m, 0);
    const struct
    {
        int code;
        bool high;
    } levels[] = {
        { Sequencer::kOutputClock, m.gate != 0 },
        { Sequencer::kOutputClockGate, m.gate != 0 && onBus1 },
        { Sequencer::kOutputBus1, onBus1 },
        { Sequencer::kOutputBus2, onBus (m, 1) },
        { Sequencer::kOutputBus3, onBus (m, 2) },
        { Sequencer::kOutputPosition1, m.position.load (std::memory_order_relaxed) == 0 },
    };
    for (const auto& level : levels)
        if (keepRendering (m, level.code, outputUsed (m, level.code)))
            writeLevel (m, level.code, level.high);
}

/** Settles a stop that all-notes-off asked for: the next timing step turns the gate off. */
void settleHalt (Sequencer& m)
{
    if (! m.haltRequest.take())
        return;
    // update has already cleared running. The open gate leads render into runTiming, which finds
    // the sequence stopped and closes it unless a step is requested.
    m.phase = 0.0;
    m.gate = 1;
    m.stopTimer = 1;
}

void setRateFields (Sequencer& m, float rate)
{
    m.samplesPerMs = rate * 0.001f;
    // Milliseconds per block: 64 samples at 44100 Hz make 1.451 ms. block has to be set before
    // this runs.
    m.blockDuration = (double) m.block * 1000.0 / (double) rate;
    m.glideCoefficient = onePoleCoefficient (m.samplesPerMs, m.glideTime);
}

void setTiming (Sequencer& m, const SequencerSettings& s)
{
    double f = 0.0;
    if (s.tempoSync)
    {
        const double beat = (double) s.tempo * (1.0 / 60.0);
        // At 120 beats per minute code 4 gives 8 steps per second, a period of 125 ms, and code -4
        // gives 0.5, a period of 2000 ms. Code 0 gives 0 and ends at the floor below, which keeps
        // the period finite.
        f = s.tempoCode >= 0 ? beat * s.tempoCode : beat / std::abs ((double) s.tempoCode);
        // The negated comparison also sends a value that is not a number to the floor.
        if (! (f >= 0.00001))
            f = 0.00001;
    }
    else
    {
        f = s.rate;
        if (! (f >= 0.000001))
            f = 0.000001;
    }
    m.frequency = f;
    m.period = 1000.0 / f;
    m.width = std::isfinite (s.width) ? s.width : 0.5;
    m.rateModulation = std::isfinite (s.rateModulation) ? s.rateModulation : 0.0f;
    m.gateModulation = std::isfinite (s.gateModulation) ? s.gateModulation : 0.0f;
    m.sixteenSteps = s.sixteenSteps;
    m.randomMode = s.random;
    m.bus3Mode = s.bus3Mode;
    m.triggerMode = s.triggerMode;

    // Two rows of 8 play steps 0..7 (and 8..15 beside them): a position on the second row
    // moves to its column on the first.
    const int p = m.position.load (std::memory_order_relaxed);
    if (! m.sixteenSteps && p >= 8)
        m.position.store (p - 8, std::memory_order_relaxed);

    // Starting from 1, which means no division, keeps an earlier divider from surviving an amount
    // outside the windows.
    m.divider = 1.0f;
    for (const auto& w : kDividerWindows)
        if (m.rateModulation > w.lower && m.rateModulation < w.upper)
            m.divider = w.divider;
}

} // namespace

int Sequencer::allocate (Sequencer& m, const SequencerSettings& s, int sampleRate)
{
    m.voices = std::clamp (s.config.voices, 1, kMaxVoices);
    m.block = s.config.block;
    m.history = s.config.history;

    for (int i = 0; i < kOutputCount; ++i)
    {
        if (! m.outputs[i].allocate (m.history, m.block, 1))
        {
            free (m);
            return 1;
        }
        // Everything but the quantizers is one signal for all voices: only voice 0 is written.
        const bool perVoice = i + kOutputA == kOutputQuantizedA || i + kOutputA == kOutputQuantizedB;
        for (auto& b : m.outputs[i].voice)
            b.shared = perVoice ? 0 : 1;
        m.outputUses[i].reset();
        m.rendered[i] = 0;
    }
    // Drops the patched sources, so inputs have to be set again after an allocation.
    for (auto& in : m.inputs)
        for (int v = 0; v < kMaxVoices; ++v)
            in.clear (v);

    setRateFields (m, sampleRate > 0 ? (float) sampleRate : 44100.0f);
    m.uses.reset();
    m.inUse.set (0);
    m.needsClear.set (0);
    m.running.set (0);
    m.toggleRequest.set (0);
    m.resetRequest.set (0);
    m.haltRequest.set (0);
    m.nextStepButton = m.stepRequest = 0;
    m.rateModulation = 0.0f;
    m.divider = 1.0f;
    m.gateModulation = 1.0f;
    m.frequency = 1.0;
    m.period = 1000.0;
    m.width = 0.5;
    m.gate = 0;
    m.lampFlag.set (0);
    m.sixteenSteps = 1;
    m.randomMode = 0;
    m.randomState = 0.0001;
    m.randomFactor = 1.0f;
    m.phase = 0.0;
    m.position.store (0, std::memory_order_relaxed);
    for (int i = 0; i < kSteps; ++i)
    {
        m.stepValues[i] = 0.0f;
        m.stepBuses[i] = 1;
    }
    // Neither 0 (restart) nor 2 (skip), so steps on bus 3 play like the others.
    m.bus3Mode = 1;
    m.glidedA = m.glidedB = m.targetA = m.targetB = 0.0f;
    for (int v = 0; v < kMaxVoices; ++v)
        m.transposition[v] = m.pendingTransposition[v] = 0.0f;
    // With 0 on record, a trigger input that is already high in the first block counts as a rising
    // edge.
    for (auto& level : m.lastLevel)
        level = 0;
    m.triggerMode = 1;
    m.stopTimer = 0;
    return 0;
}

void Sequencer::setSampleRate (Sequencer& m, float rate)
{
    // The period is kept in milliseconds, so the tempo survives a rate change; block duration and
    // glide are recomputed.
    if (rate > 0.0f && std::isfinite (rate))
        setRateFields (m, rate);
}

int Sequencer::update (Sequencer& m, SequencerSettings& s, int code)
{
    const bool stepInRange = s.step >= 0 && s.step < kSteps;
    switch (code)
    {
        case nextStepCode:
            // A level rather than a one-time request: render reads it in every block until another
            // update changes it.
            m.nextStepButton = s.nextStep;
            break;
        case resetCode:
            m.resetRequest.set (1);
            break;
        case startStopCode:
            m.toggleRequest.set (1);
            break;
        case voiceCountCode:
            m.voices = std::clamp (s.voices, 1, kMaxVoices);
            break;
        case allNotesOffCode:
            m.running.set (0);
            m.haltRequest.set (1);
            break;
        case stepValueCode:
            if (! stepInRange)
                break;
            // Step values beyond full scale would carry an overflow into every reader.
            m.stepValues[s.step] = clampAmount (s.stepValue);
            // While stopped, editing a step also selects it; with two rows, step 11 selects column
            // 3. Loading must not move the position.
            if (! m.running && ! s.loading)
                m.position.store (! m.sixteenSteps && s.step >= 8 ? s.step - 8 : s.step, std::memory_order_relaxed);
            break;
        case stepBusCode:
            if (stepInRange)
                m.stepBuses[s.step] = std::clamp (s.bus, 0, 2);
            break;
        case settingsCode:
            setTiming (m, s);
            break;
        default:
            break;
    }
    return 0;
}

SignalBuffer* Sequencer::getOutput (Sequencer& m, int code, int voice)
{
    const int i = outputIndex (code);
    // Refused before anything is counted, so a null result must not be paired with a release.
    if (i < 0 || voice < 0 || voice >= kMaxVoices)
        return nullptr;
    m.outputUses[i].add (1);
    addReader (m.uses, m.inUse, m.needsClear);
    return &m.outputs[i].voice[voice];
}

void Sequencer::releaseOutput (Sequencer& m, int code, int)
{
    const int i = outputIndex (code);
    if (i < 0)
        return;
    m.outputUses[i].release();
    removeReader (m.uses, m.inUse);
}

void Sequencer::setInput (Sequencer& m, int slot, SignalBuffer* source, int voice)
{
    const int i = inputIndex (slot);
    if (i >= 0 && voice >= 0 && voice < kMaxVoices)
        m.inputs[i].set (voice, source);
}

void Sequencer::clearInput (Sequencer& m, int slot, int voice)
{
    const int i = inputIndex (slot);
    if (i >= 0 && voice >= 0 && voice < kMaxVoices)
        m.inputs[i].clear (voice);
}

bool Sequencer::isActive (const Sequencer& m)
{
    return m.inUse.get() != 0;
}

bool Sequencer::isStepLit (const Sequencer& m, int n)
{
    // Step numbers count from 1 here: position 2 lights 3, and with two rows also 11.
    const int step = m.position.load (std::memory_order_relaxed) + 1;
    return n == step || (! m.sixteenSteps && n == step + 8);
}

bool Sequencer::takeLampFlag (Sequencer& m)
{
    // Taking clears the flag, so a gate that opened and closed between two calls still shows once.
    return m.lampFlag.take();
}

void Sequencer::render (Sequencer& m)
{
    if (m.outputs[0].storage == nullptr)   // not allocated, or freed
        return;
    // Comes before the test for readers, so a halt is settled even while no output is in use.
    settleHalt (m);

    if (! m.inUse)
    {
        if (m.needsClear.take())
        {
            for (int i = 0; i < kOutputCount; ++i)
            {
                m.outputs[i].clearAll();
                m.rendered[i] = 0;
            }
        }
        // Toggle and reset requests stay pending here and act in the first block that has a
        // reader.
        return;
    }

    // 1. Rewind once a stop has lasted long enough
    if (m.stopTimer > 0 && ++m.stopTimer > kStopResetBlocks)
    {
        m.stopTimer = 0;
        m.resetRequest.set (1);
    }

    // 2. Transposition to take at the next step
    if (outputUsed (m, kOutputQuantizedA) || outputUsed (m, kOutputQuantizedB))
    {
        const InputSlot& keyboard = input (m, kInputKeyboard);
        if (keyboard.isConnected())
            for (int v = 0; v < m.voices; ++v)
                if (const SignalBuffer* b = keyboard.read (v))
                    m.pendingTransposition[v] = b->data[0];
    }
    else
    {
        for (auto& t : m.pendingTransposition)
            t = 0.0f;
    }

    // 3.-6. Buttons and trigger inputs
    if (m.toggleRequest.take())
    {
        if (m.running)
            stop (m);
        else
            start (m);
    }
    // Follows the toggle, so a start and a reset requested together begin on the first step.
    if (m.resetRequest.take())
        reset (m);
    // Has to precede readTriggers, which may replace the request.
    m.stepRequest = m.nextStepButton;
    readTriggers (m);

    // 7. Gate and steps
    if (m.running || m.stepRequest || m.gate)
        runTiming (m);

    // 8. Bus 3 restarts or skips the step it reaches
    if ((m.running || m.stepRequest) && onBus (m, 2))
    {
        // Acts on the step that the timing has just reached. A skip moves on before that step's
        // value can become a target below.
        if (m.bus3Mode == 0)
            reset (m);
        else if (m.bus3Mode == 2)
            advance (m);
    }

    // 9. Step values that the glides head for
    const int p = m.position.load (std::memory_order_relaxed);
    // Both rows use the one position loaded above, so they stay beside each other even if update
    // stores a new one meanwhile.
    m.targetA = m.stepValues[p];
    m.targetB = m.stepValues[m.sixteenSteps ? p : rowB (p)];

    // 10.-11. Outputs and the lamp
    writeOutputs (m);
    if (m.gate)
        m.lampFlag.set (1);
}

void Sequencer::free (Sequencer& m)
{
    for (auto& o : m.outputs)
        o.free();
}

} // namespace vornix
