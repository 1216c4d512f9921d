#include "EngineStateScan.h"
#include "support/EngineFixture.h"

#include <cmath>

using namespace vornix;
using namespace vornix::test;

/*
    After a note through every module and effect dies away, every value the engine keeps
    decays towards 0 and would pass through the subnormal range, where x86 arithmetic slows
    down by two orders of magnitude. None of them may ever hold a subnormal: the test looks at
    the whole state once a second through a long silent tail, and at every output sample.
    (Whether the cost per block stays flat is the engine benchmark's business.)
*/

namespace {

struct Tail
{
    float rate;
    int seconds;   ///< at 8 kHz long enough for every part to fall through the whole float range
};

void PrintTo (const Tail& t, std::ostream* os)
{
    *os << t.seconds << " s at " << t.rate << " Hz";
}

class DenormalTail : public ::testing::TestWithParam<Tail>
{
};

bool isSubnormal (float x)
{
    return std::fpclassify (x) == FP_SUBNORMAL;
}

} // namespace

TEST_P (DenormalTail, NothingTheEngineKeepsTurnsSubnormal)
{
    const Tail tail = GetParam();
    AllocatedEngine e (tail.rate);
    connectDefaults (*e);
    sendHeavyPatch (*e, 8);
    std::vector<float> input (4096);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = 0.5f * (float) std::sin (0.03 * (double) i);
    SynthEngine::setExternalInput (*e, input.data(), 4096);

    sendChord (*e, 8);
    std::vector<float> left, right;
    renderFrames (*e, (int) tail.rate, 512, left, right);
    sendChord (*e, 8, false);
    closeAmplifier (*e);

    double loudest = 0.0;
    for (float x : left)
        loudest = std::max (loudest, (double) std::abs (x));
    ASSERT_GT (loudest, 0.05) << "the chord did not sound";

    for (int second = 0; second < tail.seconds; ++second)
    {
        renderFrames (*e, (int) tail.rate, 512, left, right);
        for (size_t i = 0; i < left.size(); ++i)
            ASSERT_FALSE (isSubnormal (left[i]) || isSubnormal (right[i])) << "second " << second << ", sample " << i;
        const std::string found = findStateOfClass (*e, FP_SUBNORMAL);
        ASSERT_TRUE (found.empty()) << "second " << second << ": " << found;
    }

    // The tail did die away: the reverb, the slowest part, is 120 dB down after 20 seconds.
    for (size_t i = 0; i < left.size(); ++i)
        ASSERT_LT (std::abs (left[i]) + std::abs (right[i]), 1.0e-6f) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P (Rates, DenormalTail, ::testing::Values (Tail { 8000.0f, 90 }, Tail { 44100.0f, 20 }),
                          [] (const auto& info) { return std::to_string ((int) info.param.rate) + "Hz"; });
