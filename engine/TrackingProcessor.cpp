/*
 * Turns a position on a stored curve into a smoothed output for each active voice, one block at a
 * time. render moves a position shared by the voices, prepareVoice offsets it by the voice's input
 * and looks up one curve value, and smoothVoices glides the output to that value over the block.
 * allocate has to succeed before setCurve stores anything, and the output stays at 0 until a curve
 * has arrived. Curve points and their count are atomics because setCurve runs on another thread
 * than render. getOutput and releaseOutput count the readers, and voices are computed only while
 * there are some.
 */
#include "TrackingProcessor.h"

#include <iterator>

namespace vornix {

namespace {

constexpr int kInputSlot = 1;
constexpr int kOutputCode = 3;
constexpr int kLastIndexWithoutCurve = 100;
constexpr float kDirectionRateLimit = 7.0f;   // Hz; faster runs show no direction

/** Where the curve ends, and its middle and quarter points. */
struct CurveGeometry
{
    int lastIndex;
    int middle;
    int quarter;
    int threeQuarter;
};

CurveGeometry geometry (int points)
{
    // 255 points give last index 254, middle 127 and quarters 63 and 190. Without a curve the
    // stand-by index keeps the position and display moving. setCurve refuses fewer than 2 points,
    // so the last index is at least 1 and can be divided by.
    const int last = points > 0 ? points - 1 : kLastIndexWithoutCurve;
    return { last, last / 2, last / 4, 3 * last / 4 };
}

/** Floor-modulo into 0 .. last index; a position that is not a number rests in the middle. */
float wrapPosition (float d, const CurveGeometry& g)
{
    if (! std::isfinite (d))
        return (float) g.middle;
    const float span = (float) g.lastIndex;
    float r = std::fmod (d, span);
    if (r < 0.0f)
        r += span;
    // Adding the span to a tiny negative remainder can round to the span itself. Folding that to 0
    // keeps the result strictly below the last index, which curveValue relies on.
    return r < span ? r : 0.0f;
}

// Interpolates linearly between neighbours: 190.5 gives half of point 190 and half of point 191. d
// must come from wrapPosition, so that i + 1 is still a point of the curve.
float curveValue (const TrackingProcessor& m, float d)
{
    const int i = (int) d;
    const float t = d - (float) i;
    const float a = m.curve[i].load (std::memory_order_relaxed);
    if (t == 0.0f)
        return a;
    return (1.0f - t) * a + t * m.curve[i + 1].load (std::memory_order_relaxed);
}

/** Moves voice v's output on by a block, finds its position and returns the curve's value there. */
float prepareVoice (TrackingProcessor& m, int v, const CurveGeometry& g, bool hasCurve, int& direction)
{
    // Has to come before smoothVoices writes the new block into the same buffer.
    shiftHistory (m.output.voice[v]);

    float d = m.position;
    const SignalBuffer* in = m.input.read (v);
    if (in != nullptr && in->data != nullptr)
    {
        // Only the first input sample of the block counts. With middle 127, position 127 and
        // amount 1, an input of 0.5 gives 190.5.
        d = m.amount * in->data[0] * (float) g.middle + m.position;
        // NaN kept in lastPosition would make each direction comparison of the next block false.
        // An infinite position passes here and is put in the middle by wrapPosition.
        if (std::isnan (d))
            d = (float) g.middle;
        const float last = m.lastPosition[v];
        // A jump between the outer quarters is taken as a wrap, not as a reversal: with last index
        // 254, going from 250 to 3 still counts as forward.
        if (d < (float) g.quarter && last > (float) g.threeQuarter)
            direction = 1;
        else if (d > (float) g.threeQuarter && last < (float) g.quarter)
            direction = -1;
        else if (d > last)
            direction = 1;
        else if (d < last)
            direction = -1;
    }
    else
    {
        direction = m.rate <= kDirectionRateLimit ? 1 : 0;
    }
    // Stored before wrapping, so the next block compares positions as the input produced them.
    m.lastPosition[v] = d;
    d = wrapPosition (d, g);

    // The voices share this value, so the last one prepared in a block is the one shown. Position
    // 127 of 254 moving forward gives 0 + 100 = 100.
    m.displayValue.store (d * 2.0f / (float) g.lastIndex - 1.0f + 100.0f * (float) direction,
                          std::memory_order_relaxed);

    return hasCurve ? curveValue (m, d) : 0.0f;
}

/** The listed voices' outputs glide toward their curve values. */
void smoothVoices (TrackingProcessor& m, const int* list, const float* goal, int count)
{
    // Each sample covers the fraction k of the remaining distance: from 0 toward 1 with k = 0.5
    // the output runs 0.5, 0.75, 0.875. A k of 1 reaches the goal on the first sample.
    const float k = m.smoothingCoefficient;
    inGroupsOfFour (count, [&] (int first, auto lanes) {
        constexpr int N = decltype (lanes)::value;
        float y[N], f[N];
        float* out[N];
        for (int l = 0; l < N; ++l)
        {
            y[l] = m.smoothed[list[first + l]];
            f[l] = goal[first + l];
            out[l] = m.output.voice[list[first + l]].data;
        }
        for (int j = 0; j < m.block; ++j)
            for (int l = 0; l < N; ++l)
            {
                y[l] = flushTiny (y[l] + (f[l] - y[l]) * k);
                out[l][j] = y[l];
            }
        for (int l = 0; l < N; ++l)
            m.smoothed[list[first + l]] = y[l];
    });
}

void setRate (TrackingProcessor& m, float rate)
{
    m.sampleRate = rate;
    m.timeUnit = rate * 0.01f;
    m.samplePeriod = 1.0f / rate;
    // Depends on m.block, so allocate sets the block length before calling setRate.
    m.blockDuration = (float) m.block * m.samplePeriod;
}

} // namespace

int TrackingProcessor::allocate (TrackingProcessor& m, const TrackingProcessorSettings& s, int sampleRate)
{
    free (m);
    const ModuleConfig& config = s.config;
    // The old buffers are already gone here, so a refused configuration leaves the module without
    // a curve table.
    if (config.block < 1 || config.history < 0 || config.history > config.block)
        return 1;
    m.voices = std::clamp (config.voices, 1, kMaxVoices);
    m.block = config.block;
    m.history = config.history;
    setRate (m, sampleRate > 0 ? (float) sampleRate : 44100.0f);

    // The table is made here, not when the first curve arrives, so that the thread applying
    // parameters never allocates and a shortage is reported with the rest of the engine.
    m.curve = new (std::nothrow) std::atomic<float>[kCurvePoints] {};
    if (m.curve == nullptr || ! m.output.allocate (m.history, m.block, 1))
    {
        free (m);
        return 1;
    }
    m.curvePoints.store (0, std::memory_order_relaxed);
    m.rate = 0.1f;
    m.amount = 1.0f;
    m.position = 0.0f;
    // With 0 the output cannot leave its starting value until a settings update supplies a
    // coefficient.
    m.smoothingCoefficient = 0.0f;
    m.displayValue.store (0.0f, std::memory_order_relaxed);
    for (int v = 0; v < kMaxVoices; ++v)
    {
        m.state[v] = kVoiceIdle;
        // Marked as rendered so that the first render in use clears the output of a voice that is
        // not active.
        m.rendered[v] = 1;
        m.lastPosition[v] = m.smoothed[v] = 0.0f;
    }
    m.uses.reset();
    m.inUse.set (0);
    m.needsClear.set (0);
    return 0;
}

void TrackingProcessor::setSampleRate (TrackingProcessor& m, float rate)
{
    if (std::isfinite (rate) && rate > 0.0f)
        setRate (m, rate);
}

int TrackingProcessor::update (TrackingProcessor& m, TrackingProcessorSettings& s, int code)
{
    switch (code)
    {
        case voiceCountCode:
            setModuleVoices (m.voices, s.voices, [&] (int v) {
                m.state[v] = kVoiceIdle;
                m.output.clear (v);
                m.smoothed[v] = 0.0f;
            });
            break;
        case voiceStateCode:
            m.state[clampVoice (s.voice, m.voices)] = s.state;
            break;
        case settingsCode:
        {
            float rate = s.rate;
            if (s.sync != 0)
            {
                // Beats per minute to Hz: tempo 120 gives 2 Hz, so code 4 gives 8 Hz and code -4
                // gives 0.5 Hz. Code 0 gives 0 and rests the position mid-curve.
                const float beatRate = s.tempo * 0.016666668f;
                rate = s.tempoCode >= 0 ? beatRate * (float) s.tempoCode : beatRate / -(float) s.tempoCode;
            }
            m.rate = std::isfinite (rate) ? rate : 0.0f;
            // A negative time would make the smoothing diverge
            const float time = std::isnan (s.smoothingTime) ? 0.0f : std::max (s.smoothingTime, 0.0f);
            m.smoothingCoefficient = time != 0.0f ? onePoleCoefficient (m.timeUnit, time) : 1.0f;
            m.amount = std::isfinite (s.amount) ? s.amount : 0.0f;
            break;
        }
        default:
            break;
    }
    return 0;
}

SignalBuffer* TrackingProcessor::getOutput (TrackingProcessor& m, int code, int voice)
{
    if (code != kOutputCode || voice < 0 || voice >= kMaxVoices)
        return nullptr;
    // Each call that returns a buffer adds a reader and needs one matching releaseOutput; a
    // refused call adds none.
    addReader (m.uses, m.inUse, m.needsClear);
    return &m.output.voice[voice];
}

void TrackingProcessor::releaseOutput (TrackingProcessor& m, int code, int voice)
{
    if (code != kOutputCode || voice < 0 || voice >= kMaxVoices)
        return;
    removeReader (m.uses, m.inUse);
}

void TrackingProcessor::setInput (TrackingProcessor& m, int slot, SignalBuffer* source, int voice)
{
    // Checked against kMaxVoices, not the current voice count, so voices beyond that count can be
    // connected too.
    if (slot == kInputSlot && voice >= 0 && voice < kMaxVoices)
        m.input.set (voice, source);
}

void TrackingProcessor::clearInput (TrackingProcessor& m, int slot, int voice)
{
    if (slot == kInputSlot && voice >= 0 && voice < kMaxVoices)
        m.input.clear (voice);
}

bool TrackingProcessor::isActive (const TrackingProcessor& m)
{
    return m.inUse.get() != 0;
}

void TrackingProcessor::render (TrackingProcessor& m)
{
    if (m.inUse.get() == 0)
    {
        if (m.needsClear.take())
        {
            m.output.clearAll();
            std::fill (std::begin (m.smoothed), std::end (m.smoothed), 0.0f);
        }
        return;
    }

    // Read once, so that the whole block uses one geometry. The acquire pairs with the release in
    // setCurve: a nonzero count means the first curve's points are visible.
    const int points = m.curvePoints.load (std::memory_order_acquire);
    const CurveGeometry g = geometry (points);
    // The rate is in passes over the curve per second: at 1 Hz, 64 samples at 48000 Hz move a
    // 255-point curve on by about 0.34 points.
    m.position = m.rate != 0.0f
                     ? wrapPosition (m.position + (float) g.lastIndex * m.blockDuration * m.rate, g)
                     : (float) g.middle;

    const bool hasUsers = m.uses.get() > 0;
    int direction = 0;
    int list[kMaxVoices];
    float goal[kMaxVoices];
    int count = 0;
    for (int v = 0; v < m.voices; ++v)
    {
        const bool active = m.state[v] == kVoiceActive;
        if (active && hasUsers)
        {
            m.rendered[v] = 1;
            goal[count] = prepareVoice (m, v, g, points > 0, direction);
            // Packs the active voices without gaps for smoothVoices: voices 0, 2 and 5 become
            // entries 0, 1 and 2.
            list[count++] = v;
        }
        else if (m.rendered[v] != 0)
        {
            m.output.clear (v);
            m.rendered[v] = 0;
            // An active voice that merely lost its readers keeps its smoothed value and glides on
            // from there later.
            if (! active)
                m.smoothed[v] = 0.0f;
        }
    }
    smoothVoices (m, list, goal, count);
}

// Must not overlap render or setCurve, which use the table without a lock. Also undoes a partly
// failed allocate.
void TrackingProcessor::free (TrackingProcessor& m)
{
    m.output.free();
    delete[] m.curve;
    m.curve = nullptr;
    m.curvePoints.store (0, std::memory_order_relaxed);
}

void TrackingProcessor::setCurve (TrackingProcessor& m, const float* curve, int count)
{
    if (m.curve == nullptr || curve == nullptr || count < 2)
        return;
    // A later, shorter curve replaces only its own points and leaves the rest as they were; points
    // past the fixed count are stored but not read.
    const int n = std::min (count, kCurvePoints);
    // Curves come from preset files: a broken point must not reach the output.
    for (int i = 0; i < n; ++i)
        m.curve[i].store (limitSignal (curve[i]), std::memory_order_relaxed);
    // Published after the points, so render cannot see the count before the curve it describes.
    if (m.curvePoints.load (std::memory_order_relaxed) == 0)
        m.curvePoints.store (n, std::memory_order_release);
}

} // namespace vornix
