#include "DelayLine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace vornix;

namespace {

/** An allocated line, freed at the end of the test. */
struct Line
{
    DelayLine d;

    Line (float rate, float maximumMs, int mode)
    {
        EXPECT_EQ (0, DelayLine::allocate (d, rate, maximumMs));
        DelayLine::setReadMode (d, mode);
    }
    ~Line() { DelayLine::free (d); }
};

/** Pushes 1, 2, 3 ... count, so that the sample pushed k steps ago reads count - k. */
void pushRamp (DelayLine& d, int count)
{
    for (int k = 1; k <= count; ++k)
        DelayLine::push (d, (float) k);
}

} // namespace

TEST (DelayLine, TruncatingReadReturnsTheSampleThatManySamplesBack)
{
    // 1 ms at 8 kHz: 8 samples of capacity, so a few hundred pushes cross the mirror many times.
    Line line (8000.0f, 1.0f, DelayLine::truncating);
    ASSERT_EQ (8, line.d.length);
    for (int pushed : { 5, 8, 9, 16, 17, 301 })
    {
        DelayLine::clear (line.d);
        ASSERT_TRUE (DelayLine::beginRender (line.d));
        pushRamp (line.d, pushed);
        for (int back = 0; back < std::min (pushed, line.d.length); ++back)
            EXPECT_EQ ((float) (pushed - back), DelayLine::read (line.d, (float) back / 8.0f))
                << "pushed " << pushed << ", " << back << " samples back";
    }
}

TEST (DelayLine, QuadraticReadIsInvertedAndExactOnRamps)
{
    // Its weights sum to -1 and reproduce straight lines: a ramp reads back as
    // -(newest - x - 0.5) at x samples, for any fractional x.
    Line line (44100.0f, 10.0f, DelayLine::quadratic);
    ASSERT_TRUE (DelayLine::beginRender (line.d));
    pushRamp (line.d, 1000);
    for (float samples : { 0.0f, 0.25f, 1.5f, 17.75f, 300.0f })
        EXPECT_NEAR (-(1000.0f - samples - 0.5f), DelayLine::read (line.d, samples / line.d.samplesPerMs), 1.0e-3f)
            << samples << " samples";

    DelayLine::clear (line.d);
    DelayLine::beginRender (line.d);
    for (int k = 0; k < 100; ++k)
        DelayLine::push (line.d, 0.75f);
    EXPECT_FLOAT_EQ (-0.75f, DelayLine::read (line.d, 0.3f));
}

TEST (DelayLine, ReadsOutsideTheLineAreClampedInsideIt)
{
    for (int mode : { (int) DelayLine::truncating, (int) DelayLine::quadratic })
    {
        Line line (8000.0f, 1.0f, mode);
        ASSERT_TRUE (DelayLine::beginRender (line.d));
        pushRamp (line.d, 50);
        const float newest = DelayLine::read (line.d, 0.0f);
        const float oldest = DelayLine::read (line.d, 1.0e9f);
        EXPECT_EQ (newest, DelayLine::read (line.d, -5.0f)) << "mode " << mode;
        EXPECT_EQ (newest, DelayLine::read (line.d, NAN)) << "mode " << mode;
        EXPECT_EQ (newest, DelayLine::read (line.d, -INFINITY)) << "mode " << mode;
        EXPECT_EQ (oldest, DelayLine::read (line.d, INFINITY)) << "mode " << mode;
        EXPECT_TRUE (std::isfinite (oldest));
    }
    Line line (8000.0f, 1.0f, DelayLine::truncating);
    DelayLine::beginRender (line.d);
    pushRamp (line.d, 50);
    EXPECT_EQ (50.0f - 7.0f, DelayLine::read (line.d, 1.0e9f));   // the oldest sample held
}

TEST (DelayLine, ARateChangeResizesTheLineAtTheNextRender)
{
    Line line (44100.0f, 3010.0f, DelayLine::truncating);
    EXPECT_EQ ((int) (3010.0 * 44.1), line.d.length);

    DelayLine::setSampleRate (line.d, 384000.0f);
    EXPECT_FLOAT_EQ (384.0f, line.d.samplesPerMs);
    // Until the rendering thread takes the new memory over, reads stay inside the old line.
    EXPECT_EQ ((int) (3010.0 * 44.1), line.d.length);
    EXPECT_TRUE (std::isfinite (DelayLine::read (line.d, 3000.0f)));

    ASSERT_TRUE (DelayLine::beginRender (line.d));
    EXPECT_EQ (3010 * 384, line.d.length);
    EXPECT_NE (nullptr, line.d.retired.load());   // the old memory waits for the next change

    // 3,000 ms at 384 kHz: the sample pushed 1,152,000 samples before the newest one.
    DelayLine::push (line.d, 1.0f);
    for (int k = 0; k < 1152000; ++k)
        DelayLine::push (line.d, 0.0f);
    EXPECT_EQ (1.0f, DelayLine::read (line.d, 3000.0f));
    EXPECT_EQ (0.0f, DelayLine::read (line.d, 2999.99f));

    DelayLine::setSampleRate (line.d, 48000.0f);
    EXPECT_EQ (nullptr, line.d.retired.load());
    DelayLine::beginRender (line.d);
    EXPECT_EQ ((int) (3010.0 * 48.0), line.d.length);

    // Unusable rates change nothing.
    for (float bad : { 0.0f, -44100.0f, NAN, INFINITY })
    {
        DelayLine::setSampleRate (line.d, bad);
        EXPECT_FLOAT_EQ (48.0f, line.d.samplesPerMs);
    }
}

TEST (DelayLine, RatesCanChangeWhileAnotherThreadRenders)
{
    // The host may render while its user-interface thread sends a new rate: the rendering
    // thread must never touch memory that the other thread frees (AddressSanitizer watches).
    Line line (44100.0f, 100.0f, DelayLine::truncating);
    std::atomic<bool> stop { false };
    std::atomic<long> blocks { 0 };
    std::thread renderer ([&] {
        float sum = 0.0f;
        while (! stop.load())
        {
            if (DelayLine::beginRender (line.d))
                for (int n = 0; n < 44; ++n)
                {
                    sum += DelayLine::read (line.d, 100.0f);
                    DelayLine::push (line.d, 1.0f);
                }
            blocks.fetch_add (1);
        }
        EXPECT_TRUE (std::isfinite (sum));
    });

    const float rates[] = { 96000.0f, 8000.0f, 192000.0f, 44100.0f };
    for (int change = 0; change < 400; ++change)
    {
        DelayLine::setSampleRate (line.d, rates[change % 4]);
        if (change % 3 == 0)
            DelayLine::clear (line.d);
        const long seen = blocks.load();
        while (change % 8 == 0 && blocks.load() < seen + 2)
            std::this_thread::yield();
    }
    stop.store (true);
    renderer.join();

    DelayLine::beginRender (line.d);
    EXPECT_EQ (4410, line.d.length);
    EXPECT_FLOAT_EQ (44.1f, line.d.samplesPerMs);
}
