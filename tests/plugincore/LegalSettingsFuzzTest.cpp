#include "ParameterIndex.h"
#include "PluginFixture.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>

using namespace vornix;
using namespace vornix::test;

/*
    A fuzz over legal settings only: every parameter word within its range (the 118 host
    parameters, the switches and selectors, cables to real outputs, voice modes and counts,
    the curves), floods of notes with pressure, at the rates a host may choose. It listens to
    the engine before the output guard and reports the first block whose peak passes the
    threshold, with the settings that produced it: a chain of modules that multiplies its way
    past the rails, or a recursion that runs away, shows there long before the guard hides it.
*/

namespace {

/** Far above anything the rails let a patch reach (a module output within 10^4, a few of them
    summed over 32 voices and raised by +20 dB), far below a runaway. */
constexpr float kThreshold = 1.0e8f;
constexpr int kBlockLength = 44;

class LegalSettingsFuzz : public ModelTest
{
protected:
    float pickWord()
    {
        static const float fixed[] = { 0.0f, 1.0f, 0.5f, 0.999f };
        const int k = below (5);
        return k < 4 ? fixed[k] : std::uniform_real_distribution<float> (0.0f, 1.0f) (random);
    }

    int below (int n) { return (int) (random() % (unsigned) n); }

    /** A legal word for any program index but the selection, the curves and the channel. */
    void setAny (int index)
    {
        float word;
        if (param::isCable (index))
            word = below (4) != 0 ? -1.0f : (float) (below (kEngineOutputCount + 2) - 2);   // mostly the default source
        else if (index == param::kVoiceCount)   // trunc (word + 1) voices
            word = (float) below (kMaxVoices);
        else
            word = pickWord();
        model.setParameterAutomated (index, word);
        words[index] = word;
    }

    void changeSettings()
    {
        const int r = below (100);
        if (r < 5)
        {
            for (int i = 0; i <= 255; ++i)
                setAny (i);
            float curve[kCurvePointCount];
            for (int n = 0; n < 4; ++n)
            {
                for (float& point : curve)
                    point = pickWord();
                model.setCurveTable (n, curve);
            }
        }
        else if (r < 40)
        {
            for (int k = 1 + below (8); k > 0; --k)
                setAny (below (256));
        }
    }

    void playNotes()
    {
        const int events = below (100) < 5 ? 60 : below (6);
        for (int k = 0; k < events; ++k)
        {
            const int key = 21 + below (107);
            if (below (4) == 0)
            {
                SynthEngine::command (*engine, cmd::Pressure { key, std::uniform_real_distribution<float> (0.0f, 1.0f) (random) });
                continue;
            }
            const int velocity = below (3) == 0 ? 0 : 1 + below (127);
            SynthEngine::command (*engine, cmd::Note { velocity != 0 ? kNoteOnEvent : 0, key, velocity });
        }
    }

    std::string describe() const
    {
        std::string text;
        for (const auto& [index, word] : words)
            text += " " + std::to_string (index) + "=" + std::to_string (word);
        return text;
    }

    std::mt19937 random;
    std::map<int, float> words;
};

} // namespace

TEST_F (LegalSettingsFuzz, NoChainOfLegalSettingsRunsAwayBeforeTheOutputGuard)
{
    // This run drove a notch swept at audio rate by its default cable past 10^8 at block 11,133,
    // before that filter restarted its runaways. Other seeds give the loudest legal patches,
    // outputs fed back into the overrides of 32 voices: a few times 10^6.
    constexpr float rate = 22050.0f;
    constexpr int blocks = 11200;
    random.seed (30);
    SynthEngine::command (*engine, cmd::SampleRate { rate });

    float left[kBlockLength], right[kBlockLength];
    float peak = 0.0f;
    for (int b = 0; b < blocks; ++b)
    {
        if (b % 20 == 0)
        {
            changeSettings();
            playNotes();
        }
        SynthEngine::renderBlock (*engine, left, right);
        for (int n = 0; n < kBlockLength; ++n)
            peak = std::max ({ peak, std::abs (left[n]), std::abs (right[n]) });
        ASSERT_TRUE (peak < kThreshold) << "at " << rate << " Hz, block " << b << ": peak " << peak << " with" << describe();
    }
}
