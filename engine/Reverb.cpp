#include "Reverb.h"

namespace vornix {

namespace {

struct AllpassTime
{
    float entryMs;
    float exitMs;
    float gain;
};

struct TapTime
{
    float ms;
    float gain;
};

struct TankTimes
{
    AllpassTime allpass[Reverb::allpassCount];   ///< in processing order
    float feedbackMs;
    TapTime tap[Reverb::tankTapCount];
};

// The hall: input network taps and output, then both tanks.
constexpr TapTime kNetworkTaps[Reverb::inputTapCount] = { { 2.8f, 0.1f }, { 5.8f, 0.15f }, { 9.3f, 0.2f } };
constexpr float kNetworkOutputMs = 10.1f;

constexpr TankTimes kTanks[2] = {
    { { { 0.6f, 18.3f, 0.1f }, { 0.7f, 4.1f, 0.2f }, { 4.9f, 7.8f, 0.1f }, { 8.9f, 16.8f, 0.1f },
        { 18.1f, 80.1f, 0.5f }, { 19.7f, 31.5f, 0.1f }, { 41.8f, 59.5f, 0.1f }, { 61.8f, 79.5f, 0.2f } },
      125.7f,
      { { 20.1f, 0.7f }, { 79.3f, 0.2f } } },
    { { { 0.7f, 18.1f, 0.1f }, { 0.8f, 4.3f, 0.2f }, { 4.9f, 7.5f, 0.1f }, { 7.9f, 16.5f, 0.1f },
        { 17.1f, 81.1f, 0.5f }, { 18.7f, 30.7f, 0.1f }, { 42.3f, 58.9f, 0.1f }, { 59.3f, 80.9f, 0.2f } },
      126.7f,
      { { 21.3f, 0.7f }, { 80.1f, 0.2f } } },
};

// Body filter: (s^2 + w1^2) / (g (s^2 + 0.1 w1 s + w0^2)), a boost at 560 Hz with a notch at 1,120 Hz.
constexpr double kNotchOmega = 7037.1675;          // rad/s
constexpr double kNotchOmegaSquared = 49521730.0;
constexpr double kPeakOmega = 3518.5837;           // rad/s
constexpr double kBodyGain = 5.623413251903491;    // 10^0.75

// Tank damping: a two-pole low-pass with a double pole at 0.025 and a gain of 0.7 at 0 Hz.
constexpr float kDamping0 = 0.66543746f;
constexpr float kDamping1 = 0.05f;
constexpr float kDamping2 = 0.00062500004f;

constexpr int kTankMask = Reverb::tankSize - 1;
constexpr int kNetworkMask = Reverb::inputSize - 1;
constexpr float kTiny = 1.0e-37f;
/** Tiny outputs a tank may produce before it checks whether to empty itself. */
constexpr int kTinyLimit = 1000;

constexpr int kDefaultVoices = 1;
constexpr int kDefaultBlock = 44;
constexpr int kDefaultHistory = 12;

int offsetFor (const Reverb& m, float ms, int memorySize)
{
    return std::min ((int) (ms * m.samplesPerMs + 0.5f), memorySize - 1);
}

void setRate (Reverb& m, float rate)
{
    m.sampleRate = rate;
    m.samplesPerMs = rate * 0.001f;
    m.samplePeriod = 1.0f / rate;
}

void configureTank (Reverb& m, Reverb::Tank& tank, const TankTimes& times)
{
    for (int i = 0; i < Reverb::allpassCount; ++i)
    {
        tank.allpass[i].entry = offsetFor (m, times.allpass[i].entryMs, Reverb::tankSize);
        tank.allpass[i].exit = offsetFor (m, times.allpass[i].exitMs, Reverb::tankSize);
        tank.allpass[i].gain = times.allpass[i].gain;
    }
    tank.allpasses = Reverb::allpassCount;
    tank.feedbackOffset = offsetFor (m, times.feedbackMs, Reverb::tankSize);
    for (int i = 0; i < Reverb::tankTapCount; ++i)
    {
        tank.tap[i].offset = offsetFor (m, times.tap[i].ms, Reverb::tankSize);
        tank.tap[i].gain = times.tap[i].gain;
    }
    tank.taps = Reverb::tankTapCount;
}

/** Builds the offsets and coefficients of the hall for the current rate. */
void configure (Reverb& m)
{
    if (m.configuration != Reverb::hallConfiguration)
        return;

    for (int k = 0; k < Reverb::inputTapCount; ++k)
    {
        m.networkTap[k].offset = offsetFor (m, kNetworkTaps[k].ms, Reverb::inputSize);
        m.networkTap[k].gain = kNetworkTaps[k].gain;
    }
    m.networkTaps = Reverb::inputTapCount;
    m.networkOutputOffset = offsetFor (m, kNetworkOutputMs, Reverb::inputSize);

    // Bilinear transform without prewarping.
    const double c = (double) m.samplePeriod * 0.5;
    const double c2 = c * c;
    const double g = kBodyGain;
    const double n0 = 1.0 + c2 * kNotchOmegaSquared;
    const double n1 = 2.0 * (c2 * kNotchOmegaSquared - 1.0);
    const double d0 = g + c * g * kNotchOmega * 0.1 + c2 * g * kPeakOmega * kPeakOmega;
    const double d1 = 2.0 * (c2 * g * kPeakOmega * kPeakOmega - g);
    const double d2 = g - c * g * kNotchOmega * 0.1 + c2 * g * kPeakOmega * kPeakOmega;
    m.b0 = (float) (n0 / d0);
    m.b1 = (float) (n1 / d0);
    m.b2 = (float) (n0 / d0);
    m.a1 = (float) (d1 / d0);
    m.a2 = (float) (d2 / d0);

    m.t0 = kDamping0;
    m.t1 = kDamping1;
    m.t2 = kDamping2;

    configureTank (m, m.tankA, kTanks[0]);
    configureTank (m, m.tankB, kTanks[1]);
}

void clearTankState (Reverb::Tank& tank)
{
    std::fill (tank.memory, tank.memory + Reverb::tankSize, 0.0f);
    tank.m1 = tank.m2 = 0.0f;
}

void clearNetworkState (Reverb& m)
{
    std::fill (m.network, m.network + Reverb::inputSize, 0.0f);
    m.s1 = m.s2 = m.y1 = m.y2 = 0.0f;
}

/** Back to silence: outputs, memories, counters and filter states. */
void clearEverything (Reverb& m)
{
    clearSignal (m.left);
    clearSignal (m.right);
    clearTankState (m.tankA);
    clearTankState (m.tankB);
    clearNetworkState (m);
    m.tankA.tinyCount = m.tankB.tinyCount = 0;
}

/** One sample of a tank whose write position w already holds the network's output. */
inline float runTank (Reverb::Tank& tank, int w, float t0, float t1, float t2) noexcept
{
    float* a = tank.memory;
    for (int i = 0; i < tank.allpasses; ++i)
    {
        // A Schroeder allpass spanning entry..exit, worked in place: later ones nest inside.
        const Reverb::Allpass& ap = tank.allpass[i];
        const int e = (w - ap.entry) & kTankMask;
        const int q = (w - ap.exit) & kTankMask;
        const float v = a[q] - ap.gain * a[e];
        a[e] = a[e] + ap.gain * v;
        a[q] = v;
    }
    const float r = a[(w - tank.feedbackOffset) & kTankMask];
    const float damped = t0 * r + t1 * tank.m1 - t2 * tank.m2;
    tank.m2 = tank.m1;
    tank.m1 = damped;
    a[w] = a[w] + damped;

    float out = 0.0f;
    for (int i = 0; i < tank.taps; ++i)
        out += a[(w - tank.tap[i].offset) & kTankMask] * tank.tap[i].gain;
    return out;
}

/** Flushes a tiny output; a tank that keeps producing them while its filter still holds
    something is emptied. */
inline float settleTankOutput (Reverb::Tank& tank, float out) noexcept
{
    if (std::fabs (out) >= kTiny)
        return out;
    if (++tank.tinyCount > kTinyLimit)
    {
        tank.tinyCount = 0;
        if (tank.m1 != 0.0f)
            clearTankState (tank);
    }
    return 0.0f;
}

bool isUsableRate (float rate)
{
    return std::isfinite (rate) && rate > 0.0f;
}

} // namespace

int Reverb::allocate (Reverb& m, const ReverbSettings& s, int sampleRate)
{
    free (m);
    setRate (m, sampleRate > 0 ? (float) sampleRate : 44100.0f);
    // A configuration without a block falls back to the module's own shape.
    const bool usable = s.config.block > 0 && s.config.history >= 0;
    m.voices = usable ? s.config.voices : kDefaultVoices;
    m.block = usable ? s.config.block : kDefaultBlock;
    m.history = usable ? s.config.history : kDefaultHistory;
    m.bufferLength = m.block + m.history;

    m.leftStorage = allocateFloats (m.bufferLength);
    m.rightStorage = allocateFloats (m.bufferLength);
    m.tankA.memory = allocateFloats (tankSize);
    m.tankB.memory = allocateFloats (tankSize);
    m.network = allocateFloats (inputSize);
    if (m.leftStorage == nullptr || m.rightStorage == nullptr || m.tankA.memory == nullptr
        || m.tankB.memory == nullptr || m.network == nullptr)
    {
        free (m);
        return 1;
    }
    bindSignal (m.left, m.leftStorage, m.history, m.block, 0, 1);
    bindSignal (m.right, m.rightStorage, m.history, m.block, 0, 1);

    m.tankWrite = m.networkWrite = 0;
    m.tankA.tinyCount = m.tankB.tinyCount = 0;
    m.tankA.m1 = m.tankA.m2 = m.tankB.m1 = m.tankB.m2 = 0.0f;
    m.s1 = m.s2 = m.y1 = m.y2 = 0.0f;
    m.uses.reset();
    m.inUse.set (0);
    m.needsClear.set (0);
    configure (m);
    return 0;
}

void Reverb::setSampleRate (Reverb& m, float rate)
{
    if (! isUsableRate (rate))
        return;
    setRate (m, rate);
    configure (m);
}

int Reverb::update (Reverb& m, ReverbSettings& s, int code)
{
    if (code == configureCode && s.configuration == hallConfiguration)
    {
        m.configuration = s.configuration;
        configure (m);
    }
    return 0;
}

SignalBuffer* Reverb::getOutput (Reverb& m, int which)
{
    if (which != 1 && which != 2)
        return nullptr;
    addReader (m.uses, m.inUse, m.needsClear);
    return which == 1 ? &m.left : &m.right;
}

void Reverb::releaseOutput (Reverb& m, int which)
{
    if (which != 1 && which != 2)
        return;
    removeReader (m.uses, m.inUse);
}

void Reverb::clear (Reverb& m)
{
    // Out of use it is empty already: it emptied itself when its last reader left.
    if (m.network != nullptr && m.inUse.get() != 0)
        clearEverything (m);
}

void Reverb::render (Reverb& m, const float* in)
{
    if (m.network == nullptr || in == nullptr)
        return;
    if (m.inUse.get() == 0)
    {
        if (m.needsClear.take())
        {
            clearEverything (m);
        }
        return;
    }

    shiftHistory (m.left);
    shiftHistory (m.right);
    float* outLeft = m.left.data;
    float* outRight = m.right.data;
    float* c = m.network;
    int w = m.tankWrite;
    int wc = m.networkWrite;

    for (int n = 0; n < m.block; ++n)
    {
        // Input network: feedback taps around the body filter, in one loop memory.
        // Within the rails: the reverb patched into its own input must not grow without bound.
        const float x = limitSignal (cleanSample (in[n]));
        c[wc] = x;
        float s = x;
        for (int k = 0; k < m.networkTaps; ++k)
        {
            s = s + c[(wc - m.networkTap[k].offset) & kNetworkMask] * m.networkTap[k].gain;
            s = (s + 1.0e-25f) - 1.0e-25f;
        }
        float y = m.b0 * s + m.b1 * m.s1 + m.b2 * m.s2 - m.a1 * m.y1 - m.a2 * m.y2;
        y = (y + 1.0e-25f) - 1.0e-25f;
        m.s2 = m.s1;
        m.s1 = s;
        m.y2 = m.y1;
        m.y1 = y;
        c[wc] = y;

        // The network cannot hold denormals (every value it stores passes the guard above),
        // so its output is only flushed; emptying it on tiny outputs would wipe a new sound
        // still on its way to the output.
        const float d = flushTiny (c[(wc - m.networkOutputOffset) & kNetworkMask]);

        m.tankA.memory[w] = d;
        m.tankB.memory[w] = d;
        outLeft[n] = settleTankOutput (m.tankA, runTank (m.tankA, w, m.t0, m.t1, m.t2) + d);
        outRight[n] = settleTankOutput (m.tankB, runTank (m.tankB, w, m.t0, m.t1, m.t2) + d);

        w = (w + 1) & kTankMask;
        wc = (wc + 1) & kNetworkMask;
    }
    m.tankWrite = w;
    m.networkWrite = wc;
}

void Reverb::free (Reverb& m)
{
    freeFloats (m.leftStorage);
    freeFloats (m.rightStorage);
    freeFloats (m.tankA.memory);
    freeFloats (m.tankB.memory);
    freeFloats (m.network);
    m.left.data = m.right.data = nullptr;
}

} // namespace vornix
