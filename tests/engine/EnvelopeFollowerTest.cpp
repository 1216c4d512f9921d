/*
 * Drives an envelope follower block by block with known signals and checks the level it reports:
 * rise time, settled mean, output rate, clearing of voices and index limits. The fixture allocates
 * a follower with three voices, blocks of 44 samples and 9 samples of history, marks voice 0
 * active, patches one audio signal in and takes voice 0's output. A test then changes a setting
 * through update, fills the audio, calls render and reads the block through out. Settings travel
 * in one shared struct, and the code passed with it names the part that changed.
 */
#include "EnvelopeFollower.h"
#include "TestSignal.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vornix::test {

namespace {

class EnvelopeFollowerTest : public ::testing::Test
{
protected:
    EnvelopeFollower follower;
    EnvelopeFollowerSettings s;
    EngineSignal audio { 0 };
    const SignalBuffer* out = nullptr;

    void SetUp() override
    {
        s.config = { 3, 44, 9 };
        // A failed ASSERT returns from SetUp here, and gtest then skips the test body.
        ASSERT_EQ (0, EnvelopeFollower::allocate (follower, s, 44100));
        EnvelopeFollower::setSampleRate (follower, 44100.0f);
        setState (0, kVoiceActive);
        patch (follower, EnvelopeFollower::kInputAudio, audio.get());
        // Taking the output registers a reader. Without one isActive is false and render writes
        // zeros.
        out = EnvelopeFollower::getOutput (follower, EnvelopeFollower::kOutputEnvelope, 0);
    }

    void TearDown() override { EnvelopeFollower::free (follower); }

    void setTime (float time)
    {
        s.time = time;
        EnvelopeFollower::update (follower, s, EnvelopeFollower::settingsCode);
    }

    void setState (int voice, int state)
    {
        s.voice = voice;
        s.state = state;
        EnvelopeFollower::update (follower, s, EnvelopeFollower::voiceStateCode);
    }

    /** Samples until a constant input of magnitude 1 lifts the envelope to 1 - 1/e. */
    int samplesToTimeConstant (int limit)
    {
        // About 0.632, the level a one-pole rise from 0 towards 1 reaches after one time constant.
        const float mark = (float) (1.0 - std::exp (-1.0));
        // The count is one-based: a hit at index 5 of the third block returns 88 + 6 = 94. It
        // measures a time constant only if the envelope starts at 0, and -1 means that the loop
        // ended without a hit.
        for (int done = 0; done < limit; done += 44)
        {
            audio.fill (-1.0f);   // rectified to 1
            EnvelopeFollower::render (follower);
            for (int n = 0; n < 44; ++n)
                if (out->data[n] >= mark)
                    return done + n + 1;
        }
        return -1;
    }
};

} // namespace

TEST_F (EnvelopeFollowerTest, TimeConstantIsTheResponseTimeInHundredthsOfASecond)
{
    struct Case
    {
        float rate;
        float time;
        double samples;
    };
    const Case cases[] = {
        { 44100.0f, 20.0f, 8820.0 },
        { 48000.0f, 20.0f, 9600.0 },
        { 44100.0f, 5.0f, 2205.0 },
        { 96000.0f, 1.0f, 960.0 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, time " << c.time);
        // A new follower makes the count begin at level 0. The steps of SetUp are repeated after
        // it, and out is fetched again because it must point into the new allocation.
        EnvelopeFollower::free (follower);
        ASSERT_EQ (0, EnvelopeFollower::allocate (follower, s, 44100));
        setState (0, kVoiceActive);
        patch (follower, EnvelopeFollower::kInputAudio, audio.get());
        out = EnvelopeFollower::getOutput (follower, EnvelopeFollower::kOutputEnvelope, 0);
        // The time arrives before the host's rate: the rate change re-derives the coefficient.
        setTime (c.time);
        EnvelopeFollower::setSampleRate (follower, c.rate);
        // 20 hundredths of a second at 44.1 kHz are 0.2 x 44100 = 8820 samples. The margin is 0.2
        // percent plus one sample, about 18.6 there, so a result of -1 fails too.
        EXPECT_NEAR (samplesToTimeConstant (20000), c.samples, c.samples * 0.002 + 1.0);
    }
}

TEST_F (EnvelopeFollowerTest, SettlesOnTheMeanOfARectifiedSine)
{
    setTime (20.0f);
    double phase = 0.0;
    for (int b = 0; b < 2000; ++b)   // ten time constants
    {
        audio.fill (0.0f);
        // phase carries on from block to block, so the sine has no jump at a block border.
        for (int n = 0; n < 44; ++n, phase += 2.0 * M_PI * 1000.0 / 44100.0)
            audio.buffer.data[n] = (float) (0.8 * std::sin (phase));
        EnvelopeFollower::render (follower);
    }
    // The mean of a rectified sine is 2 / pi of its amplitude, about 0.509 here; the 1 percent
    // margin leaves room for ripple.
    const double mean = 0.8 * 2.0 / M_PI;
    for (int n = 0; n < 44; ++n)
        EXPECT_NEAR (mean, out->data[n], mean * 0.01);
}

TEST_F (EnvelopeFollowerTest, FastResponseKeepsAnAudioSourceAtAudioRate)
{
    struct Case
    {
        float time;
        int sourceControl;
        int expected;
    };
    // The output is marked audio rate (0) only if the time is below 10 and the source is audio
    // rate as well; 9.99 and 10 pin the border.
    const Case cases[] = { { 5.0f, 0, 0 }, { 5.0f, 1, 1 }, { 20.0f, 0, 1 }, { 9.99f, 0, 0 }, { 10.0f, 0, 1 } };
    for (const Case& c : cases)
    {
        setTime (c.time);
        audio.buffer.control = c.sourceControl;
        audio.fill (0.5f);
        EnvelopeFollower::render (follower);
        EXPECT_EQ (c.expected, out->control) << "time " << c.time << ", source control " << c.sourceControl;
    }
}

TEST_F (EnvelopeFollowerTest, TimesBelowZeroFollowWithoutSmoothingInsteadOfDiverging)
{
    // NaN has to act like the times at or below 0. One follower takes the four values in turn, so
    // a pass also starts from the state the one before it left.
    for (float time : { -20.0f, -0.001f, std::nanf (""), 0.0f })
    {
        SCOPED_TRACE (time);
        setTime (time);
        for (int b = 0; b < 500; ++b)
        {
            audio.fill (0.0f);
            for (int n = 0; n < 44; ++n)
                audio.buffer.data[n] = n % 2 == 0 ? 0.5f : -0.25f;
            EnvelopeFollower::render (follower);
        }
        for (int n = 0; n < 44; ++n)
            EXPECT_EQ (n % 2 == 0 ? 0.5f : 0.25f, out->data[n]);
    }
}

TEST_F (EnvelopeFollowerTest, SilentVoicesAreZeroedAndStartAgainFromNothing)
{
    setTime (20.0f);
    const SignalBuffer* second = EnvelopeFollower::getOutput (follower, EnvelopeFollower::kOutputEnvelope, 1);
    setState (1, kVoiceActive);
    // 50 blocks are 2200 samples, a quarter of the 8820-sample time constant, so the level gets to
    // about 0.22.
    for (int b = 0; b < 50; ++b)
    {
        audio.fill (1.0f);
        EnvelopeFollower::render (follower);
    }
    const float reached = second->data[43];
    ASSERT_GT (reached, 0.1f);

    setState (1, kVoiceIdle);
    EnvelopeFollower::render (follower);
    // The 9 history samples lie ahead of the block at data[-9] to data[-1] and must be cleared
    // with it.
    for (int n = -9; n < 44; ++n)
        EXPECT_EQ (0.0f, second->data[n]);

    // Back to life, the envelope rises from 0 again, not from where it stopped.
    setState (1, kVoiceActive);
    EnvelopeFollower::render (follower);
    // One step from 0 adds only about 1/8820. Voice 0 was not idled, so it has climbed past the
    // level both voices had.
    EXPECT_LT (second->data[0], 0.001f);
    EXPECT_GT (out->data[0], reached);

    // Dropping voices zeroes the dropped ones.
    s.voices = 1;
    EnvelopeFollower::update (follower, s, EnvelopeFollower::voiceCountCode);
    // No render has run since the count changed, so update itself clears the buffer.
    EXPECT_EQ (0.0f, second->data[43]);
    EXPECT_EQ (kVoiceIdle, follower.voiceState[1]);
}

TEST_F (EnvelopeFollowerTest, LosingTheLastReaderZeroesEveryVoiceOnce)
{
    setTime (20.0f);
    audio.fill (1.0f);
    EnvelopeFollower::render (follower);
    ASSERT_GT (out->data[43], 0.0f);
    ASSERT_TRUE (EnvelopeFollower::isActive (follower));
    // SetUp took a single reader, so this release leaves the follower with none.
    EnvelopeFollower::releaseOutput (follower, EnvelopeFollower::kOutputEnvelope, 0);
    EXPECT_FALSE (EnvelopeFollower::isActive (follower));
    EnvelopeFollower::render (follower);
    EXPECT_EQ (0.0f, out->data[43]);
    EXPECT_EQ (0.0f, follower.level[0]);
}

TEST_F (EnvelopeFollowerTest, IndexesFromOutsideAreCheckedBeforeUse)
{
    EXPECT_EQ (nullptr, EnvelopeFollower::getOutput (follower, 2, 0));
    EXPECT_EQ (nullptr, EnvelopeFollower::getOutput (follower, EnvelopeFollower::kOutputEnvelope, -1));
    EXPECT_EQ (nullptr, EnvelopeFollower::getOutput (follower, EnvelopeFollower::kOutputEnvelope, kMaxVoices));
    EngineSignal other;
    EnvelopeFollower::setInput (follower, 2, other.get(), 0);
    EnvelopeFollower::setInput (follower, EnvelopeFollower::kInputAudio, other.get(), kMaxVoices);
    // Both calls above are out of range, one by input and one by voice, and must leave the patch
    // from SetUp in place.
    EXPECT_EQ (audio.get(), follower.inputs[0].get (0));

    // A voice state for a voice beyond the count lands on the last counted voice.
    setState (99, kVoiceActive);
    EXPECT_EQ (kVoiceActive, follower.voiceState[2]);
    setState (-5, kVoiceIdle);
    EXPECT_EQ (kVoiceIdle, follower.voiceState[0]);
}

} // namespace vornix::test
