#include "EngineStateScan.h"
#include "support/EngineFixture.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

using namespace vornix;
using namespace vornix::test;

/*
    Drives the whole engine with broken input: every command with NaN, infinities, huge and
    negative values, cables with any indexes, note floods, resets, rate changes and wild
    external input, at every supported rate. The engine must not crash (the sanitizers watch
    memory and undefined behaviour), every sample it hands out must stay within +-16 (+24 dBFS),
    and no NaN or infinity may stay anywhere in its state. A fixed seed per rate makes every
    failure reproduce.
*/

namespace {

constexpr float kRates[] = { 8000.0f, 22050.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f, 384000.0f };

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

/** Broken values for any field: not numbers, infinities, the float extremes, and finite values
    far outside the range of most fields. */
constexpr float kBrokenFloats[] = { kNaN, kInfinity, -kInfinity, FLT_MAX, -FLT_MAX, 1.0e9f, -1.0e9f, 1000.0f, -1.0f, 1.0e-40f };
constexpr int kBrokenInts[] = { INT_MIN, INT_MAX, -1, -1000, 1000000, 129, 33 };

/**
    Writes a value into every field of a message's settings. Every field is a 32-bit int or
    float, so each word receives the bits of word(): a float's bits make a huge int and an
    int's bits a NaN or a denormal float, both as hostile as the value itself.
*/
template <typename Word>
void fillWords (EngineMessage& m, Word&& word)
{
    std::visit ([&] (auto& settings) {
        using Settings = std::decay_t<decltype (settings)>;
        static_assert (sizeof (Settings) % 4 == 0 || std::is_empty_v<Settings>);
        if constexpr (! std::is_empty_v<Settings>)
        {
            auto* bytes = reinterpret_cast<unsigned char*> (&settings);
            for (size_t k = 0; k < sizeof (Settings); k += 4)
            {
                const auto value = word();
                static_assert (sizeof (value) == 4);
                std::memcpy (bytes + k, &value, 4);
            }
        }
    }, m);
}

/** xorshift64*: small, fast and the same on every machine. */
class Chaos
{
public:
    explicit Chaos (uint64_t seed) : state (seed | 1) {}

    uint32_t next()
    {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return (uint32_t) ((state * 2685821657736338717ull) >> 32);
    }

    int below (int n) { return (int) (next() % (uint32_t) n); }
    int between (int lo, int hi) { return lo + below (hi - lo + 1); }
    bool chance (int percent) { return below (100) < percent; }
    float uniform (float lo, float hi) { return lo + (hi - lo) * (float) (next() >> 8) * (1.0f / 16777216.0f); }

    /** Mostly plausible values of every scale, often broken ones. */
    float anyFloat()
    {
        switch (below (10))
        {
            case 0:
            case 1: return kBrokenFloats[below ((int) std::size (kBrokenFloats))];
            case 2: return uniform (-1.0e6f, 1.0e6f);
            case 3: return uniform (0.0f, 20000.0f);
            case 4: return (float) below (13);
            default: return uniform (-1.5f, 1.5f);
        }
    }

    int anyInt()
    {
        switch (below (6))
        {
            case 0: return kBrokenInts[below ((int) std::size (kBrokenInts))];
            case 1: return between (-200, 200);
            default: return between (-2, 20);
        }
    }

    /** A command of any kind, each field a plausible or a broken float or int. */
    EngineMessage anyCommand()
    {
        EngineMessage m = everyCommandKind()[(size_t) below ((int) std::variant_size_v<EngineMessage>)];
        fillWords (m, [this] { return chance (50) ? (uint32_t) anyInt() : bitsOf (anyFloat()); });
        return m;
    }

    static uint32_t bitsOf (float x)
    {
        uint32_t bits;
        std::memcpy (&bits, &x, 4);
        return bits;
    }

private:
    uint64_t state;
};

/** Renders host blocks through one of the two process entries and checks every sample. */
::testing::AssertionResult renderBounded (SynthEngine& e, int frames, bool accumulate = false)
{
    static float left[8192], right[8192];
    frames = std::min (frames, 8192);
    std::fill (left, left + frames, 0.0f);
    std::fill (right, right + frames, 0.0f);
    for (int done = 0; done < frames;)
    {
        int count = frames - done, more = 0;
        if (accumulate)
            SynthEngine::processAccumulate (e, left + done, right + done, count, more);
        else
            SynthEngine::process (e, left + done, right + done, count, more);
        if (count <= 0)
            break;
        done += count;
    }
    for (int i = 0; i < frames; ++i)
        if (! (std::abs (left[i]) <= kOutputLimit && std::abs (right[i]) <= kOutputLimit))
            return ::testing::AssertionFailure() << "sample " << i << ": " << left[i] << ", " << right[i]
                                                 << "; NaN at " << findStateOfClass (e, FP_NAN)
                                                 << ", infinity at " << findStateOfClass (e, FP_INFINITE);
    return ::testing::AssertionSuccess();
}

/** No NaN and no infinity anywhere in the engine's state: nothing broken is kept for later. */
::testing::AssertionResult stateIsClean (const SynthEngine& e)
{
    std::string found;
    forEachEngineState (e, [&] (const StateName& name, const auto* p, size_t count) {
        if (! found.empty() || ! mayHoldBroken (p, count, false))
            return;
        for (size_t i = 0; i < count && found.empty(); ++i)
            if (! std::isfinite (p[i]))
                found = name.text() + "[" + std::to_string (i) + "] = " + std::to_string (p[i]);
    });
    if (found.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << found;
}

/** Every output of the modules that multiply or resonate lies within the rails of a module
    output: no chain of modules, however patched, multiplied its way past them. */
::testing::AssertionResult productsWithinRails (const SynthEngine& e)
{
    auto check = [] (const char* name, const VoiceOutputs& o) -> std::string {
        const int length = kMaxVoices * (o.voice[0].history + o.voice[0].block);
        for (int i = 0; i < length; ++i)
            if (! (std::abs (o.storage[i]) <= kSignalLimit))
                return std::string (name) + "[" + std::to_string (i) + "] = " + std::to_string (o.storage[i]);
        return {};
    };
    std::string found = check ("ring modulator", e.ringModulator.outputs);
    if (found.empty())
        found = check ("amplifier", e.amplifier.output);
    if (found.empty())
        found = check ("filter", e.filter.output);
    for (const VoiceOutputs& channel : e.voltageProcessor.outputs)
        if (found.empty())
            found = check ("voltage processor", channel);
    if (found.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << found;
}

/** The heavy patch with a four-note chord held, and a steady external input. */
void startHeavyChord (SynthEngine& e)
{
    sendHeavyPatch (e, 4);
    sendChord (e, 4);
    std::vector<float> input (512);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = 0.5f * (float) std::sin (0.05 * (double) i);
    SynthEngine::setExternalInput (e, input.data(), (int) input.size());
}

/** Every getter and the curve setter with any index. */
void pokeGetters (SynthEngine& e, Chaos& chaos)
{
    const int n = chaos.anyInt();
    SynthEngine::getTrackingFlag (e, n);
    SynthEngine::getTrackingValue (e, n);
    SynthEngine::isSequencerStepLit (e, n);
    SynthEngine::isSourceHigh (e, n);
    SynthEngine::getInputSource (e, n);
    SynthEngine::takeSequencerFlag (e);
    SynthEngine::takeInputLamp (e);
    SynthEngine::idle (e);
    float curve[300];
    for (auto& c : curve)
        c = chaos.anyFloat();
    SynthEngine::setTrackingCurve (e, chaos.between (-1, 4), curve, chaos.between (-5, 300));
}

class EngineFuzz : public ::testing::TestWithParam<float>
{
};

} // namespace

// Each command kind in turn, with every field of its settings broken the same way (first as a
// float, then as an int), while the heavy patch plays a chord.
TEST_P (EngineFuzz, EveryCommandWithBrokenFieldsKeepsTheOutputBounded)
{
    AllocatedEngine e (GetParam());
    connectDefaults (*e);
    startHeavyChord (*e);
    ASSERT_TRUE (renderBounded (*e, 2048));

    for (const EngineMessage& kind : everyCommandKind())
    {
        const EngineCommand command = commandCode (kind);
        for (size_t f = 0; f < std::size (kBrokenFloats); ++f)
        {
            EngineMessage asFloats = kind, asInts = kind;
            fillWords (asFloats, [f] { return kBrokenFloats[f]; });
            fillWords (asInts, [f] { return kBrokenInts[f % std::size (kBrokenInts)]; });
            SynthEngine::command (*e, asFloats);
            SynthEngine::command (*e, asInts);
            ASSERT_TRUE (renderBounded (*e, 44)) << "command " << (int) command << " with " << kBrokenFloats[f];
        }
        ASSERT_TRUE (stateIsClean (*e)) << "command " << (int) command;
        if (command == EngineCommand::Note || command == EngineCommand::VoiceMode
            || command == EngineCommand::Voices || command == EngineCommand::SampleRate)
            startHeavyChord (*e);   // the chord was released or the voices were idled
    }
    EXPECT_TRUE (renderBounded (*e, 4096));
    EXPECT_TRUE (stateIsClean (*e));
}

// A random walk through everything a host, a preset load and the editor can do, with broken
// values mixed into plausible ones.
TEST_P (EngineFuzz, RandomWalkThroughCommandsCablesNotesAndRatesKeepsTheOutputBounded)
{
    const float rate = GetParam();
    Chaos chaos ((uint64_t) rate * 7919u);
    AllocatedEngine e (rate);
    connectDefaults (*e);
    startHeavyChord (*e);

    std::vector<float> external (9000);
    for (int step = 0; step < 120; ++step)
    {
        const int action = chaos.below (100);
        if (action < 35)
        {
            SynthEngine::command (*e, chaos.anyCommand());
        }
        else if (action < 45)
        {
            // A flood: more events than the ring holds between two blocks
            cmd::Note m;
            const int events = chaos.between (1, 150);
            for (int k = 0; k < events; ++k)
            {
                m.event = chaos.chance (60) ? kNoteOnEvent : chaos.anyInt();
                m.key = chaos.chance (80) ? chaos.between (0, 130) : chaos.anyInt();
                m.velocity = chaos.chance (80) ? chaos.between (0, 127) : chaos.anyInt();
                SynthEngine::command (*e, m);
            }
        }
        else if (action < 55)
        {
            SynthEngine::connect (*e, chaos.between (-3, kEngineOutputCount + 3), chaos.between (-3, kEngineInputCount + 3));
        }
        else if (action < 62)
        {
            SynthEngine::disconnect (*e, chaos.between (-3, kEngineInputCount + 3));
        }
        else if (action < 66)
        {
            const float newRate = chaos.chance (70) ? kRates[chaos.below ((int) std::size (kRates))] : chaos.anyFloat();
            SynthEngine::command (*e, cmd::SampleRate { newRate });
        }
        else if (action < 68)
        {
            SynthEngine::reset (*e);
        }
        else if (action < 70)
        {
            // Everything released and allocated again, as a host's reload does
            SynthEngine::freeBuffers (*e);
            EXPECT_TRUE (renderBounded (*e, 64));
            ASSERT_EQ (0, SynthEngine::allocate (*e, chaos.chance (80) ? 2 : chaos.anyInt()));
            connectDefaults (*e);
            startHeavyChord (*e);
        }
        else if (action < 80)
        {
            for (auto& x : external)
                x = chaos.chance (95) ? chaos.uniform (-1.0f, 1.0f) : chaos.anyFloat();
            const int count = chaos.chance (90) ? chaos.between (0, 9000) : chaos.anyInt();
            SynthEngine::setExternalInput (*e, chaos.chance (90) ? external.data() : nullptr, std::min (count, 9000));
        }
        else if (action < 85)
        {
            pokeGetters (*e, chaos);
        }
        else if (action < 88)
        {
            startHeavyChord (*e);
        }
        ASSERT_TRUE (renderBounded (*e, chaos.between (1, 1024), chaos.chance (20))) << "step " << step;
        if (step % 25 == 24)
        {
            ASSERT_TRUE (stateIsClean (*e)) << "step " << step;
        }
    }
}

// Every input patched to a random output, so that modules feed themselves and each other,
// with every amount and level at its largest: the patch may scream, but never overflow, and
// the host hears at most +24 dBFS.
TEST_P (EngineFuzz, DenseFeedbackPatchesAtFullLevelKeepTheOutputBounded)
{
    const float rate = GetParam();
    Chaos chaos ((uint64_t) rate * 104729u);
    AllocatedEngine e (rate);
    connectDefaults (*e);
    startHeavyChord (*e);

    // Amounts, levels and depths of every module at the largest value kept
    auto full = [&chaos] { return chaos.chance (50) ? kAmountLimit : -kAmountLimit; };
    for (int index = 0; index < 8; ++index)
    {
        const cmd::TempoSync free { 0, 120.0f, 0 };
        const EngineMessage amounts[] = {
            cmd::OscillatorModulation { index, { full(), full(), full(), full() }, full() },
            cmd::FilterAudioAmounts { { full(), full(), full(), full(), full() } },
            cmd::FilterModulationAmounts { { full(), full(), full() } },
            cmd::VoltageProcessorLevel { index, full(), chaos.below (2) },
            cmd::VoltageProcessorAm { index, full() },
            cmd::Amplifier { full(), full(), full(), full(), chaos.below (2), 0 },
            cmd::Noise { full(), full() },
            cmd::Lfo { full(), full(), full(), full(), full(), free },
            cmd::SampleAndHold { full(), full(), free },
            cmd::RingModulator { full(), full(), chaos.below (2) },
            cmd::Mixer { full(), full(), full() },
            cmd::TrackingProcessor { index, full(), full(), full(), free },
            cmd::ExternalVibrato { full() },
            cmd::ExternalGain { full() },
        };
        for (const EngineMessage& m : amounts)
            SynthEngine::command (*e, m);
    }

    for (int patch = 0; patch < 6; ++patch)
    {
        for (int i = 0; i < kEngineInputCount; ++i)
            repatch (*e, chaos.below (kEngineOutputCount), i);
        sendChord (*e, 8);
        ASSERT_TRUE (renderBounded (*e, 4096)) << "patch " << patch;
        ASSERT_TRUE (stateIsClean (*e)) << "patch " << patch;
        ASSERT_TRUE (productsWithinRails (*e)) << "patch " << patch;
    }
}

INSTANTIATE_TEST_SUITE_P (Rates, EngineFuzz, ::testing::ValuesIn (kRates));

// Before allocation and after freeing, the engine has nothing to render with: every entry
// must still be a safe no-op.
TEST (EngineFuzzUnallocated, EveryEntryIsSafeWithoutBuffers)
{
    Chaos chaos (12345);
    for (int round = 0; round < 2; ++round)
    {
        auto engine = std::make_unique<SynthEngine>();
        if (round == 1)
        {
            ASSERT_EQ (0, SynthEngine::allocate (*engine, 2));
            SynthEngine::freeBuffers (*engine);
        }
        SynthEngine& e = *engine;
        for (int k = 0; k < 100; ++k)
            SynthEngine::command (e, chaos.anyCommand());
        for (int i = -2; i < kEngineInputCount + 2; ++i)
        {
            SynthEngine::connect (e, chaos.between (-2, kEngineOutputCount + 2), i);
            SynthEngine::disconnect (e, i);
        }
        float samples[64] = {};
        SynthEngine::setExternalInput (e, samples, 64);
        SynthEngine::setExternalInput (e, nullptr, -5);
        SynthEngine::reset (e);
        pokeGetters (e, chaos);
        EXPECT_TRUE (renderBounded (e, 300));
        EXPECT_TRUE (renderBounded (e, 300, true));
        SynthEngine::freeBuffers (e);
        SynthEngine::destroyModules (e);
    }
}
