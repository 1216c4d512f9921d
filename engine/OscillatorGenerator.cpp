// The per-sample waveform generator of the oscillators: band-limited edges emitted late into
// the look-ahead rings, hard sync, edge jitter, the fixed-mode triangle and the sine.

#include "Oscillator.h"

#include <climits>

namespace vornix {

namespace {

constexpr float kMinFrequency = 0.0107f;
constexpr float kMaxWidth = 0.95f;
constexpr double kPhaseGuard = -100.0;
constexpr double kLog10Of6 = 0.77815125038364363;
/** The most samples that one settled stretch runs at once (a block holds 44). */
constexpr int kLongestRun = 64;

/** Depth of the edge jitter in keyboard mode: low notes wander more, as a hardware oscillator's
    do; from 1.5 kHz up there is none. Runs once per edge. */
double jitterDepth (float f) noexcept
{
    if (f < 32.0f) return 0.006;
    if (f < 65.0f) return 0.003;
    if (f < 130.0f) return 0.002;
    if (f < 1000.0f) return 0.0005;
    if (f < 1500.0f) return 0.0001;
    return 0.0;
}

/** One step of a logistic map; the factor times 4 is taken in single precision. */
double logistic (double x, float factor) noexcept
{
    return (double) (factor * 4.0f) * x * (1.0 - x);
}

double boundChaos (double x, double low) noexcept
{
    if (x < low)
        return 0.000001;
    if (x > 0.9999999999999)
        return 0.999999;
    return x;
}

/** Sync positions are ints; a very slow oscillator at a high rate could exceed them. */
int toSyncPosition (int64_t c) noexcept
{
    return (int) std::min<int64_t> (std::max<int64_t> (c, -(int64_t) (1 << 30)), INT_MAX);
}

/** An edge on its way out: where it lies and what it changes. */
struct Edge
{
    int64_t distance = 0;     ///< table steps from the edge to the current sample
    int64_t position = 0;     ///< the voice's table position after the edge
    double sawJump = 0.0;
    float squareJump = 0.0f;
    int squareState = 0;
    int stepBack = 0;
};

/**
    Adds the band-limited step of one edge around the current sample p: value x T before the
    current sample and x (T - 1) from it on, T read at each sample's distance from the edge.
*/
void addStep (const StepTable& t, float* ring, int mask, int p, int pp, int64_t distance, double jump)
{
    const int v = t.oversampling;
    const float* T = t.data;
    int64_t k = std::min<int64_t> (distance + t.centre - v, t.length - 1);
    for (int i = pp; k > 0; k -= v, i = (i - 1) & mask)
        ring[i] += (float) (T[k] * jump);
    k = std::max<int64_t> (distance + t.centre, 0);
    for (int i = p; k < t.length; k += v, i = (i + 1) & mask)
        ring[i] += (float) (T[k] * jump - jump);
}

void addStep (const StepTable& t, float* ring, int mask, int p, int pp, int64_t distance, float jump)
{
    const int v = t.oversampling;
    const float* T = t.data;
    int64_t k = std::min<int64_t> (distance + t.centre - v, t.length - 1);
    for (int i = pp; k > 0; k -= v, i = (i - 1) & mask)
        ring[i] += jump * T[k];
    k = std::max<int64_t> (distance + t.centre, 0);
    for (int i = p; k < t.length; k += v, i = (i + 1) & mask)
        ring[i] += jump * T[k] - jump;
}

/** The modulation sum of one voice for this pass, and the pulse-width offset. */
void sumModulation (Oscillator& m, int v)
{
    const SignalBuffer* in[4];
    float amount[4];
    int count = 0;
    bool allControl = true;
    for (int k = 0; k < 4; ++k)
    {
        const SignalBuffer* b = m.inputs[k].read (v);
        const float a = m.amounts[k].load (std::memory_order_relaxed);
        if (b != nullptr && b->data != nullptr && a != 0.0f)
        {
            in[count] = b;
            amount[count] = a;
            allControl = allControl && b->control == 1;
            ++count;
        }
    }

    float* sum = m.modulation;
    if (count == 0)
    {
        if (! m.modulationCleared)
            std::fill (m.modulationStorage, m.modulationStorage + m.bufferLength, 0.0f);
        m.modulationCleared = 1;
        m.modulationConstant = 1;
    }
    else if (allControl)
    {
        float x = 0.0f;
        for (int k = 0; k < count; ++k)
            x += amount[k] * in[k]->data[0];
        sum[0] = x;
        m.modulationCleared = 0;
        m.modulationConstant = 1;
    }
    else
    {
        // Through locals, so that the loops run several samples at a time.
        const int first = -m.history, end = m.block;
        const float* x = in[0]->data;
        const float a0 = amount[0];
        for (int i = first; i < end; ++i)
            sum[i] = a0 * x[i];
        for (int k = 1; k < count; ++k)
        {
            const float* y = in[k]->data;
            const float a = amount[k];
            for (int i = first; i < end; ++i)
                sum[i] += a * y[i];
        }
        m.modulationCleared = 0;
        m.modulationConstant = 0;
    }

    const SignalBuffer* pw = m.inputs[4].read (v);
    const float pwAmount = m.amounts[4].load (std::memory_order_relaxed);
    m.widthOffset = (pw != nullptr && pw->data != nullptr && pwAmount != 0.0f) ? pwAmount * pw->data[0] : 0.0f;
}

/** Advances the sine by one sample and writes it; returns the new phase. */
inline double nextSine (double phase, double increment, double size, const float* table, float& out) noexcept
{
    phase += increment;
    if (phase >= size)
        phase -= size;
    const int i = (int) phase;
    const float frac = (float) (phase - i);
    out = table[i] + frac * (table[i + 1] - table[i]);
    return phase;
}

/** The part of a voice's state that changes every sample: phase and edges, pitch and width, and
    what follows from them. */
struct HotState
{
    double phase = 0.0;
    double phaseStep = 0.0;
    double threshold[2] {};
    double sinePhase = 0.0;
    double sineIncrement = 0.0;
    int64_t position = 0;
    float square = 0.0f;
    int squareState = 0;
    int edgeState = 0;
    int edgeCounter = 0;
    int syncMark = -1;
    float frequency = 0.0f;
    float smoothedWidth = 0.0f;
    float appliedWidth = 0.0f;
    int frequencyChanged = 0;
    int widthChanged = 0;
    /** The pitch and width that the values were last derived from, for the triangle. */
    float triangleFrequency = 0.0f;
    float triangleWidth = 0.0f;
    bool triangleDue = false;
    /** What the derivation reads of the oscillator, the same for every sample of a pass:
        under audio-rate modulation it runs at every sample. */
    double sineEntries = 0.0;
    bool fixedSlopes = false;

    void load (const OscillatorVoice& s) noexcept
    {
        phase = s.phase;
        phaseStep = s.phaseStep;
        threshold[0] = s.threshold[0];
        threshold[1] = s.threshold[1];
        sinePhase = s.sinePhase;
        sineIncrement = s.sineIncrement;
        position = s.position;
        square = s.square;
        squareState = s.squareState;
        edgeState = s.edgeState;
        edgeCounter = s.edgeCounter;
        syncMark = s.syncMark;
        frequency = s.frequency;
        smoothedWidth = s.smoothedWidth;
        appliedWidth = s.appliedWidth;
        frequencyChanged = s.frequencyChanged;
        widthChanged = s.widthChanged;
    }

    void store (OscillatorVoice& s) const noexcept
    {
        s.phase = phase;
        s.phaseStep = phaseStep;
        s.threshold[0] = threshold[0];
        s.threshold[1] = threshold[1];
        s.sinePhase = sinePhase;
        s.sineIncrement = sineIncrement;
        s.position = position;
        s.square = square;
        s.squareState = squareState;
        s.edgeState = edgeState;
        s.edgeCounter = edgeCounter;
        s.syncMark = syncMark;
        s.frequency = frequency;
        s.smoothedWidth = smoothedWidth;
        s.appliedWidth = appliedWidth;
        s.frequencyChanged = frequencyChanged;
        s.widthChanged = widthChanged;
    }
};

/** Keyboard-mode jitter of one edge: the jump shrinks by a chaotic fraction. The saw repays
    the previous edge's shortfall, so cycle lengths wander but the average pitch stays exact;
    the square's levels wander around +-0.5 without drifting away. */
void applyJitter (Oscillator& m, OscillatorVoice& s, const HotState& h, Edge& e)
{
    m.jitterChaos = logistic (m.jitterChaos, m.jitterFactor);
    const double delta = jitterDepth (h.frequency) * m.jitterChaos;
    if (e.sawJump != 0.0)
    {
        e.sawJump *= 1.0 - delta + s.jitterDebt;
        s.jitterDebt = delta;
    }
    e.squareJump = (float) ((1.0 - delta) * e.squareJump);
}

} // namespace

namespace {

/**
    What one pass of a voice's generator reads for its pitch: the width goal, and the frequency
    that the modulation sum makes of the target, once for the pass when the sum stands still,
    else per sample, looked up ahead of the loop for the samples of the block.
*/
struct PassPitch
{
    float widthGoal = 0.0f;
    bool constant = true;
    float frequency = 0.0f;        ///< the pass's frequency when constant
    float frequencies[Oscillator::kBlockLength] {};

    /** A frequency within the oscillator's range; NaN gives the lowest. */
    static float withinRange (const Oscillator& m, float c) noexcept
    {
        if (! (c >= kMinFrequency))
            return kMinFrequency;
        return c > m.maxFrequency ? m.maxFrequency : c;
    }

    /** The target times 16 to the modulation sum, within the oscillator's range. */
    static float modulated (const Oscillator& m, float target, float sum, bool skipZero) noexcept
    {
        return withinRange (m, skipZero && sum == 0.0f ? target : target * rangeLookup (m.exp16Table, sum));
    }

    void prepare (const Oscillator& m, const OscillatorVoice& s) noexcept
    {
        float a = s.widthTarget + m.widthOffset;
        if (! (a > 0.0f))
            a = 0.0f;
        else if (a > kMaxWidth)
            a = kMaxWidth;
        widthGoal = a;

        constant = m.modulationConstant != 0;
        if (constant)
        {
            frequency = modulated (m, s.frequencyTarget, m.modulation[0], true);
            return;
        }
        rangeLookupBlock (m.exp16Table, m.modulation, frequencies, m.block);
        for (int j = 0; j < m.block; ++j)
            frequencies[j] = withinRange (m, s.frequencyTarget * frequencies[j]);
    }

    /** The frequency at sample j; a step back may reach into the history. */
    float at (const Oscillator& m, const OscillatorVoice& s, int j) const noexcept
    {
        if (constant)
            return frequency;
        return j >= 0 ? frequencies[j] : modulated (m, s.frequencyTarget, m.modulation[j], false);
    }
};

/** Each note starts at a chaotic point of its cycle; the sine at its zero phase. */
void startVoice (Oscillator& m, OscillatorVoice& s, HotState& h)
{
    s.started = 1;
    s.resetPending = 0;
    double x = logistic (m.startChaos, m.startFactor);
    if (x == 0.0)
        x = 0.000001;
    else if (x == 1.0)
        x = 0.999999;
    m.startChaos = x;
    h.phase = 0.5 - x;
    h.squareState = h.phase >= h.threshold[1] ? 1 : 0;
    h.square = h.squareState ? 0.5f : -0.5f;
    h.sinePhase = 0.0;
    h.syncMark = -1;
    h.position = (int64_t) ((0.5 - h.phase) * m.stepsPerSecond / (double) h.frequency + 0.5);
    h.edgeState = 0;
    h.edgeCounter = 0;
    s.jitterDebt = 0.0;
}

/** Triangle: gain and DC tracking compensate the integrated pulse for width and pitch. The
    gain follows the width alone, which changes far less often than the pitch. */
void deriveTriangle (const Oscillator& m, OscillatorVoice& s, float frequency, float width)
{
    const double step = (double) frequency * m.inverseRate;
    if (! (s.gainWidth == width))
    {
        s.gainWidth = width;
        s.widthGain = rangeLookup (m.exp10Table, (float) ((0.5 - (double) width) * kLog10Of6));
    }
    const float a = s.widthGain;
    s.gainTarget = 4.0f * a;
    s.dcCoefficient = rangeLookup (m.exp10Table, (float) (-a * step));
    const double l = 0.5 * step - 1.0;
    s.leak = (float) (l * l);
}

/**
    Recomputes the step, thresholds and sine and fixed-mode triangle values from the current
    frequency and applied width, notes them for the keyboard-mode triangle, and starts the voice
    when a reset is pending.
*/
inline void deriveValues (Oscillator& m, OscillatorVoice& s, HotState& h)
{
    const double f = h.frequency;
    const double w = h.appliedWidth;
    const double step = f * m.inverseRate;   // phase per sample

    // The keyboard-mode triangle is integrated after the pass from the values derived last:
    // under audio-rate modulation the pitch changes every sample, its triangle values once.
    h.triangleFrequency = h.frequency;
    h.triangleWidth = h.appliedWidth;
    h.triangleDue = true;

    // Edges. A pending edge is placed with the step the phase fell by: a new step waits for
    // it (the pitch update sees to that, and serves the change after the edge).
    if (h.edgeState == 0)
    {
        h.phaseStep = step;
        h.threshold[0] = 0.5 * step - 0.5;
        h.threshold[1] = 0.5 - w + 0.5 * step;
    }

    // Fixed-mode triangle as a function of the cycle fraction: up over the pulse, down after it.
    // A pulse or a gap shorter than one table step has no slope of its own.
    if (h.fixedSlopes)
    {
        s.fixedSlope[1] = w * m.stepsPerSecond >= f ? 1.0 / w : 0.0;
        s.fixedOffset[1] = -0.5;
        s.fixedSlope[0] = (1.0 - w) * m.stepsPerSecond >= f ? -1.0 / (1.0 - w) : 0.0;
        s.fixedOffset[0] = 0.5 - s.fixedSlope[0] * w;
    }

    // Sine
    h.sineIncrement = h.sineEntries * step;

    if (s.resetPending)
        startVoice (m, s, h);
}

/** The voice's pitch and width follow their targets and modulation at sample j; true when they
    must be followed again at the next sample. */
inline bool updatePitch (Oscillator& m, OscillatorVoice& s, HotState& h, const PassPitch& pitch, int j)
{
    bool again = false;

    // Width: smoothed toward the target plus the modulation offset. A width at its goal stays
    // there (the step below would leave it unchanged), which is the common case.
    const float a = pitch.widthGoal;
    if (h.smoothedWidth != a)
    {
        float w = flushTiny (h.smoothedWidth - (h.smoothedWidth - a) * m.widthCoefficient);
        if (! s.resetPending && std::fabs (w - a) > 0.001f)
            again = true;
        else
            w = a;
        h.smoothedWidth = w;
    }

    // Frequency: the target times 16 to the modulation sum
    const float c = pitch.at (m, s, j);
    if (! pitch.constant)
        again = true;
    if (c != h.frequency)
    {
        h.frequency = c;
        h.frequencyChanged = 1;
    }

    // A pending edge is emitted with the values it was found with; the flags wait for it.
    if (h.edgeState != 0)
        return again;
    if (h.smoothedWidth != h.appliedWidth)
        h.widthChanged = 1;
    if (h.frequencyChanged)
    {
        h.frequencyChanged = 0;
        if (s.resetPending)
        {
            h.appliedWidth = h.smoothedWidth;
            h.widthChanged = 0;
        }
        deriveValues (m, s, h);
    }
    return again;
}

} // namespace

void Oscillator::generate (Oscillator& m, int v)
{
    OscillatorVoice& s = m.voice[v];
    const int mask = m.ringMask;
    const StepTable& table = *m.step;
    const int V = table.oversampling;
    const int quarter = table.quarterSpan;
    const bool keyboardMode = m.renderedPitchMode == 0;
    const bool sawOn = m.useSaw != 0;
    const bool squareOn = m.useSquare != 0 || m.useTriangle != 0;
    const bool fixedTriangle = m.useTriangle != 0 && ! keyboardMode;
    const bool sineOn = m.useSine != 0;
    // The sync ring is read only for a sync output; connecting one restarts the voice, which
    // generates the ring afresh from the read position.
    const bool syncOn = m.useSync != 0;
    const bool edges = m.edgesActive != 0;
    float* saw = m.ring (v, kOscSaw);
    float* square = m.ring (v, kOscSquare);
    float* triangle = m.ring (v, kOscTriangle);
    float* sine = m.ring (v, kOscSine);
    int* sync = m.syncRing (v);
    const float* sineTable = m.sineTable.table;
    const double sineSize = m.sineTable.count - 1;
    const int block = m.block;
    const int history = m.history;
    PassPitch pitch;

    while (((s.writePosition - m.readPosition) & mask) < m.lead)
    {
        // Drift: a slow chaotic wander of the pitch target
        m.driftChaos = boundChaos (logistic (m.driftChaos, m.driftFactor), 1e-12);
        m.jitterChaos = boundChaos (m.jitterChaos, 1e-11);
        m.drift -= (m.drift - (float) (1.0 - 2.0 * m.driftChaos)) * m.driftRate.load (std::memory_order_relaxed);
        s.frequencyTarget *= 1.0f + m.drift * m.driftAmount.load (std::memory_order_relaxed);

        sumModulation (m, v);
        pitch.prepare (m, s);

        // The per-sample state lives in locals: the rings are written every sample, and
        // through them the compiler would otherwise have to reload it from the voice each time.
        HotState h;
        h.load (s);
        h.sineEntries = sineSize;
        h.fixedSlopes = m.useTriangle && m.renderedPitchMode == 1;

        // A restart settles pitch and width first, so the note starts at its own pitch.
        if (s.resetPending)
        {
            h.edgeState = 0;
            h.edgeCounter = 0;
            h.frequencyChanged = 0;
            updatePitch (m, s, h, pitch, 0);
            h.appliedWidth = h.smoothedWidth;
            h.widthChanged = 0;
        }
        deriveValues (m, s, h);

        const SyncRecord* leader = s.syncSwitch ? SyncRecord::from (m.inputs[5].read (v)) : nullptr;
        int64_t leaderQuarter = 0;
        if (leader != nullptr)
        {
            const double q = (double) leader->period * m.stepsPerSecond * 0.25 + 0.5;
            leaderQuarter = q >= 0.0 ? (int64_t) std::min (q, 1e9) : 0;
        }

        // A cycle start of the leader between samples j - 1 and j, as the general path below
        // detects it while no edge of this voice is pending; the runs stop short of it.
        const auto leaderStartsAt = [&] (int j) {
            if (j <= -history)
                return false;
            const int64_t P = leader->positions[j];
            return leader->positions[j - 1] - P > leaderQuarter && P < leaderQuarter && P > -30 * (int64_t) V;
        };

        int p = s.writePosition;
        int pp = (p - 1) & mask;
        bool again = true;
        for (int j = 0; j < block;)
        {
            if (again)
                again = updatePitch (m, s, h, pitch, j);

            // Most samples are a plain step of a voice at a steady pitch that crosses no
            // threshold, meets no cycle start of its sync leader and is not generated again: they run here, exactly as below, up to the
            // first sample that needs more. A width still gliding to its goal changes nothing
            // here before the next cycle starts; it is followed through the run as the pitch
            // update would follow it sample by sample.
            if (edges && (! again || pitch.constant) && h.edgeState == 0 && h.syncMark == -1 && ! fixedTriangle)
            {
                // The phases first, each from the one before as below; then each ring in turn.
                const double threshold = h.threshold[h.squareState];
                int limit = std::min (block - j, kLongestRun);
                if (leader != nullptr)
                    for (int i = 0; i < limit; ++i)
                        if (leaderStartsAt (j + i))
                            limit = i;
                double phases[kLongestRun];
                int n = 0;
                for (double next = h.phase - h.phaseStep; n < limit && next > threshold; next -= h.phaseStep)
                    phases[n++] = next;
                if (n > 0)
                {
                    for (int i = 1; i < n && again; ++i)
                        again = updatePitch (m, s, h, pitch, j + i);
                    if (sawOn)
                        for (int i = 0; i < n; ++i)
                            saw[(p + i) & mask] += (float) phases[i];
                    if (squareOn)
                        for (int i = 0; i < n; ++i)
                            square[(p + i) & mask] += h.square;
                    if (syncOn)
                        for (int i = 0; i < n; ++i)
                            sync[(p + i) & mask] = toSyncPosition (h.position + (int64_t) (i + 1) * V);
                    if (sineOn)
                        for (int i = 0; i < n; ++i)
                            h.sinePhase = nextSine (h.sinePhase, h.sineIncrement, sineSize, sineTable, sine[(p + i) & mask]);
                    h.phase = phases[n - 1];
                    h.position += (int64_t) n * V;
                    p = (p + n) & mask;
                    pp = (p - 1) & mask;
                    j += n;
                    if (j == block)
                        break;
                    if (again)
                        again = updatePitch (m, s, h, pitch, j);
                }
            }

            // Under a pitch that moves every sample (audio-rate modulation) the plain samples run
            // here one at a time, each after its pitch update, exactly as below, up to the first
            // that crosses a threshold or meets a cycle start of the sync leader. The thresholds lie far above the phase guard.
            if (edges && again && ! pitch.constant && h.edgeState == 0 && h.syncMark == -1 && ! fixedTriangle)
            {
                bool blockDone = false;
                for (;;)
                {
                    const double next = h.phase - h.phaseStep;
                    if (! (next > h.threshold[h.squareState]) || (leader != nullptr && leaderStartsAt (j)))
                        break;
                    h.position += V;
                    h.phase = next;
                    if (sawOn)
                        saw[p] += (float) h.phase;
                    if (squareOn)
                        square[p] += h.square;
                    if (syncOn)
                        sync[p] = toSyncPosition (h.position);
                    if (sineOn)
                        h.sinePhase = nextSine (h.sinePhase, h.sineIncrement, sineSize, sineTable, sine[p]);
                    pp = p;
                    p = (p + 1) & mask;
                    if (++j == block)
                    {
                        blockDone = true;
                        break;
                    }
                    again = updatePitch (m, s, h, pitch, j);
                }
                if (blockDone)
                    break;
            }

            if (edges)
            {
                h.position += V;
                h.phase -= h.phaseStep;
                if (h.phase < kPhaseGuard)
                {
                    h.phase = 0.0;
                    h.squareState = h.threshold[1] <= 0.0 ? 1 : 0;
                    h.square = h.squareState ? 0.5f : -0.5f;
                    h.sinePhase = 0.0;
                    h.syncMark = -1;
                    h.position = (int64_t) (V / h.phaseStep * 0.5 + 0.5);
                }

                Edge edge;
                bool emit = false;

                if (leader != nullptr)
                {
                    int* positions = leader->positions;
                    int64_t P = positions[j];
                    if (j > -history)
                    {
                        const int64_t before = positions[j - 1];
                        if (before - P > leaderQuarter && P < leaderQuarter && P > -30 * (int64_t) V && h.edgeState != 1)
                        {
                            // The leader's cycle started between the two samples; take it once.
                            positions[j - 1] = kNoSyncData;
                            h.edgeState = 2;
                            h.edgeCounter = 1;
                            s.syncPhase = (double) P * h.phaseStep / V + h.phase;
                        }
                    }
                    if (h.edgeState == 2)
                    {
                        if (P > (int64_t) (quarter + 1) * V)
                            P = 0;
                        if (++h.edgeCounter > quarter + 1)
                        {
                            // The cycle restarts at the leader's edge; an edge reported ahead of
                            // this sample, or a pitch change since it was found, must not lift the
                            // saw past the top of its cycle.
                            edge.distance = edge.position = P;
                            edge.sawJump = std::min (0.5 - s.syncPhase, 0.5 - h.phase);
                            edge.squareJump = h.squareState ? 0.0f : 0.5f - h.square;
                            edge.squareState = 1;
                            edge.stepBack = quarter + 1;
                            h.edgeCounter = 0;
                            emit = true;
                        }
                    }
                }
                else if (h.edgeState == 2)
                {
                    // The sync cable went away while an edge was pending.
                    h.edgeState = 0;
                    h.edgeCounter = 0;
                }

                if (! emit && h.edgeState != 2 && h.phase <= h.threshold[h.squareState])
                {
                    h.edgeState = 1;
                    if (++h.edgeCounter > quarter)
                    {
                        // The period the phase ran with: a new pitch waits for this edge.
                        const double periodSteps = V / h.phaseStep;
                        edge.stepBack = h.edgeCounter;
                        h.edgeCounter = 0;
                        emit = true;
                        if (h.squareState == 0)
                        {
                            edge.distance = edge.position = (int64_t) (periodSteps * (-0.5 - h.phase) + 0.5);
                            edge.sawJump = 1.0;
                            edge.squareJump = 0.5f - h.square;
                            edge.squareState = 1;
                        }
                        else
                        {
                            edge.position = (int64_t) (periodSteps * (0.5 - h.phase) + 0.5);
                            edge.distance = edge.position - (int64_t) (periodSteps * h.appliedWidth + 0.5);
                            edge.squareJump = -0.5f - h.square;
                            edge.squareState = 0;
                        }
                    }
                }

                if (emit)
                {
                    if (keyboardMode)
                        applyJitter (m, s, h, edge);
                    h.syncMark = p;
                    h.position = edge.position;
                    if (sawOn && edge.sawJump != 0.0)
                        addStep (table, saw, mask, p, pp, edge.distance, edge.sawJump);
                    if (squareOn)
                        addStep (table, square, mask, p, pp, edge.distance, edge.squareJump);
                    h.phase += edge.sawJump;
                    h.square += edge.squareJump;
                    h.squareState = edge.squareState;
                    h.edgeState = 0;

                    // Step back over the samples since the edge: they are generated again with
                    // the new state, so that edges falling among them are seen in order.
                    for (int n = 0; n < edge.stepBack; ++n)
                    {
                        h.phase += h.phaseStep;
                        h.position -= V;
                        p = pp;
                        pp = (pp - 1) & mask;
                        if (sawOn)
                            saw[p] -= (float) h.phase;
                        if (squareOn)
                            square[p] -= h.square;
                        if (syncOn)
                            sync[p] = toSyncPosition (h.position);
                        --j;
                    }

                    // New widths take effect at a cycle start; a new pitch at any edge.
                    bool derive = false;
                    if (h.squareState == 1 && h.widthChanged)
                    {
                        h.appliedWidth = h.smoothedWidth;
                        h.widthChanged = 0;
                        derive = true;
                    }
                    if (h.frequencyChanged)
                    {
                        h.frequencyChanged = 0;
                        derive = true;
                    }
                    if (derive)
                        deriveValues (m, s, h);
                }

                if (sawOn)
                    saw[p] += (float) h.phase;
                if (squareOn)
                    square[p] += h.square;
                if (syncOn)
                    sync[p] = toSyncPosition (h.position);
                // After a step back the current sample is the one before the edge, already
                // written with the old state: the accumulated rings cancel there, this one must
                // not be overwritten.
                if (fixedTriangle && ! emit)
                {
                    // Half a sample of detection tolerance, divided by a narrow pulse or gap,
                    // would overshoot at high pitch: the triangle keeps its range.
                    const int hs = h.squareState;
                    const double value = (0.5 - h.phase) * s.fixedSlope[hs] + s.fixedOffset[hs];
                    triangle[p] = (float) std::min (std::max (value, -0.5), 0.5);
                }
            }

            // Each sample's sine is computed once, also when the samples are generated again.
            if (sineOn && (h.syncMark == -1 || h.syncMark == p))
                h.sinePhase = nextSine (h.sinePhase, h.sineIncrement, sineSize, sineTable, sine[p]);
            if (h.syncMark == p)
                h.syncMark = -1;
            pp = p;
            p = (p + 1) & mask;
            ++j;
        }
        if (h.triangleDue && m.useTriangle)
            deriveTriangle (m, s, h.triangleFrequency, h.triangleWidth);
        h.store (s);
        s.writePosition = p;
    }
}

} // namespace vornix
