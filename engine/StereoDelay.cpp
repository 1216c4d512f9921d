#include "StereoDelay.h"

namespace vornix {

namespace {

/** A little more than the longest time, so that no read reaches the end of a line. */
constexpr float kLineMs = 3010.0f;
constexpr float kStartTimeMs = 1000.0f;
/** Mix and feedback changes land within a sample or two. */
constexpr double kSmoothingSeconds = 0.03 * 0.0001;
/** Below this distance mix and feedback take their targets for the whole call. */
constexpr float kSettled = 0.0001f;
/** Delay times glide per sample, whatever the rate. */
constexpr float kTimeGlide = 0.0001f;

bool isUsableRate (float rate)
{
    return std::isfinite (rate) && rate > 0.0f;
}

/** A time that is not a number becomes the longest. */
float clampTime (float ms)
{
    if (std::isnan (ms))
        return StereoDelay::longestMs;
    return std::clamp (ms, 0.0f, StereoDelay::longestMs);
}

/** Not a number gives no feedback. */
float clampFeedback (float f)
{
    if (std::isnan (f))
        return 0.0f;
    return std::clamp (f, -StereoDelay::feedbackLimit, StereoDelay::feedbackLimit);
}

/** A code of 0 or more counts beats, a negative one divides the beat. */
float syncedTime (float beatMs, int code)
{
    return code >= 0 ? beatMs * (float) code : beatMs / -(float) code;
}

inline float approach (float v, float target, float k) noexcept
{
    v -= (v - target) * k;
    return std::fabs (v) < 1.0e-37f ? 0.0f : v;
}

/** Float steps stop moving the time some 5,000 samples before the end of a glide (over a
    millisecond short of long targets); from there it creeps one float step per sample, so
    that it lands exactly on the target. */
inline float glideTime (float t, float target) noexcept
{
    const float next = t + (target - t) * kTimeGlide;
    return next != t ? next : std::nextafter (t, target);
}

void process (StereoDelay& m, const float* inLeft, const float* inRight, float* left, float* right, int count)
{
    const bool readyLeft = DelayLine::beginRender (m.left);
    const bool readyRight = DelayLine::beginRender (m.right);
    if (! readyLeft || ! readyRight)
        return;

    const bool settled = std::fabs (m.wet - m.wetTarget) <= kSettled
                         && std::fabs (m.feedbackLeft - m.feedbackLeftTarget) <= kSettled
                         && std::fabs (m.feedbackRight - m.feedbackRightTarget) <= kSettled;
    if (settled)
    {
        m.wet = m.wetTarget;
        m.feedbackLeft = m.feedbackLeftTarget;
        m.feedbackRight = m.feedbackRightTarget;
    }

    const float k = m.smoothing;
    for (int n = 0; n < count; ++n)
    {
        if (! settled)
        {
            m.wet = approach (m.wet, m.wetTarget, k);
            m.feedbackLeft = approach (m.feedbackLeft, m.feedbackLeftTarget, k);
            m.feedbackRight = approach (m.feedbackRight, m.feedbackRightTarget, k);
        }
        m.timeLeft = glideTime (m.timeLeft, m.timeLeftTarget);
        m.timeRight = glideTime (m.timeRight, m.timeRightTarget);

        const float echoLeft = DelayLine::read (m.left, m.timeLeft);
        const float echoRight = DelayLine::read (m.right, m.timeRight);

        // Read the inputs before writing: the outputs may be the inputs.
        const float dryLeft = inLeft[n];
        const float dryRight = inRight[n];
        DelayLine::push (m.left, cleanSample (echoLeft * m.feedbackLeft + dryLeft));
        DelayLine::push (m.right, cleanSample (echoRight * m.feedbackRight + dryRight));

        left[n] += echoLeft * m.wet;
        right[n] += echoRight * m.wet;
    }
}

} // namespace

int StereoDelay::allocate (StereoDelay& m, int sampleRate)
{
    const float rate = sampleRate > 0 ? (float) sampleRate : 44100.0f;
    if (DelayLine::allocate (m.left, rate, kLineMs) != 0 || DelayLine::allocate (m.right, rate, kLineMs) != 0)
    {
        free (m);
        return 1;
    }
    DelayLine::setReadMode (m.left, DelayLine::truncating);
    DelayLine::setReadMode (m.right, DelayLine::truncating);

    m.sampleRate = rate;
    m.smoothing = onePoleCoefficient (rate, kSmoothingSeconds);
    m.wetTarget = m.wet = 1.0f;
    m.feedbackLeft = m.feedbackRight = 1.0f;
    m.feedbackLeftTarget = m.feedbackRightTarget = 1.0f;
    m.timeLeftTarget = m.timeRightTarget = kStartTimeMs;
    m.timeLeft = m.timeRight = kStartTimeMs;
    return 0;
}

int StereoDelay::update (StereoDelay& m, DelaySettings& s, int code)
{
    if (code != settingsCode)
        return 0;
    m.wetTarget = clampSetting (s.mix, 0.0f, 1.0f);
    m.feedbackLeftTarget = clampFeedback (s.feedbackLeft);
    m.feedbackRightTarget = clampFeedback (s.feedbackRight);

    float timeLeft = s.timeLeft;
    float timeRight = s.timeRight;
    if (s.sync != 0 && s.tempo != 0.0f)
    {
        const float beatMs = 60000.0f / s.tempo;
        timeLeft = syncedTime (beatMs, s.tempoCodeLeft);
        timeRight = syncedTime (beatMs, s.tempoCodeRight);
    }
    m.timeLeftTarget = clampTime (timeLeft);
    m.timeRightTarget = clampTime (timeRight);
    return 0;
}

void StereoDelay::setSampleRate (StereoDelay& m, float rate)
{
    if (! isUsableRate (rate))
        return;
    m.sampleRate = rate;
    m.smoothing = onePoleCoefficient (rate, kSmoothingSeconds);
    DelayLine::setSampleRate (m.left, rate);
    DelayLine::setSampleRate (m.right, rate);
}

void StereoDelay::clearLines (StereoDelay& m)
{
    DelayLine::clear (m.left);
    DelayLine::clear (m.right);
}

void StereoDelay::renderMono (StereoDelay& m, const float* in, float* left, float* right, int count)
{
    process (m, in, in, left, right, count);
}

void StereoDelay::renderStereo (StereoDelay& m, const float* inLeft, const float* inRight, float* left, float* right, int count)
{
    process (m, inLeft, inRight, left, right, count);
}

void StereoDelay::free (StereoDelay& m)
{
    DelayLine::free (m.left);
    DelayLine::free (m.right);
}

} // namespace vornix
